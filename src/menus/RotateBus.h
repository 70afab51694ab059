#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class RotateBus : public engine::Behaviour {
public:
    static inline int selectedCar = 0;

    static void describe(engine::ClassBuilder<RotateBus>& c);
};

}  // namespace game
