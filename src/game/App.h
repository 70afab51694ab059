#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/services/Input.h"
#include "game/DrivingSounds.h"
#include "game/Ghost.h"
#include "game/Rating.h"
#include "game/Recovery.h"
#include "game/ReplayRecorder.h"
#include "game/RunRecord.h"
#include "game/SoundCueReader.h"
#include "game/VehicleLamps.h"

namespace engine {
class Button;
}

namespace game {

// What a launch opens first: one scene file on its own, a scene of the build
// by name, alias or index, a bus or free-drive level as its menu starts it, or
// (all empty) build index 0.
struct StartPoint {
    std::string sceneFile;
    std::string scene;
    int busLevel = 0;  // from 1; 0: none
    int bus = 0;
    int freeLevel = 0;  // from 1; 0: none
    int vehicle = 0;
};

struct BootConfig {
    std::string assetDir;  // empty: findAssetFolder()
    engine::Services services;
    StartPoint start;
    // Called with the assets loaded and every static field reset, before the
    // start point opens: a replay sets the static fields its run began with.
    std::function<void(engine::World&)> beforeStart;
};

// The asset folder: $BUSGAME_ASSETS, else "assets" beside the program, else
// the installed "../share/busgame/assets" beside it.
std::string findAssetFolder();

// The game as every runner drives it: the desktop window, the headless runs,
// the benches, the scenario runner, a replay and the browser's frame callback
// all start it with boot() and move it on with step().
class App {
  public:
    // A launch: every static field at its start value, the world with its
    // services and physics, the assets, the build list, the start point. What
    // could not be opened is in `error` (the world is there all the same, so a
    // window can show the message); empty when all went well.
    static std::unique_ptr<App> boot(BootConfig config, std::string& error);
    // Over a world set up elsewhere (tests).
    explicit App(engine::World& world);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    engine::World& world() const { return *world_; }
    const std::string& assetDir() const { return assetDir_; }

    // One frame of `seconds` of wall time with `input`, built by whoever
    // drives: the player's bindings, the autopilot, a script or a replay.
    void step(const engine::InputFrame& input, double seconds);
    // The same, the camera rig taking its controls from `view` instead: a
    // replay's watcher picks the views while the run's own inputs play.
    void step(const engine::InputFrame& input, double seconds, const engine::InputFrame& view);
    // A click on a button of the scene's UI, between frames, as the run's replay keeps it.
    bool press(engine::Button& button);

    // The digest of the assets a run depends on, taken at launch; 0 for a world set up elsewhere.
    std::uint64_t contentVersion() const { return contentVersion_; }
    // The inputs of the run in play, or of the last one.
    const ReplayRecorder& recorder() const { return recorder_; }
    // Each finished run's replay is kept in this data folder (none when empty).
    // (and there, too, each free-drive level's best run as its ghost), unless
    // the world's saves say another copy of the game holds the folder.
    void keepReplaysIn(std::filesystem::path dataFolder) { replayFolder_ = std::move(dataFolder); }
    // The player's path through the free-drive run in play, or the last one.
    const GhostTrack& ghostTrack() const { return ghost_.track(); }

    // The run in play or last played.
    const RunRecord& run() const { return runs_.run(); }
    RunTracker& runs() { return runs_; }
    // The stars of the last run that ended (none while the first is played),
    // and whether they beat the level's best, which is then kept.
    const Rating& rating() const { return rating_; }
    bool newBest() const { return newBest_; }
    // What the driving sounds play, and the indicator they tick for.
    const DrivingSounds& sounds() const { return sounds_; }
    // Why the bus is held at a station, as the last step left it.
    const StationHold& hold() const { return hold_.hold(); }
    // The vehicles' head lamps and indicators.
    const VehicleLamps& lamps() const { return lamps_; }
    // While the autopilot drives, the player's vehicle signals its route's turns.
    void setRouteSignals(bool on) { routeSignals_ = on; }

  private:
    App(std::unique_ptr<engine::World> owned, std::string assetDir);
    bool keepsRuns() const;
    void keep(const Replay& replay);
    void rateRun(const RunRecord& run);
    void keepGhost(const RunRecord& run);

    std::unique_ptr<engine::World> owned_;
    engine::World* world_;
    std::string assetDir_;
    RunTracker runs_;
    Recovery recovery_;
    StationHoldTracker hold_;
    SoundCueReader cues_;
    DrivingSounds sounds_;
    VehicleLamps lamps_;
    bool routeSignals_ = false;
    std::uint64_t contentVersion_ = 0;
    ReplayRecorder recorder_;
    GhostRecorder ghost_;
    std::filesystem::path replayFolder_;
    Rating rating_;
    bool newBest_ = false;
    // Held from a finish line to the outcome it leads to, so that the level's
    // unlock waits for the rating and both are saved at once. Last, so that it
    // is let go, and saved, before the world goes.
    std::optional<engine::World::SaveTogether> outcomeSave_;
};

}  // namespace game
