#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class CarSelection : public engine::Behaviour {
public:
    static inline int c = 0;

    static void describe(engine::ClassBuilder<CarSelection>& c);
};

}  // namespace game
