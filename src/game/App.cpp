#include "game/App.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "engine/camera/CameraRig.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Widgets.h"
#include "game/BackButton.h"
#include "game/LevelStart.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace game {
namespace {

// Counts as an index only if the whole text is a number that fits an int: "3" opens index 3, while
// "3rd" or an empty text is looked up as a name.
bool openByNameOrIndex(engine::World& world, const std::string& scene) {
    int index = 0;
    const char* end = scene.data() + scene.size();
    const auto [p, ec] = std::from_chars(scene.data(), end, index);
    if (ec == std::errc() && p == end) return world.loadIndexNow(index);
    return world.loadNow(scene);
}

// Returns an empty string on success, else the message to show. When several start fields are set,
// the first one tested here wins: scene file, bus level, free-drive level, scene.
std::string openStart(engine::World& world, const StartPoint& start, const std::string& buildFile) {
    if (!start.sceneFile.empty()) {
        // A scene file plays on its own; the build list, where there is one, serves the loads it asks for.
        std::error_code ec;
        if (std::filesystem::exists(buildFile, ec)) world.buildList().loadFile(buildFile, world.log());
        auto scene =
            std::make_unique<engine::Scene>(world, std::filesystem::path(start.sceneFile).stem().string());
        std::string why;
        // The world gets the scene only once it has loaded, so a failed load never replaces what
        // the world holds. The detailed reason goes to the log, the short one to the caller.
        if (!engine::SceneLoader::loadFile(start.sceneFile, *scene, why)) {
            world.log().error(why);
            return start.sceneFile + ": the scene file cannot be opened";
        }
        world.setScene(std::move(scene));
        return {};
    }
    // Everything else comes from the build list.
    if (!world.buildList().loadFile(buildFile, world.log()))
        return buildFile + ": the build list cannot be used";
    std::string why;
    if (start.busLevel > 0) return startBusLevel(world, start.busLevel, start.bus, why) ? std::string() : why;
    if (start.freeLevel > 0)
        return startFreeDriveLevel(world, start.freeLevel, start.vehicle, why) ? std::string() : why;
    if (!start.scene.empty())
        return openByNameOrIndex(world, start.scene) ? std::string()
                                                     : "cannot open the start scene \"" + start.scene + "\"";
    return world.loadIndexNow(0) ? std::string() : "cannot open the start scene (build index 0)";
}

}  // namespace

std::string findAssetFolder() {
    const char* env = std::getenv("BUSGAME_ASSETS");
    // Taken as it is, without looking whether the folder exists; a wrong path shows up when boot()
    // loads the assets.
    if (env && *env) return env;
    const std::filesystem::path here = platform::executableFolder();
    std::error_code ec;
    for (const std::filesystem::path& candidate :
         {here / "assets", here / ".." / "share" / "busgame" / "assets"})
        if (!here.empty() && std::filesystem::is_directory(candidate, ec))
            return candidate.lexically_normal().string();
    // Nothing found: named anyway, so the error says where it looked first.
    return (here / "assets").string();
}

// The world is borrowed and has to outlive the App. No callback is set on the recorder here, so
// keep() is not called and no replay file is written.
App::App(engine::World& world) : world_(&world), sounds_(world.sound(), world.assets()) {
    runs_.onRunEnded([this](const RunRecord& run) { rateRun(run); });
}

// Members are initialised in the order the header declares them, and this list leans on it: world_
// needs owned_, sounds_ needs world_, and recorder_ needs contentVersion_, which needs assetDir_.
App::App(std::unique_ptr<engine::World> owned, std::string assetDir)
    : owned_(std::move(owned)),
      world_(owned_.get()),
      assetDir_(std::move(assetDir)),
      sounds_(world_->sound(), world_->assets()),
      contentVersion_(contentVersionOf(assetDir_)),
      recorder_(contentVersion_) {
    recorder_.onFinished([this](const Replay& replay) { keep(replay); });
    runs_.onRunEnded([this](const RunRecord& run) { rateRun(run); });
}

bool App::keepsRuns() const {
    if (replayFolder_.empty()) return false;
    // Only the copy of the game that holds the data folder writes there; its saves know which copy that is.
    return !world_->prefs().folderHeldElsewhere();
}

