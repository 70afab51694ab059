#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Holds the rain off for as long as it is active, whatever else turns it on.
class rainfalse : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> RainOff;

    void update() override;

    static void describe(engine::ClassBuilder<rainfalse>& c);
};

}  // namespace game
