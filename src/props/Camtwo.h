#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class Camtwo : public engine::Behaviour {
public:
    static inline int a = 0;

    static void describe(engine::ClassBuilder<Camtwo>& c);
};

}  // namespace game
