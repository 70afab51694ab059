#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class MenuManager : public engine::Behaviour {
public:
    static inline int levelNumber = 0;
    static inline int carSelected = 0;
    static inline bool next = false;
    static inline bool nextCity = false;
    static inline int temp = 0;

    static void describe(engine::ClassBuilder<MenuManager>& c);
};

}  // namespace game
