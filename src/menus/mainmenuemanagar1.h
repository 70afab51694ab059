#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class mainmenuemanagar1 : public engine::Behaviour {
public:
    static inline int levelnum1 = 0;

    static void describe(engine::ClassBuilder<mainmenuemanagar1>& c);
};

}  // namespace game
