/*
 * Declares the behaviour that hides a leading run of its locks at start and opens two promoted
 * pages on request.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class lockmanager : public engine::Behaviour {
  public:
    engine::Array<engine::Ref<engine::SceneObject>> locks;

    void onStart() override;

    void carracing();
    void carparking();

    static void describe(engine::ClassBuilder<lockmanager>& c);
};

}  // namespace game
