#include "freedrive/levelmanagar1.h"

#include <string>

#include "engine/core/World.h"
#include "engine/camera/FollowCamera.h"
#include "engine/scene/Describe.h"
#include "menus/LevelSelection.h"
#include "menus/RotateBus.h"

namespace game {

// The level list and the garage normally hand over valid choices; a first run
// straight into this scene (level 0) or Next on the last level (N + 1) do not,
// and indexing past the arrays would leave the player with no vehicle at all.
int levelmanagar1::chosenVehicle() const {
    const int chosen = RotateBus::selectedCar;
    if (Jeeps.empty() || (chosen >= 0 && chosen < Jeeps.size())) return chosen;
    world().log().warning("free drive: vehicle " + std::to_string(chosen) + " is not in Jeeps (0 to " +
                          std::to_string(Jeeps.size() - 1) + "), using vehicle 0");
    return 0;
}

int levelmanagar1::chosenLevel() const {
    const int chosen = LevelSelection::levelnumber;
    const int count = levels.size();
    if (count == 0 || (chosen >= 1 && chosen <= count)) return chosen;
    const int used = chosen < 1 ? 1 : count;
    world().log().warning("free drive: level " + std::to_string(chosen) + " is outside 1 to " +
                          std::to_string(count) + ", using level " + std::to_string(used));
    return used;
}

void levelmanagar1::onStart() {
    car1 = Jeeps[chosenVehicle()];
    car1->setActive(true);
    setTimeScale(1.0f);
    setListenerVolume(1.0f);

    // The finish line saves the level number, so it must name the level actually played.
    LevelSelection::levelnumber = chosenLevel();
    const int L = LevelSelection::levelnumber - 1;
    levels[L]->setActive(true);
    car1->setPosition(levelspos1[L]->position());
    car1->setEulerAngles(levelspos1[L]->eulerAngles());

    const engine::Ref<engine::FollowCamera> camera = followcam->getComponent<engine::FollowCamera>();
    camera->target = car1;
    followcam->setPosition(car1->position());
    followcam->setRotation(car1->rotation());
    camera->distance = 8.5f;
    camera->height = 5.5f;
}

void levelmanagar1::Next() {
    LevelSelection::levelnumber += 1;
    start(Home_Next_Ads(3));
}

void levelmanagar1::MainMenu() {
    setListenerVolume(1.0f);
    start(Home_Next_Ads(0));
}

void levelmanagar1::Restart() {
    setTimeScale(1.0f);
    setListenerVolume(1.0f);
    loadScene(3);
}

void levelmanagar1::Pause() {
    setTimeScale(0.001f);
    setListenerVolume(0.0f);
    pausepannal->setActive(true);
}

void levelmanagar1::Resume() {
    setTimeScale(1.0f);
    setListenerVolume(1.0f);
    pausepannal->setActive(false);
}

void levelmanagar1::SoundOff() {
    setTimeScale(0.001f);
    setListenerVolume(0.0f);
}

void levelmanagar1::SoundOn() {
    setTimeScale(1.0f);
    setListenerVolume(1.0f);
}

engine::Sequence levelmanagar1::Home_Next_Ads(int scene) {
    // Back to full speed first, so a press from the pause still leaves after four seconds.
    setTimeScale(1.0f);
    co_await engine::wait(2.0);
    co_await engine::wait(2.0);
    loadScene(scene);
}

void levelmanagar1::describe(engine::ClassBuilder<levelmanagar1>& c) {
    c.field("levels", &levelmanagar1::levels)
        .field("levelspos1", &levelmanagar1::levelspos1)
        .field("pausepannal", &levelmanagar1::pausepannal)
        .field("car1", &levelmanagar1::car1)
        .field("followcam", &levelmanagar1::followcam)
        .field("Jeeps", &levelmanagar1::Jeeps);
    c.op("Next", &levelmanagar1::Next)
        .op("MainMenu", &levelmanagar1::MainMenu)
        .op("Restart", &levelmanagar1::Restart)
        .op("Pause", &levelmanagar1::Pause)
        .op("Resume", &levelmanagar1::Resume)
        .op("SoundOff", &levelmanagar1::SoundOff)
        .op("SoundOn", &levelmanagar1::SoundOn);
    c.sequence("Home_Next_Ads", &levelmanagar1::Home_Next_Ads);
}
REGISTER_CLASS(levelmanagar1)

}  // namespace game
