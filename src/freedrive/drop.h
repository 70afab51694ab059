#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// A zone that lets a held object (a rock, as authored: inactive and kinematic)
// fall under physics when the player drives in.
class drop : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> rocktro;

    void onTriggerEnter(engine::BoxCollider& other) override;

    static void describe(engine::ClassBuilder<drop>& c);
};

}  // namespace game
