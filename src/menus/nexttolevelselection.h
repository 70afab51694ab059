/*
 * Declares a menu behaviour with its panels and a timed sequence that bridges the step from one
 * panel to the next.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class nexttolevelselection : public engine::Behaviour {
  public:
    // Static, so the number stays available when the object that set it is gone.
    static inline int levelnum = 0;
    engine::Ref<engine::SceneObject> mainmeue;
    engine::Ref<engine::SceneObject> levelselection;
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<engine::SceneObject> img;

    void play();
    void LevelSelection(int i);
    void rateus();
    void Not();
    void carparking();
    void carracing();

    engine::Sequence Home_Next_Ads();

    static void describe(engine::ClassBuilder<nexttolevelselection>& c);
};

}  // namespace game
