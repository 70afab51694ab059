#pragma once

// One maths vocabulary for the whole game: glm vectors and quaternions.
//
// Euler convention (degrees, each angle kept in [0, 360)): Y is up; x is pitch
// about X, y is yaw about Y, z is roll about Z. A rotation built from angles
// applies roll first, then pitch, then yaw: q = yaw * pitch * roll.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

// Wraps any angle into [0, 360).
float wrapDegrees(float degrees);

Quat quatFromEuler(const Vec3& degrees);
Vec3 eulerFromQuat(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);

}  // namespace engine
