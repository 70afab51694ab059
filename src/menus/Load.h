/*
 * A behaviour with two scene objects, one shown in place of the other when its timed sequence
 * ends.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class Load : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> loading;
    engine::Ref<engine::SceneObject> main;

    void onStart() override;

    engine::Sequence wait();

    static void describe(engine::ClassBuilder<Load>& c);
};

}  // namespace game
