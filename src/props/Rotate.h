#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Turns its object about its own up axis at a rate the scene sets.
class Rotate : public engine::Behaviour {
  public:
    float speed = 0.0f;  // degrees per second; negative turns the other way

    void update() override;

    static void describe(engine::ClassBuilder<Rotate>& c);
};

}  // namespace game
