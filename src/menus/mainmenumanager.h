#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class mainmenumanager : public engine::Behaviour {
public:
    static inline int levelnum = 0;

    static void describe(engine::ClassBuilder<mainmenumanager>& c);
};

}  // namespace game
