#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Placed in a level's root: a group of trees that level does without.
class treefoff : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> offtrees;

    void awake() override;

    static void describe(engine::ClassBuilder<treefoff>& c);
};

}  // namespace game
