/*
 * Declares a behaviour whose start hook switches on the single object it refers to.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class enable : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> obj;

    void onStart() override;

    static void describe(engine::ClassBuilder<enable>& c);
};

}  // namespace game
