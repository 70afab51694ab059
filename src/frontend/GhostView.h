#pragma once

// The best run of a free-drive level, drawn as a see-through copy of the
// player's vehicle. Only drawn: the scene never learns of it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "frontend/SceneView.h"

namespace engine {
class Scene;
}

namespace frontend {

// How much of the ghost shows over what lies behind it.
inline constexpr float kGhostAlpha = 0.4f;

// The model pieces of the scene's player vehicle, moved to `position` and
// `rotation`, into the frame's transparent pass. Nothing without a player.
void appendGhost(SceneFrame& frame, const engine::Scene& scene, const glm::vec3& position,
                 const glm::quat& rotation, float alpha = kGhostAlpha);

}  // namespace frontend
