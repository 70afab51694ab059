#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class Coundowntimer : public engine::Behaviour {
public:
    static inline bool complete = false;

    static void describe(engine::ClassBuilder<Coundowntimer>& c);
};

}  // namespace game
