#pragma once

// Sight and reach through the real physics world: whether a camera at a pose
// sees a point (in its picture, nothing fixed in between, not through a box
// such as the bus it films), and the box outlines those checks need.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace content_testing {

// A picture 16:9 wide, as the game's landscape canvas.
inline constexpr float kPictureAspect = 16.0f / 9.0f;
// A thin ray: a ball this small slips past nothing a person would see past.
inline constexpr float kSightRadius = 0.05f;

// The fraction of the way from `from` to `to` inside the box, -1 when the segment misses it.
inline float segmentEntersBox(const engine::BoxCollider& box, const engine::Vec3& from,
                              const engine::Vec3& to) {
    const engine::SceneObject& o = box.object();
    const engine::Vec3 a = o.inverseTransformPoint(from) - box.center;
    const engine::Vec3 b = o.inverseTransformPoint(to) - box.center;
    const engine::Vec3 h = box.size * 0.5f;
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = b[i] - a[i];
        if (std::abs(d) < 1e-7f) {
            if (a[i] < -h[i] || a[i] > h[i]) return -1.0f;
            continue;
        }
        float lo = (-h[i] - a[i]) / d, hi = (h[i] - a[i]) / d;
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 > t1) return -1.0f;
    }
    return t0;
}

inline bool insideBox(const engine::BoxCollider& box, const engine::Vec3& p, float margin = 0.0f) {
    const engine::Vec3 l = box.object().inverseTransformPoint(p) - box.center;
    const engine::Vec3 h = box.size * 0.5f + engine::Vec3(margin);
    return std::abs(l.x) <= h.x && std::abs(l.y) <= h.y && std::abs(l.z) <= h.z;
}

// Empty when a camera at `eye`, turned by `turn`, with a vertical field of
// `fieldOfView` degrees, sees `target`; otherwise why it does not. `subject`
// is the box being filmed: a target outside it must not be seen through it.
inline std::string whyUnseen(const engine::World& world, const engine::Vec3& eye, const engine::Quat& turn,
                             float fieldOfView, const engine::Vec3& target,
                             const engine::BoxCollider* subject) {
    const engine::Vec3 local = glm::inverse(turn) * (target - eye);
    if (local.z <= 0.0f) return "behind the camera";
    const float up = std::tan(glm::radians(fieldOfView) * 0.5f);
    if (std::abs(local.y) / local.z > up) return "above or below the picture";
    if (std::abs(local.x) / local.z > up * kPictureAspect) return "beside the picture";
    const float clear = world.physics()->castSphere(eye, target, kSightRadius);
    // The last few centimetres are the target's own surface.
    const float length = glm::length(target - eye);
    if (clear * length < length - 0.1f)
        return "something solid is in the way at " + std::to_string(clear * length) + " m";
    if (subject && !insideBox(*subject, target)) {
        const float t = segmentEntersBox(*subject, eye, target);
        if (t >= 0.0f) return "the filmed vehicle is in the way";
    }
    return {};
}

}  // namespace content_testing
