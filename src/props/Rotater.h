#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Turns its object slowly about its own forward axis.
class Rotater : public engine::Behaviour {
  public:
    static constexpr float kDegreesPerSecond = 20.0f;

    void update() override;

    static void describe(engine::ClassBuilder<Rotater>& c);
};

}  // namespace game
