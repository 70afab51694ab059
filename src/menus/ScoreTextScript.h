#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class ScoreTextScript : public engine::Behaviour {
public:
    static inline int CoinAmount = 0;

    static void describe(engine::ClassBuilder<ScoreTextScript>& c);
};

}  // namespace game
