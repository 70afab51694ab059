/*
 * Declares a behaviour with one object to hide and the play operation that moves on a scene.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class gotomodeselection : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> carselectionoff;

    void play();

    static void describe(engine::ClassBuilder<gotomodeselection>& c);
};

}  // namespace game
