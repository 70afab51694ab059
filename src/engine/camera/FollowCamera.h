#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class ClassBuilder;
class SceneObject;

// Keeps its object behind and above a target vehicle, looking at it.
// Runs after the frame's updates. With `targetTag` set, a missing or inactive
// target is replaced by the active object with that tag, so a scene that
// activates one of several vehicles at start is followed without code.
class FollowCamera : public Component {
  public:
    Ref<SceneObject> target;
    std::string targetTag;
    float distance = 8.0f;   // behind the target, in scene units
    float height = 4.0f;     // above the target
    float smoothing = 6.0f;  // approach rate per second; 0 snaps

    bool wantsLateUpdate() const override { return true; }
    void lateUpdate() override;
    static void describe(ClassBuilder<FollowCamera>& c);
};

}  // namespace engine
