/*
 * Once a frame this settles which object to follow, works out a point behind and above it, moves
 * part of the way there, and then turns to look one unit above the target's position. The look
 * direction is taken from the new position, so the move has to come first.
 */
#include "engine/camera/FollowCamera.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Describe.h"

namespace engine {

void FollowCamera::lateUpdate() {
    if (!targetTag.empty() && (!target || !target->activeInHierarchy())) {
        if (world().hasScene()) target = world().scene().findWithTag(targetTag);
    }
    if (!target) return;
    const Vec3 focus = target->position();
    Vec3 back = -target->forward();
    back.y = 0.0f;
    // A target pointing straight up or down has almost no horizontal direction left to normalize,
    // so world -Z stands in.
    back = glm::dot(back, back) > 1e-6f ? glm::normalize(back) : Vec3(0.0f, 0.0f, -1.0f);
    const Vec3 wanted = focus + back * distance + Vec3(0.0f, height, 0.0f);
    const float dt = world().deltaTime();
    // The exponential makes the approach independent of frame length: at rate 6 and 1/60 s, t is 1
    // - exp(-0.1), about 0.095.
    const float t = smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-smoothing * dt);
    const Vec3 pos = object().position() + (wanted - object().position()) * t;
    object().setPosition(pos);
    const Vec3 look = focus + Vec3(0.0f, 1.0f, 0.0f) - pos;
    if (glm::dot(look, look) > 1e-6f) {
        const float yaw = glm::degrees(std::atan2(look.x, look.z));
        const float pitch = glm::degrees(std::atan2(-look.y, std::sqrt(look.x * look.x + look.z * look.z)));
        object().setRotation(quatFromEuler({pitch, yaw, 0.0f}));
    }
}

void FollowCamera::describe(ClassBuilder<FollowCamera>& c) {
    c.field("target", &FollowCamera::target)
        .field("targetTag", &FollowCamera::targetTag)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("smoothing", &FollowCamera::smoothing);
}
REGISTER_CLASS(FollowCamera)

}  // namespace engine
