#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Glides its camera toward the selected viewpoint, a share of the remaining
// way each frame, so a change of view is a flight that slows as it arrives.
class Camtwo : public engine::Behaviour {
  public:
    static inline int a = 0;

    engine::Array<engine::Ref<engine::SceneObject>> views;
    float transitionSpeed = 0.0f;
    engine::Ref<engine::SceneObject> currentView;
    engine::Ref<engine::SceneObject> prevbtn;

    void Next();
    void Previo();

    void update() override;
    void lateUpdate() override;

    // One Euler angle moved the share t of the shorter way from c toward g (degrees).
    static float approachAngle(float c, float g, float t);

    static void describe(engine::ClassBuilder<Camtwo>& c);
};

}  // namespace game
