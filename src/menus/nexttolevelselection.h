#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class nexttolevelselection : public engine::Behaviour {
public:
    static inline int levelnum = 0;

    static void describe(engine::ClassBuilder<nexttolevelselection>& c);
};

}  // namespace game
