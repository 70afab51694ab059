#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// A seat trigger: the walking figure that reaches it is replaced by its seated
// figure. Works once per activation; the boarding sequences show it again.
class PassengerSitting : public engine::Behaviour {
  public:
    engine::Array<engine::Ref<engine::SceneObject>> passengers;

    void onTriggerEnter(engine::BoxCollider& other) override;

    static void describe(engine::ClassBuilder<PassengerSitting>& c);
};

}  // namespace game