void App::keep(const Replay& replay) {
    if (!keepsRuns() || replay.frames.empty()) return;
    std::string why;
    // A replay lost costs the player nothing but the replay: the run goes on.
    if (!saveReplay(replayFile(replayFolder_, replay.mode, replay.level), replay, why))
        world_->log().warning("the run's replay is not kept: " + why);
}

void App::keepGhost(const RunRecord& run) {
    if (!keepsRuns() || run.mode != RunMode::FreeDrive) return;
    const std::filesystem::path file = ghostFile(replayFolder_, run.level);
    GhostTrack kept;
    std::string why;
    bool have = loadGhost(file, kept, why);
    std::error_code ec;
    if (!have && std::filesystem::exists(file, ec)) {
        // Kept aside rather than written over: the player may want it back.
        world_->log().warning("the level's best run is not read: " + why);
        std::filesystem::path movedTo;
        const std::string problem = platform::moveAside(file, "damaged", movedTo);
        if (!problem.empty()) {
            world_->log().warning("the run's ghost is not kept: " + problem);
            return;
        }
    }
    if (!beatsGhost(run, have ? &kept : nullptr)) return;
    if (!saveGhost(file, ghost_.track(), why)) world_->log().warning("the run's ghost is not kept: " + why);
}

void App::rateRun(const RunRecord& run) {
    rating_ = rate(run);
    newBest_ = keepBest(world_->prefs(), run, rating_);
}

App::~App() = default;

// The App comes back non-null even on failure, so callers have to test `error`, not the pointer.
std::unique_ptr<App> App::boot(BootConfig config, std::string& error) {
    error.clear();
    // A new launch: every static field at its start value.
    engine::Registry::instance().resetStatics();
    std::string assets = config.assetDir.empty() ? findAssetFolder() : config.assetDir;
    auto world = std::make_unique<engine::World>(std::move(config.services));
    world->setPhysics(engine::makePhysics(*world));
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<App> app(new App(std::move(world), std::move(assets)));
    engine::World& w = app->world();
    if (!w.assets().loadFolder(app->assetDir_, w.log())) {
        error = app->assetDir_ + ": the asset folder cannot be used";
        return app;
    }
    if (config.beforeStart) config.beforeStart(w);
    error = openStart(w, config.start, app->assetDir_ + "/scenes/build.json");
    if (error.empty()) {
        // The tracker goes first because the other two are handed its run. Looking before the
        // first step lets them see the scene as it opened.
        app->runs_.observe(w);
        app->recorder_.observe(w, app->runs_.run());
        app->ghost_.observe(w, app->runs_.run());
    }
    return app;
}

bool App::press(engine::Button& button) {
    // Recorded before the click's handlers run, while the button's object is still untouched by
    // whatever they set off.
    recorder_.click(button.object());
    return button.click();
}

void App::step(const engine::InputFrame& input, double seconds) {
    step(input, seconds, input);
}

void App::step(const engine::InputFrame& input, double seconds, const engine::InputFrame& view) {
    // One outcome, one save: the unlock the level writes and the rating written
    // when the run is seen to end reach the disk together.
    const engine::World::SaveTogether save(*world_);
    recorder_.frame(input, seconds);
    // Between frames, as a click on the button would come.
    if (input.wasPressed(engine::Action::Back) && world_->hasScene())
        pressBack(world_->scene(), runs_.run().ended());
    engine::applyCameraInput(world_->cameraRig(), view.wasPressed(engine::Action::Camera), view.lookX,
                             view.lookY);
    if (input.wasPressed(engine::Action::Reset)) recovery_.reset(*world_);
    world_->input().next() = input;
    world_->frame(seconds);
    recovery_.watch(*world_);
    runs_.observe(*world_);
    if (!runs_.finishing())
        outcomeSave_.reset();
    else if (!outcomeSave_)
        outcomeSave_.emplace(*world_);
    recorder_.observe(*world_, runs_.run());
    // Only read from the world: the ghost plays no part in the run.
    if (ghost_.observe(*world_, runs_.run())) keepGhost(runs_.run());
    const StationHold& hold = hold_.observe(*world_);
    sounds_.update(cues_.read(*world_, input, runs_.run(), hold), seconds);
    lamps_.update(*world_, input, sounds_, routeSignals_, seconds);
}

}  // namespace game
