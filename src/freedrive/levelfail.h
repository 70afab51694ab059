#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// A failure zone: the player's vehicle driving in loses the level after a
// short loading overlay.
class levelfail : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> levelFail;
    engine::Ref<engine::SceneObject> loading;

    void onTriggerEnter(engine::BoxCollider& other) override;

    engine::Sequence enddelay();

    static void describe(engine::ClassBuilder<levelfail>& c);
};

}  // namespace game
