#include "game/App.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "engine/camera/CameraRig.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "game/BackButton.h"
#include "game/LevelStart.h"
#include "platform/System.h"

namespace game {
namespace {

bool openByNameOrIndex(engine::World& world, const std::string& scene) {
    int index = 0;
    const char* end = scene.data() + scene.size();
    const auto [p, ec] = std::from_chars(scene.data(), end, index);
    if (ec == std::errc() && p == end) return world.loadIndexNow(index);
    return world.loadNow(scene);
}

std::string openStart(engine::World& world, const StartPoint& start, const std::string& buildFile) {
    if (!start.sceneFile.empty()) {
        // A scene file plays on its own; the build list, where there is one, serves the loads it asks for.
        std::error_code ec;
        if (std::filesystem::exists(buildFile, ec)) world.buildList().loadFile(buildFile, world.log());
        auto scene =
            std::make_unique<engine::Scene>(world, std::filesystem::path(start.sceneFile).stem().string());
        std::string why;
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

App::App(engine::World& world) : world_(&world), sounds_(world.sound(), world.assets()) {
    runs_.onRunEnded([this](const RunRecord& run) { rateRun(run); });
}

App::App(std::unique_ptr<engine::World> owned, std::string assetDir)
    : owned_(std::move(owned)),
      world_(owned_.get()),
      assetDir_(std::move(assetDir)),
      sounds_(world_->sound(), world_->assets()) {
    runs_.onRunEnded([this](const RunRecord& run) { rateRun(run); });
}

void App::rateRun(const RunRecord& run) {
    rating_ = rate(run);
    newBest_ = keepBest(world_->prefs(), run, rating_);
}

App::~App() = default;

std::unique_ptr<App> App::boot(BootConfig config, std::string& error) {
    error.clear();
    // A new launch: every static field at its start value.
    engine::Registry::instance().resetStatics();
    std::string assets = config.assetDir.empty() ? findAssetFolder() : config.assetDir;
    auto world = std::make_unique<engine::World>(std::move(config.services));
    world->setPhysics(engine::makePhysics(*world));
    std::unique_ptr<App> app(new App(std::move(world), std::move(assets)));
    engine::World& w = app->world();
    if (!w.assets().loadFolder(app->assetDir_, w.log())) {
        error = app->assetDir_ + ": the asset folder cannot be used";
        return app;
    }
    error = openStart(w, config.start, app->assetDir_ + "/scenes/build.json");
    if (error.empty()) app->runs_.observe(w);
    return app;
}

void App::step(const engine::InputFrame& input, double seconds) {
    // Between frames, as a click on the button would come.
    if (input.wasPressed(engine::Action::Back) && world_->hasScene()) pressBack(world_->scene());
    engine::applyCameraInput(world_->cameraRig(), input.wasPressed(engine::Action::Camera), input.lookX,
                             input.lookY);
    if (input.wasPressed(engine::Action::Reset)) recovery_.reset(*world_);
    world_->input().next() = input;
    world_->frame(seconds);
    recovery_.watch(*world_);
    runs_.observe(*world_);
    const StationHold& hold = hold_.observe(*world_);
    sounds_.update(cues_.read(*world_, input, runs_.run(), hold), seconds);
    lamps_.update(*world_, input, sounds_, routeSignals_, seconds);
}

}  // namespace game
