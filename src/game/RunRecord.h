#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "game/Route.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace game {

class GamePlayManager;
class Timer;
class Coundowntimer;
class TrafficLight;

enum class RunMode { None, Bus, FreeDrive };
enum class RunOutcome { Playing, Completed, TimeUp, Failed };

// One play of a level, as the headless runner, the benches, the desktop and a
// rating read it: which level and vehicle, how it ended, and the figures on
// screen. Plain values, copied freely.
struct RunRecord {
    RunMode mode = RunMode::None;
    int level = 0;    // from 1
    int vehicle = 0;  // from 0
    RunOutcome outcome = RunOutcome::Playing;
    double startedAt = 0.0;  // scaled seconds of the world's clock
    double endedAt = 0.0;
    int clockSeconds = 0;  // the level clock as shown: seconds left
    int coins = 0;         // coins collected in this run
    int stopsServed = 0;   // stations served (bus) or gates passed (free drive)
    int redLightsRun = 0;  // red lights the player's vehicle drove through

    bool ended() const { return outcome != RunOutcome::Playing; }
};

// "completed", "the time is up", "a failure zone" (free drive) or "the bus was
// lost" (a bus level); "still running" while playing.
std::string_view outcomeText(const RunRecord& run);

// Follows the run in play from what the behaviours show, after every frame:
// a new run begins when a level's scene starts, and the run ends, once, with
// the first frame that shows its outcome.
class RunTracker {
  public:
    using Listener = std::function<void(const RunRecord&)>;

    void observe(engine::World& world);
    const RunRecord& run() const { return run_; }
    // Told once per run, in the frame it ended.
    void onRunEnded(Listener listener) { listeners_.push_back(std::move(listener)); }

  private:
    void begin(engine::World& world);
    RunOutcome outcomeNow() const;
    int clockNow() const;

    RunRecord run_;
    std::uint64_t scene_ = 0;  // World::scenesStarted() of the run's scene
    int coinsAtStart_ = 0;
    // The behaviours of the run's scene that show its state.
    GamePlayManager* manager_ = nullptr;
    Timer* timer_ = nullptr;
    Coundowntimer* countdown_ = nullptr;
    engine::SceneObject* freeComplete_ = nullptr;
    engine::SceneObject* freeFailed_ = nullptr;
    engine::SceneObject* freeTimeOver_ = nullptr;
    engine::SceneObject* gates_ = nullptr;
    std::vector<const TrafficLight*> lights_;
    RouteQuery route_;
    std::vector<Listener> listeners_;
};

}  // namespace game
