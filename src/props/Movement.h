#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Drifts its object in a straight world-space line, without end.
class Movement : public engine::Behaviour {
  public:
    engine::Vec3 movementVector{0.0f};  // world units per second

    void update() override;

    static void describe(engine::ClassBuilder<Movement>& c);
};

}  // namespace game
