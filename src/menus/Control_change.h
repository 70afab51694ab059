/*
 * Holds a control number counted from 1 and the operation that moves it to the next mode.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class Control_change : public engine::Behaviour {
  public:
    int controlnum = 1;

    void onStart() override;

    void changeControl();

    static void describe(engine::ClassBuilder<Control_change>& c);
};

}  // namespace game
