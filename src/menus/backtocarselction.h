/*
 * Declares a menu behaviour holding one panel reference and the play operation that leaves for
 * another scene.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class backtocarselction : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> modepaneloff;

    void play();

    static void describe(engine::ClassBuilder<backtocarselction>& c);
};

}  // namespace game
