#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// The free-drive scene's second set of pause buttons; unlike the level
// manager's pause it stops game time outright and leaves the sound on.
class game_pause : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> Pausepanel;

    void pausebutton();
    void resumebutton();
    void restartbutton();
    void homebutton();

    static void describe(engine::ClassBuilder<game_pause>& c);
};

}  // namespace game
