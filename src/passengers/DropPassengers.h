#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// An exit trigger: it disappears once an alighting passenger reaches it.
class DropPassengers : public engine::Behaviour {
  public:
    void onTriggerEnter(engine::BoxCollider& other) override;

    static void describe(engine::ClassBuilder<DropPassengers>& c);
};

}  // namespace game
