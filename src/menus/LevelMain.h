/*
 * A behaviour without fields or state of its own, offering a single scene change.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class LevelMain : public engine::Behaviour {
  public:
    void Setlevelnumber();

    static void describe(engine::ClassBuilder<LevelMain>& c);
};

}  // namespace game
