#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Holds a reference to a rain effect in the levels but never acts on it.
class raintrue : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> barishhojaway;

    static void describe(engine::ClassBuilder<raintrue>& c);
};

}  // namespace game
