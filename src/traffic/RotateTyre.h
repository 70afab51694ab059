#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Spins a traffic vehicle's wheel while enabled.
class RotateTyre final : public engine::Behaviour {
  public:
    void update() override;

    static void describe(engine::ClassBuilder<RotateTyre>& c);
};

}  // namespace game
