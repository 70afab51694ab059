/*
 * Declares a behaviour with a mute and an unmute operation and one object reference.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class volumeoff : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> volumeOff;

    void volumeofF();
    void volumeon();

    static void describe(engine::ClassBuilder<volumeoff>& c);
};

}  // namespace game
