#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Placed in a level's root: that level starts without rain.
class rainstopbylevels : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> RainStopLevels;

    void awake() override;

    static void describe(engine::ClassBuilder<rainstopbylevels>& c);
};

}  // namespace game
