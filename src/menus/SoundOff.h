/*
 * Declares a behaviour that pauses the sound listener while it is enabled and resumes it on
 * disable.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class SoundOff : public engine::Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;

    static void describe(engine::ClassBuilder<SoundOff>& c);
};

}  // namespace game
