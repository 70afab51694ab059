/*
 * A behaviour that does its work once, in awake, and needs img set for some levels.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class Cenable : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> img;

    void awake() override;

    static void describe(engine::ClassBuilder<Cenable>& c);
};

}  // namespace game
