#include "engine/anim/Gait.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Describe.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;
// Slower than this counts as standing: a figure nudged into place does not walk.
constexpr float kMovingSpeed = 0.3f;
// A jump this long in one frame is a placement, not a step.
constexpr float kTeleport = 2.0f;
constexpr float kEaseRate = 5.0f;  // of the full stride, per second
constexpr float kKneeBend = 40.0f;
constexpr float kElbowBend = 15.0f;

void turn(const Ref<SceneObject>& limb, float degrees) {
    if (limb) limb->setLocalRotation(glm::angleAxis(glm::radians(degrees), Vec3(1.0f, 0.0f, 0.0f)));
}

}  // namespace

void Gait::onEnable() {
    seen_ = false;
    if (sitting) pose(-90.0f, -90.0f, 90.0f, 90.0f, -25.0f, -25.0f, -55.0f);
}

void Gait::pose(float hipL, float hipR, float kneeL, float kneeR, float shoulderL, float shoulderR,
                float elbow) {
    turn(leftLeg, hipL);
    turn(rightLeg, hipR);
    turn(leftShin, kneeL);
    turn(rightShin, kneeR);
    turn(leftArm, shoulderL);
    turn(rightArm, shoulderR);
    turn(leftForearm, elbow);
    turn(rightForearm, elbow);
    posed_ = true;
}

void Gait::lateUpdate() {
    if (sitting) return;  // held since it was enabled
    const float dt = world().deltaTime();
    const Vec3 here = object().position();
    float moved = 0.0f;
    if (seen_) moved = glm::length(glm::vec2(here.x - last_.x, here.z - last_.z));
    if (moved > kTeleport) moved = 0.0f;
    last_ = here;
    seen_ = true;
    if (dt <= 0.0f) return;

    const float goal = moved / dt > kMovingSpeed ? 1.0f : 0.0f;
    weight_ =
        goal > weight_ ? std::min(goal, weight_ + kEaseRate * dt) : std::max(goal, weight_ - kEaseRate * dt);
    if (weight_ <= 0.0f) {
        // Standing: set the rest pose once, then leave the limbs alone.
        if (posed_) pose(0, 0, 0, 0, 0, 0, 0);
        posed_ = false;
        return;
    }
    if (stride > 0.0f) phase_ = std::fmod(phase_ + moved / stride * 2.0f * kPi, 2.0f * kPi);
    // Positive turns swing a limb back; a knee bends while its leg comes forward.
    const float s = std::sin(phase_), c = std::cos(phase_);
    const float w = weight_;
    pose(legSwing * s * w, -legSwing * s * w, kKneeBend * std::max(0.0f, -c) * w,
         kKneeBend * std::max(0.0f, c) * w, -armSwing * s * w, armSwing * s * w, -kElbowBend * w);
}

void Gait::describe(ClassBuilder<Gait>& c) {
    c.field("leftArm", &Gait::leftArm);
    c.field("leftForearm", &Gait::leftForearm);
    c.field("rightArm", &Gait::rightArm);
    c.field("rightForearm", &Gait::rightForearm);
    c.field("leftLeg", &Gait::leftLeg);
    c.field("leftShin", &Gait::leftShin);
    c.field("rightLeg", &Gait::rightLeg);
    c.field("rightShin", &Gait::rightShin);
    c.field("stride", &Gait::stride);
    c.field("legSwing", &Gait::legSwing);
    c.field("armSwing", &Gait::armSwing);
    c.field("sitting", &Gait::sitting);
}
REGISTER_CLASS(Gait)

}  // namespace engine
