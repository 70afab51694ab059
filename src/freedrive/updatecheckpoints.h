#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Keeps a text on one fixed number (a level's gate count, say).
class updatecheckpoints : public engine::Behaviour {
  public:
    int i = 0;
    engine::Ref<engine::Text> checkpoints;

    void update() override;

    static void describe(engine::ClassBuilder<updatecheckpoints>& c);
};

}  // namespace game
