/*
 * Declares the behaviour that keeps a reference to its text component between the start hook and
 * the updates that write it.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class ScoreTextScript : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> text;
    static inline int CoinAmount = 0;

    void onStart() override;
    void update() override;

    static void describe(engine::ClassBuilder<ScoreTextScript>& c);
};

}  // namespace game
