#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Attached in the free-drive levels but has no work of its own.
class rainmanage final : public engine::Behaviour {
  public:
    static void describe(engine::ClassBuilder<rainmanage>& c);
};

}  // namespace game
