#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Placed in a level's root: a text that level does not show.
class textfalse : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> TextFalse;

    void awake() override;

    static void describe(engine::ClassBuilder<textfalse>& c);
};

}  // namespace game
