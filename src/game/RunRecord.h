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
class finish;
class TrafficLight;

enum class RunMode { None, Bus, FreeDrive };
enum class RunOutcome { Playing, Completed, TimeUp, Failed };
// How the doors opened at the run's first station: the bus came in at a
// stopping pace and stood on the station's ground when it was held, or not.
enum class FirstStop { NotReached, InZone, OutsideZone };
// What the player's vehicle ran into; Ground is the road and the terrain under it.
enum class HitKind { Ground, Traffic, Building, Kerb };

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
    int clockStart = 0;    // the level clock as it started, the most it showed
    int coinsOnLevel = 0;  // free drive: what all of the level's coins are worth
    int gatesOnLevel = 0;  // free drive: the level's gates

    // How the vehicle was driven.
    int trafficHits = 0;   // collisions with traffic and parked cars
    int buildingHits = 0;  // buildings, shelters, trees, signs and the other street furniture
    int kerbHits = 0;      // the road's edge: kerbs, barriers, fences, cones
    int hardBrakes = 0;    // with passengers aboard
    int sharpTurns = 0;    // with passengers aboard
    int redLightsRun = 0;  // red lights the player's vehicle drove through
    FirstStop firstStop = FirstStop::NotReached;

    bool ended() const { return outcome != RunOutcome::Playing; }
};

// "completed", "the time is up", "a failure zone" (free drive) or "the bus was
// lost" (a bus level); "still running" while playing.
std::string_view outcomeText(const RunRecord& run);

// What an object the vehicle ran into is, from its name (and whether it, or
// an object it belongs to, is a traffic vehicle).
HitKind hitKindOf(std::string_view name, bool traffic);

// Passenger comfort: what counts as a hard brake and a sharp turn, in m/s^2
// of the bus's deceleration and of its sideways acceleration.
inline constexpr float kHardBrake = 4.0f;
inline constexpr float kSharpTurn = 3.5f;
// The doors opened in the zone when the bus came in at most this fast, m/s
// (20 km/h), and stood with its middle at most this far off the station's ground.
inline constexpr float kDoorSpeed = 20.0f / 3.6f;
inline constexpr float kDoorReach = 6.0f;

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
    // The run has reached its end and does not show its outcome yet: a free
    // drive's finish line was crossed and its panel is still to come, while
    // the level saves its unlock on the way.
    bool finishing() const;

  private:
    void begin(engine::World& world);
    RunOutcome outcomeNow() const;
    int clockNow() const;
    void countContacts(engine::World& world);
    void watchDriving(engine::World& world);
    int passengersAboard() const;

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
    std::vector<const finish*> finishLines_;
    std::vector<const TrafficLight*> lights_;
    RouteQuery route_;
    std::vector<Listener> listeners_;

    // The driving: the player's vehicle, how it moved at the last frame, and
    // whether a hard brake or a sharp turn is under way (each counts once).
    engine::SceneObject* player_ = nullptr;
    std::vector<const engine::SceneObject*> seated_;  // every seated figure of the scene's buses
    bool moved_ = false;
    float speed_ = 0.0f;
    float braking_ = 0.0f;  // smoothed, m/s^2
    float turning_ = 0.0f;
    bool inBrake_ = false;
    bool inTurn_ = false;
    bool held_ = false;
    // The last counted hit of each object, so that a scrape along a wall counts once.
    std::vector<std::pair<const engine::SceneObject*, double>> lastHits_;
};

}  // namespace game
