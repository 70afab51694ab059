#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class Timer : public engine::Behaviour {
public:
    static inline int GameOverChecker = 0;
    static inline bool stop = false;

    static void describe(engine::ClassBuilder<Timer>& c);
};

}  // namespace game
