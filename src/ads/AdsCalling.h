#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class AdsCalling : public engine::Behaviour {
public:
    static inline bool forMenu = false;

    static void describe(engine::ClassBuilder<AdsCalling>& c);
};

}  // namespace game
