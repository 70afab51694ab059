/*
 * Declares a behaviour that hides the first entries of its lock array at start, by stored
 * progress.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class lockmanager1 : public engine::Behaviour {
  public:
    engine::Array<engine::Ref<engine::SceneObject>> locks;

    void onStart() override;

    static void describe(engine::ClassBuilder<lockmanager1>& c);
};

}  // namespace game
