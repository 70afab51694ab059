/*
 * Declares the behaviour behind the way back to the main menu, with two further operations that
 * open web pages.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class backtomainmenue : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> carselection;

    void play();
    void carparking();
    void carracing();

    static void describe(engine::ClassBuilder<backtomainmenue>& c);
};

}  // namespace game
