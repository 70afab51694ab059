/*
 * Declares a menu behaviour with three panels shown in turn, sound switches and operations that
 * open web pages.
 */
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

class mainmenumanager : public engine::Behaviour {
  public:
    // Separate from the static of the same name in nexttolevelselection; writing one leaves the
    // other unchanged.
    static inline int levelnum = 0;
    engine::Ref<engine::SceneObject> MainMenu;
    engine::Ref<engine::SceneObject> Mode;
    engine::Ref<engine::SceneObject> LevelSelectionPanal;

    void Play();
    void ModeActive();
    void LevelSelection(int i);
    void SoundOff();
    void SoundOn();
    void carracing();
    void carparking();

    static void describe(engine::ClassBuilder<mainmenumanager>& c);
};

}  // namespace game
