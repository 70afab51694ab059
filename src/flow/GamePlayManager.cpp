/*
 * Sets up the gameplay scene for the chosen level and bus, then serves its panels, its sound
 * switch and the ways out. awake and onStart both work from choice(), which replaces menu values
 * the scene cannot play. MenuManager's static members carry the choice in and the nextCity and
 * next flags back out. Timer's static signals outlive a scene, so each method here that loads one
 * clears them first.
 */
#include "flow/GamePlayManager.h"

#include <initializer_list>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "engine/services/PageAddress.h"
#include "flow/Timer.h"
#include "menus/MenuManager.h"
#include "passengers/PassengersController.h"

namespace game {
namespace {

constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 20;
constexpr const char* kMenuScene = "MainMenu_kestrow";

bool inAny(int level, std::initializer_list<int> set) {
    for (int l : set)
        if (l == level) return true;
    return false;
}

}  // namespace

// Level and bus are checked separately: with three buses, level 25 and bus 2 become level 1 and
// bus 2. The scene's own list bounds the bus, fixed constants bound the level. MenuManager keeps
// its original values.
GamePlayManager::Choice GamePlayManager::choice() const {
    Choice c{MenuManager::levelNumber, MenuManager::carSelected};
    if (c.level < kFirstLevel || c.level > kLastLevel) c.level = kFirstLevel;
    if (c.bus < 0 || c.bus >= buses.size()) c.bus = 0;
    return c;
}

// Timer::onStart resets stop but not GameOverChecker. A 1 left behind would start the failure
// sequence in the next level, and a 2 would hold its countdown below zero.
void GamePlayManager::clearClockSignals() {
    Timer::stop = false;
    Timer::GameOverChecker = 0;
}

void GamePlayManager::awake() {
    gameObj->setActive(true);
    if (choice().level >= 11) secobj->setActive(true);
}

void GamePlayManager::onStart() {
    const Choice c = choice();
    if (c.level != MenuManager::levelNumber || c.bus != MenuManager::carSelected)
        world().log().warning("GamePlayManager: level " + std::to_string(MenuManager::levelNumber) +
                              " with bus " + std::to_string(MenuManager::carSelected) +
                              " cannot be played here; playing level " + std::to_string(c.level) +
                              " with bus " + std::to_string(c.bus));
    const int L = c.level;

    // Restart does not undo the zero time scale and volume that Pause sets, so the reloaded scene
    // puts them back here.
    setTimeScale(1.0f);
    setListenerVolume(1.0f);

    // Every level root goes off first, whatever the scene data left on, so that only the chosen
    // one is active below.
    for (auto& level : levels) level->setActive(false);

    // Levels 1 to 9 show the city alone and 11 to 19 the off-road part alone; 10 and 20 show both
    // under the city sky.
    if (L <= 9) {
        setSkybox(skyboxCity.get());
        city->setActive(true);
        offRoad->setActive(false);
    } else if (L == 10 || L == 20) {
        setSkybox(skyboxCity.get());
        city->setActive(true);
        offRoad->setActive(true);
    } else {
        setSkybox(skyboxOffroad.get());
        city->setActive(false);
        offRoad->setActive(true);
    }

    buses[c.bus]->setActive(true);
    // Levels count from 1 and the lists from 0: level 12 uses levels[11] and startposition[11].
    levels[L - 1]->setActive(true);

    // Looked up after the chosen bus is switched on, this replaces any player set by scene data.
    // LevelFail later holds the same object.
    player = findWithTag("Player");
    engine::SceneObject& start = *startposition[L - 1];
    player->setPosition(start.position());
    player->setRotation(start.rotation());

    engine::SceneObject& root = *levels[L - 1];
    mainCamera->setPosition(root.position());
    mainCamera->setRotation(root.rotation());

    // Pairs of levels take the three extras in turn: 1 and 2, 3 and 4, 5 and 6, then again from 7.
    // Levels 19 and 20 stay with the third. Each level from 1 to 20 is in exactly one set, so one
    // extra is always switched on.
    if (inAny(L, {1, 2, 7, 8, 13, 14}))
        extra1->setActive(true);
    else if (inAny(L, {3, 4, 9, 10, 15, 16}))
        extra2->setActive(true);
    else if (inAny(L, {5, 6, 11, 12, 17, 18, 19, 20}))
        extra3->setActive(true);
    if (L == 7 || L == 17) ratepenal->setActive(true);

    setListenerVolume(1.0f);
}

void GamePlayManager::onTriggerEnter(engine::Collider& other) {
    if (other.object().tag() == "Player") start(LevelFail());
}

// The bus stays free for 1.5 seconds before the panels change. Then its body is made kinematic, so
// forces no longer move it, and its box collider is switched off.
engine::Sequence GamePlayManager::LevelFail() {
    co_await engine::wait(1.5);
    gameplayPanel->setActive(false);
    failPanel->setActive(true);
    setListenerVolume(0.0f);
    engine::Ref<engine::Rigidbody>(player->getComponent<engine::Rigidbody>())->setKinematic(true);
    engine::Ref<engine::BoxCollider>(player->getComponent<engine::BoxCollider>())->setEnabled(false);
    co_await engine::wait(0.5);
}

// At time scale 0 the engine's waits do not elapse, so the Timer countdown and any sequence under
// way stand still until the scale is restored.
void GamePlayManager::Pause() {
    pausepenal->setActive(true);
    Loadingpause->setActive(false);
    setListenerVolume(0.0f);
    setTimeScale(0.0f);
}

void GamePlayManager::PauseAds() {
    Pause();
}

void GamePlayManager::Resume() {
    setListenerVolume(1.0f);
    setTimeScale(1.0f);
    pausepenal->setActive(false);
}

// The menu's level and bus are left untouched, so onStart sets up the same choice again.
void GamePlayManager::Restart() {
    clearClockSignals();
    loadScene(loadedSceneIndex());
    log("restart");
}

void GamePlayManager::Next() {
    clearClockSignals();
    const int L = MenuManager::levelNumber;
    // Exactly one of the two flags ends up true: level 10 sets nextCity, level 11 sets next. The
    // menu's raw level number is used here, not choice().
    MenuManager::nextCity = L <= 10;
    MenuManager::next = L > 10;
    loadScene(kMenuScene);
    log("next");
}

// Neither flag is left set for the menu, unlike after Next. The scene changes only when
// LoadLevel's two waits of one second are over.
void GamePlayManager::Home() {
    clearClockSignals();
    MenuManager::nextCity = false;
    MenuManager::next = false;
    start(LoadLevel());
}

// The time scale comes first so that the waits elapse when Home is pressed on
// the pause panel. The signals are cleared again at the load, since the level
// can still complete or time out during the waits.
engine::Sequence GamePlayManager::LoadLevel() {
    setTimeScale(1.0f);
    co_await engine::wait(1.0);
    co_await engine::wait(1.0);
    clearClockSignals();
    loadScene(kMenuScene);
}

// Keeps LoadLevel's order, with one second of waiting instead of two.
engine::Sequence GamePlayManager::MLoadLevel() {
    setTimeScale(1.0f);
    co_await engine::wait(1.0);
    clearClockSignals();
    loadScene(kMenuScene);
}

void GamePlayManager::Rate() {
    ratepenal->setActive(false);
}

void GamePlayManager::Noo() {
    ratepenal->setActive(false);
}

void GamePlayManager::OpenURL(std::string URL) {
    std::string why;
    // An empty result means the address was refused, with the reason in `why`.
    if (engine::checkWebAddress(URL, why).empty()) {
        // The address itself stays out of the log, so scene data cannot write log lines.
        world().log().warning("GamePlayManager.OpenURL: not opened: " + why);
        return;
    }
    openUrl(URL);
}

// The parity of temp picks the action. From its default of 1 the first call plays the music and
// sets sound to true, the second stops it and sets sound to false; a scene value of 0 reverses
// that order.
void GamePlayManager::changeSound() {
    if (temp % 2 != 0) {
        gamePlayMusic->play();
        PassengersController::sound = true;
    } else {
        gamePlayMusic->stop();
        PassengersController::sound = false;
    }
    ++temp;
}

// Scene data and bindings refer to these strings, so they must keep their spelling even if a
// member is renamed.
void GamePlayManager::describe(engine::ClassBuilder<GamePlayManager>& c) {
    c.field("gameObj", &GamePlayManager::gameObj)
        .field("player", &GamePlayManager::player)
        .field("gameplayPanel", &GamePlayManager::gameplayPanel)
        .field("failPanel", &GamePlayManager::failPanel)
        .field("city", &GamePlayManager::city)
        .field("offRoad", &GamePlayManager::offRoad)
        .field("mainCamera", &GamePlayManager::mainCamera)
        .field("extra1", &GamePlayManager::extra1)
        .field("extra2", &GamePlayManager::extra2)
        .field("extra3", &GamePlayManager::extra3)
        .field("levels", &GamePlayManager::levels)
        .field("buses", &GamePlayManager::buses)
        .field("startposition", &GamePlayManager::startposition)
        .field("skyboxOffroad", &GamePlayManager::skyboxOffroad)
        .field("skyboxCity", &GamePlayManager::skyboxCity)
        .field("gamePlayMusic", &GamePlayManager::gamePlayMusic)
        .field("temp", &GamePlayManager::temp)
        .field("Loadingpause", &GamePlayManager::Loadingpause)
        .field("pausepenal", &GamePlayManager::pausepenal)
        .field("ratepenal", &GamePlayManager::ratepenal)
        .field("secobj", &GamePlayManager::secobj);
    c.op("Pause", &GamePlayManager::Pause)
        .op("PauseAds", &GamePlayManager::PauseAds)
        .op("Resume", &GamePlayManager::Resume)
        .op("Restart", &GamePlayManager::Restart)
        .op("Next", &GamePlayManager::Next)
        .op("Home", &GamePlayManager::Home)
        .op("Rate", &GamePlayManager::Rate)
        .op("Noo", &GamePlayManager::Noo)
        .op("OpenURL", &GamePlayManager::OpenURL)
        .op("changeSound", &GamePlayManager::changeSound);
    c.sequence("LevelFail", &GamePlayManager::LevelFail)
        .sequence("LoadLevel", &GamePlayManager::LoadLevel)
        .sequence("MLoadLevel", &GamePlayManager::MLoadLevel);
}
REGISTER_CLASS(GamePlayManager)

}  // namespace game
