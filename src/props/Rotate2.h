#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Turns its object slowly about its own up axis.
class Rotate2 : public engine::Behaviour {
  public:
    static constexpr float kDegreesPerSecond = 20.0f;

    void update() override;

    static void describe(engine::ClassBuilder<Rotate2>& c);
};

}  // namespace game
