/*
 * Declares a behaviour without fields of its own: one operation changes the scene, the others open
 * web pages.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class gotocarslection : public engine::Behaviour {
  public:
    void play();
    void rateus();
    void More();
    void racinggame();
    void careparking();

    static void describe(engine::ClassBuilder<gotocarslection>& c);
};

}  // namespace game
