#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Spins a wheel about its own forward axis.
class innertire : public engine::Behaviour {
  public:
    static constexpr float kDegreesPerSecond = 80.0f;

    void update() override;

    static void describe(engine::ClassBuilder<innertire>& c);
};

}  // namespace game
