#pragma once

// The chevrons painted on the road ahead along the route's line, up to the
// next stop: flat pieces for the renderer, drawn on the road and hidden by
// whatever stands in front of them.
#include <vector>

#include "frontend/SceneView.h"
#include "game/Guidance.h"
#include "game/Route.h"

namespace frontend {

// One chevron every kMarkSpacing metres, from a little ahead of the vehicle's
// middle (its own nose would cover the first ones) up to kMarksAhead.
inline constexpr float kMarkSpacing = 5.0f;
inline constexpr float kMarksStart = 8.0f;
inline constexpr float kMarksAhead = 90.0f;
// Over the road's top, under the kerbs'.
inline constexpr float kMarkLift = 0.07f;
inline constexpr glm::vec3 kRouteColor{0.3f, 0.9f, 1.0f};

// Two arms a chevron, pointing along the line; the far ones fade out. None
// when the vehicle is off the line or the next stop is behind the start.
void appendRouteMarks(const game::Route& route, const game::Guidance& guidance,
                      std::vector<MeshInstance>& into);

}  // namespace frontend
