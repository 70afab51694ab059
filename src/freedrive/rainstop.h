#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// A zone on the route that turns the rain off, or back on, each time the
// player drives in.
class rainstop : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> rainstopp;

    void onTriggerEnter(engine::BoxCollider& other) override;

    static void describe(engine::ClassBuilder<rainstop>& c);
};

}  // namespace game
