#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class LevelSelection : public engine::Behaviour {
public:
    static inline int levelnumber = 0;

    static void describe(engine::ClassBuilder<LevelSelection>& c);
};

}  // namespace game
