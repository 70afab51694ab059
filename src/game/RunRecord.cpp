#include "game/RunRecord.h"

#include <charconv>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "flow/GamePlayManager.h"
#include "flow/Timer.h"
#include "freedrive/Coundowntimer.h"
#include "game/LevelStart.h"
#include "menus/LevelSelection.h"
#include "menus/MenuManager.h"
#include "menus/RotateBus.h"
#include "traffic/TrafficLight.h"

namespace game {
namespace {

template <class T>
T* firstInScene(const engine::Scene& scene) {
    for (const auto& o : scene.objects())
        if (T* c = o->getComponent<T>()) return c;
    return nullptr;
}

bool shown(const engine::SceneObject* o) {
    return o && o->activeInHierarchy();
}

int number(const std::string& text) {
    int v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::string textOf(const engine::SceneObject* o) {
    const auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string();
}

}  // namespace

std::string_view outcomeText(const RunRecord& run) {
    switch (run.outcome) {
        case RunOutcome::Playing:
            return "still running";
        case RunOutcome::Completed:
            return "completed";
        case RunOutcome::TimeUp:
            return "the time is up";
        case RunOutcome::Failed:
            // A bus level fails only on the trigger under its whole map.
            return run.mode == RunMode::Bus ? "the bus was lost" : "a failure zone";
    }
    return "?";
}

void RunTracker::begin(engine::World& world) {
    const engine::Scene& scene = world.scene();
    scene_ = world.scenesStarted();
    run_ = {};
    manager_ = nullptr;
    timer_ = nullptr;
    countdown_ = nullptr;
    freeComplete_ = freeFailed_ = freeTimeOver_ = gates_ = nullptr;
    lights_.clear();
    for (const auto& o : scene.objects())
        if (const auto* light = o->getComponent<TrafficLight>()) lights_.push_back(light);
    if (scene.name() == kBusLevelScene) {
        run_.mode = RunMode::Bus;
        run_.level = MenuManager::levelNumber;
        run_.vehicle = MenuManager::carSelected;
        manager_ = firstInScene<GamePlayManager>(scene);
        timer_ = firstInScene<Timer>(scene);
    } else if (scene.name() == kFreeDriveScene) {
        run_.mode = RunMode::FreeDrive;
        run_.level = LevelSelection::levelnumber;
        run_.vehicle = RotateBus::selectedCar;
        countdown_ = firstInScene<Coundowntimer>(scene);
        freeComplete_ = scene.find("Levels/Level " + std::to_string(run_.level) + "/Level Complete");
        freeFailed_ = scene.find("Level Failed");
        freeTimeOver_ = scene.find("Time Over");
        gates_ = scene.find("HUD/Gates/Passed");
    }
    run_.startedAt = world.time();
    coinsAtStart_ = world.prefs().getInt("TotalCoins");
}

RunOutcome RunTracker::outcomeNow() const {
    if (run_.mode == RunMode::Bus) {
        if (Timer::GameOverChecker == 2) return RunOutcome::Completed;
        // The signal lasts one frame; the time-up panel stays.
        if (Timer::GameOverChecker == 1 || (timer_ && shown(timer_->gameOverPanel.get())))
            return RunOutcome::TimeUp;
        if (manager_ && shown(manager_->failPanel.get())) return RunOutcome::Failed;
        return RunOutcome::Playing;
    }
    if (shown(freeComplete_)) return RunOutcome::Completed;
    if (shown(freeFailed_)) return RunOutcome::Failed;
    if (shown(freeTimeOver_)) return RunOutcome::TimeUp;
    return RunOutcome::Playing;
}

int RunTracker::clockNow() const {
    if (timer_) return timer_->TimeCounter;
    if (countdown_) {
        const int minutes = countdown_->minustes ? number(countdown_->minustes->text) : 0;
        const int seconds = countdown_->seconds ? number(countdown_->seconds->text) : 0;
        return minutes * 60 + (minutes < 0 ? -seconds : seconds);
    }
    return 0;
}

void RunTracker::observe(engine::World& world) {
    if (!world.hasScene()) return;
    if (world.scenesStarted() != scene_) begin(world);
    if (run_.mode == RunMode::None || run_.ended()) return;
    run_.clockSeconds = clockNow();
    run_.coins = world.prefs().getInt("TotalCoins") - coinsAtStart_;
    if (gates_) {
        run_.stopsServed = number(textOf(gates_));
    } else {
        int served = 0;
        for (const Stop& stop : route_.read(world.scene()).stops) served += stop.served ? 1 : 0;
        run_.stopsServed = served;
    }
    // Only the level in play counts.
    int red = 0;
    for (const TrafficLight* light : lights_)
        if (light->object().activeInHierarchy()) red += light->redLightsRun;
    run_.redLightsRun = red;
    run_.outcome = outcomeNow();
    if (!run_.ended()) return;
    run_.endedAt = world.time();
    for (const Listener& l : listeners_) l(run_);
}

}  // namespace game
