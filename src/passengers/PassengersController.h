#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class PassengersController : public engine::Behaviour {
public:
    static inline bool sound = true;

    static void describe(engine::ClassBuilder<PassengersController>& c);
};

}  // namespace game
