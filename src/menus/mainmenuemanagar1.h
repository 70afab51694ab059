/*
 * Declares a two-panel menu behaviour whose chosen level is static, so it can be read without an
 * instance of the menu.
 */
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
    engine::Ref<engine::SceneObject> mainmenue1;
    engine::Ref<engine::SceneObject> levelselectionpanel;

    void play();
    void levelselection(int i);

    static void describe(engine::ClassBuilder<mainmenuemanagar1>& c);
};

}  // namespace game
