#pragma once

// The glowing columns over the bus stations still to be served: the column
// each open station of the route gets.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "game/Route.h"

namespace engine {
class Scene;
}  // namespace engine

namespace frontend {

class Frustum;

// One instance of the marker draw. The column stands on the zone's footprint:
// origin + s * across + t * along for s, t in [-1, 1], rising `origin.w` metres.
struct StationMarker {
    glm::vec4 origin;  // footprint centre at the zone's floor; w: column height
    glm::vec4 across;  // half the footprint along the zone's own x axis
    glm::vec4 along;   // half the footprint along the zone's own z axis
    glm::vec4 color;   // rgb of the zone, a: glow strength this moment
};

inline constexpr float kMarkerMinHeight = 3.0f;
inline constexpr float kMarkerMaxHeight = 16.0f;

// Near columns stay low so they cover little of the view; far ones grow so
// they still show over the roofs.
float markerHeight(float eyeDistance);
// A slow breathing between about two thirds and full strength.
float markerGlow(double seconds);

// The column of an open station in the stop's colour; none for a gate, a
// finish line or a closed station.
std::optional<StationMarker> stationMarker(const game::Stop& stop, const glm::vec3& eye, double seconds);

// Every open station's marker in route order; those outside `view` are left
// out when it is given.
void gatherStationMarkers(const game::Route& route, const glm::vec3& eye, double seconds, const Frustum* view,
                          std::vector<StationMarker>& out);
// The same for a look at the scene that is not repeated every frame.
void gatherStationMarkers(const engine::Scene& scene, const glm::vec3& eye, double seconds,
                          const Frustum* view, std::vector<StationMarker>& out);

}  // namespace frontend
