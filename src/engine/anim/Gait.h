#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class ClassBuilder;
class SceneObject;

// Poses a figure's limbs from its own movement: while the object travels the
// legs and arms swing in step with the distance covered, easing to a stand
// when it stops; `sitting` holds the seated pose instead. Limbs are turned
// about their local x axis (their joints), so a missing limb is just left out.
class Gait : public Component {
  public:
    Ref<SceneObject> leftArm, leftForearm, rightArm, rightForearm;
    Ref<SceneObject> leftLeg, leftShin, rightLeg, rightShin;
    float stride = 1.3f;     // metres walked per full step cycle (two paces)
    float legSwing = 28.0f;  // degrees each way at the hip
    float armSwing = 22.0f;  // degrees each way at the shoulder
    bool sitting = false;

    // 0 standing, 1 in full stride; where in the step cycle (radians).
    float walking() const { return weight_; }
    float phase() const { return phase_; }

    static void describe(ClassBuilder<Gait>& c);
    bool wantsLateUpdate() const override { return true; }
    void onEnable() override;
    void lateUpdate() override;

  private:
    void pose(float hipL, float hipR, float kneeL, float kneeR, float shoulderL, float shoulderR,
              float elbow);

    Vec3 last_{0.0f};
    bool seen_ = false;
    bool posed_ = false;  // the limbs are off their rest (a stand) and need setting back
    float weight_ = 0.0f;
    float phase_ = 0.0f;
};

}  // namespace engine
