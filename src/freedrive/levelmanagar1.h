#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// Runs the free-drive scene: puts the chosen vehicle on the chosen level's
// start marker and owns the scene's pause, sound, restart and exit buttons.
class levelmanagar1 : public engine::Behaviour {
  public:
    engine::Array<engine::Ref<engine::SceneObject>> levels;
    engine::Array<engine::Ref<engine::SceneObject>> levelspos1;
    engine::Ref<engine::SceneObject> pausepannal;
    engine::Ref<engine::SceneObject> car1;
    engine::Ref<engine::SceneObject> followcam;
    engine::Array<engine::Ref<engine::SceneObject>> Jeeps;

    void onStart() override;

    void Next();
    void MainMenu();
    void Restart();
    void Pause();
    void Resume();
    void SoundOff();
    void SoundOn();

    engine::Sequence Home_Next_Ads(int scene);

    static void describe(engine::ClassBuilder<levelmanagar1>& c);

  private:
    int chosenVehicle() const;
    int chosenLevel() const;
};

}  // namespace game
