#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Assets.h"

namespace engine {
template <class T>
class ClassBuilder;
}

namespace game {

// The gameplay scene's controller: turns the level and bus chosen in the menu
// into the scene's set-up, serves the pause, fail, completion and rating
// panels, and is the only way out of the scene.
class GamePlayManager : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> gameObj;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> gameplayPanel;
    engine::Ref<engine::SceneObject> failPanel;
    engine::Ref<engine::SceneObject> city;
    engine::Ref<engine::SceneObject> offRoad;
    engine::Ref<engine::SceneObject> mainCamera;
    engine::Ref<engine::SceneObject> extra1;
    engine::Ref<engine::SceneObject> extra2;
    engine::Ref<engine::SceneObject> extra3;
    engine::Array<engine::Ref<engine::SceneObject>> levels;
    engine::Array<engine::Ref<engine::SceneObject>> buses;
    engine::Array<engine::Ref<engine::SceneObject>> startposition;
    engine::Ref<engine::Material> skyboxOffroad;
    engine::Ref<engine::Material> skyboxCity;
    engine::Ref<engine::AudioSource> gamePlayMusic;
    int temp = 1;
    engine::Ref<engine::SceneObject> Loadingpause;
    engine::Ref<engine::SceneObject> pausepenal;
    engine::Ref<engine::SceneObject> ratepenal;
    engine::Ref<engine::SceneObject> secobj;

    void awake() override;
    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

    void Pause();
    void Resume();
    void Restart();
    void Next();
    void Home();
    void Rate();
    void Noo();
    void OpenURL(std::string URL);
    void changeSound();

    engine::Sequence LevelFail();
    engine::Sequence LoadLevel();
    engine::Sequence MLoadLevel();

    static void describe(engine::ClassBuilder<GamePlayManager>& c);

  private:
    // Scene data may still call it by name.
    void PauseAds();

    struct Choice {
        int level;
        int bus;
    };
    // The level and bus the set-up plays: the menu's choice, or level 1 / bus 0
    // in place of a value the scene has no entry for.
    Choice choice() const;
    // Both level-clock signals cleared, so that nothing of this level reaches the next.
    static void clearClockSignals();
};

}  // namespace game
