#pragma once

// Directions on the ground: what the recovery tests measure headings and
// distances along the route in.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Math.h"

namespace game_testing {

inline glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

inline glm::vec3 headingOf(const glm::quat& q) {
    return glm::normalize(flat(q * engine::kForward));
}

}  // namespace game_testing
