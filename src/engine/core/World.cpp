/*
 * Runs the game frame by frame and swaps scenes between frames. Each frame goes from input through
 * clocks, fixed physics steps, queued starts, updates, due sequences and late updates to the
 * camera, and carries out a requested load last, so a scene is not replaced by a request while its
 * components are being called. Component hooks run through guarded(), which turns a standard
 * exception into a log line. Loads by name and by index meet in replaceScene(), which hands a
 * fully built scene to setScene().
 */
#include "engine/core/World.h"

#include <cmath>

#include <nlohmann/json.hpp>
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {
// Opens nothing: the default for tests and headless runs.
class NoBrowser : public Browser {
  public:
    bool open(std::string_view) override { return false; }
};

}  // namespace

// The accessors dereference these four services without a test, so each gets a default here. Ads
// get none: ads() may return nullptr, and its callers must test for that.
World::World(Services services) : services_(std::move(services)) {
    if (!services_.prefs) services_.prefs = std::make_unique<MemoryPreferences>();
    if (!services_.log) services_.log = std::make_unique<DevLog>();
    if (!services_.browser) services_.browser = std::make_unique<NoBrowser>();
    if (!services_.sound) services_.sound = std::make_unique<SoundOutput>();
}

// Shutdown hooks run first, while the scheduler and services still exist. The scheduler is emptied
// before the scene goes because its entries hold plain component pointers. The commit comes last,
// so that preferences written by those hooks are saved too.
World::~World() {
    if (scene_) scene_->shutDown();
    scheduler_.clear();
    scene_.reset();
    services_.prefs->commit();
}

std::int64_t World::toNs(double seconds) {
    // The negated test also catches NaN, which fails every comparison. So 1.5 gives 1'500'000'000,
    // and -2 or NaN gives 0.
    if (!(seconds > 0.0)) return 0;
    return static_cast<std::int64_t>(std::llround(seconds * 1e9));
}

AdService* World::ads() const {
    return services_.ads && services_.ads->available() ? services_.ads.get() : nullptr;
}

void World::setPhysics(std::unique_ptr<PhysicsSystem> physics) {
    physics_ = std::move(physics);
}

void World::setListenerVolume(float volume) {
    // Clamps to 0..1: 1.7 becomes 1. For NaN, fmax returns its other argument, so the volume
    // becomes 0.
    listenerVolume_ = std::fmin(1.0f, std::fmax(0.0f, volume));
    services_.sound->listenerChanged(listenerVolume_, listenerPaused_);
}

void World::setListenerPause(bool paused) {
    listenerPaused_ = paused;
    services_.sound->listenerChanged(listenerVolume_, listenerPaused_);
}

void World::reportFailure(const Component& c, std::string_view what, std::string_view why) {
    std::string line = c.className();
    line.append(".").append(what).append(" on '");
    line.append(c.object().path()).append("' failed: ").append(why);
    log().error(line);
}

// A component queued twice before the pass is still started once: runStarts() skips the second
// entry because started_ is set by then.
void World::queueStart(Component& c) {
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
}

void World::runStarts() {
    // Starts may activate more objects; those start in this same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        // The pointer is copied and the loop goes by index, because onStart may append to the
        // vector and move its storage.
        Component* c = pendingStarts_[i];
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so an onStart that throws is not tried again and the component
        // still gets its updates.
        c->started_ = true;
        guarded(*c, "onStart", [&] { c->onStart(); });
    }
    pendingStarts_.clear();
}

void World::frame(double realSeconds) {
    // The writes of one frame are saved together, whichever way the frame ends.
    const SaveTogether save(*this);
    ++frameCount_;
    // 1. Input, and the sequences that waited for this frame.
    input_.beginFrame();
    scheduler_.beginFrame();

    // A stall of 2 s counts as 0.1 s, and a negative time as 0.
    const double real = std::fmin(std::fmax(realSeconds, 0.0), kMaxFrameSeconds);
    if (services_.ads) services_.ads->tick(real);
    services_.browser->tick();

    // 2. Frame time.
    realClock_.advance(real);
    // A time scale of 0 stops scaled time, and with it the timed waits, while the real clock runs
    // on.
    const double scaled = real * static_cast<double>(timeScale_);
    const std::int64_t dtNs = scaledClock_.advance(scaled);
    deltaTime_ = static_cast<float>(scaled);

    // 3. Physics in fixed steps of scaled time.
    if (physics_) {
        // At scale 1 the longest frame, 100'000'000 ns, holds five whole steps of 16'666'667 ns.
        // The cap of eight matters for larger time scales.
        const int steps = physicsSteps_.advance(dtNs, kMaxStepsPerFrame);
        for (int i = 0; i < steps; ++i)
            physics_->fixedStep(static_cast<double>(kFixedStepNs) * 1e-9, input_.current());
    }
    if (!scene_) return;

    // 4. Starts.
    runStarts();

    // 5. Per-frame calls, in scene order. Components added meanwhile wait for their start.
    auto runPhase = [&](FramePhase phase, const std::vector<Component*>& list, const char* what, auto call) {
        const PhaseTimer timer(profile_, phase);
        // The count is fixed before the first call, so components appended during the phase are
        // left for a later frame.
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            // Tested just before each call, so a component disabled by an earlier one in the same
            // phase is skipped.
            if (c->started_ && c->isActiveAndEnabled()) guarded(*c, what, [&] { call(c); });
        }
    };
    runPhase(FramePhase::Behaviours, scene_->updaters(static_cast<int>(UpdatePhase::Behaviour)), "update",
             [](Component* c) { c->update(); });

    // 6. Engine movers, then sequences and delayed calls that are due.
    runPhase(FramePhase::Movers, scene_->updaters(static_cast<int>(UpdatePhase::Engine)), "update",
             [](Component* c) { c->update(); });
    {
        const PhaseTimer timer(profile_, FramePhase::Sequences);
        scheduler_.runDue(timeNs(), *this);
    }

    // 7. After-frame calls.
    runPhase(FramePhase::LateUpdate, scene_->lateUpdaters(), "lateUpdate",
             [](Component* c) { c->lateUpdate(); });
    cameraRig_.update();

    // 8. A requested load.
    if (pendingLoad_) {
        // Taken out of the slot before loading, so a request made by the new scene's own hooks is
        // kept for the next frame instead of being wiped.
        const LoadRequest request = std::move(*pendingLoad_);
        pendingLoad_.reset();
        performLoad(request);
    }
}

void World::requestLoad(std::string name) {
    pendingLoad_ = std::move(name);
}
void World::requestLoad(int buildIndex) {
    pendingLoad_ = buildIndex;
}

// Gives -1 without a scene, and also for a scene made with the default build index.
int World::loadedSceneIndex() const {
    return scene_ ? scene_->buildIndex() : -1;
}

void World::performLoad(const LoadRequest& request) {
    if (const auto* name = std::get_if<std::string>(&request))
        loadNow(*name);
    else
        loadIndexNow(std::get<int>(request));
}

bool World::loadNow(std::string_view nameOrAlias) {
    const BuildEntry* e = buildList_.byName(nameOrAlias);
    if (!e) {
        log().error("scene load: no scene named \"" + std::string(nameOrAlias) + "\" in the build list");
        return false;
    }
    return replaceScene(*e);
}

bool World::loadIndexNow(int buildIndex) {
    const BuildEntry* e = buildList_.byIndex(buildIndex);
    if (!e) {
        log().error("scene load: no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return replaceScene(*e);
}

bool World::replaceScene(const BuildEntry& entry) {
    // The new scene is built dormant first, so a broken file keeps the old one running.
    auto next = std::make_unique<Scene>(*this, entry.name, entry.index);
    // An entry with a build function is filled by code and reads no file.
    if (entry.build) {
        entry.build(*next);
    } else {
        std::string error;
        const std::string path = buildList_.sceneFolder() + "/" + entry.file;
        const nlohmann::json* root = parsedScene(path, error);
        if (!root || !SceneLoader::loadParsed(*root, path, *next, error)) {
            log().error("scene load of \"" + entry.name + "\" failed, keeping the current scene: " + error);
            return false;
        }
    }
    setScene(std::move(next));
    return true;
}

const nlohmann::json* World::parsedScene(const std::string& path, std::string& error) {
    // A cached file is not read again, so a change on disk shows only in a new run. The returned
    // pointer stays good when the map grows, since each document has its own allocation.
    if (const auto it = parsedScenes_.find(path); it != parsedScenes_.end()) return it->second.get();
    // A file that cannot be parsed is not kept: it is read again, and reported, each time.
    auto parsed = std::make_shared<nlohmann::json>();
    if (!SceneLoader::parseFile(path, *parsed, error)) return nullptr;
    return parsedScenes_.emplace(path, std::move(parsed)).first->second.get();
}

// Expects a non-null scene. The old one is told to shut down, then everything that points into it
// is dropped, and only then is it freed.
void World::setScene(std::unique_ptr<Scene> scene) {
    if (scene_) {
        scene_->shutDown();
        scheduler_.clear();
        pendingStarts_.clear();
        scene_.reset();
    }
    scene_ = std::move(scene);
    ++scenesStarted_;
    // Every component preloads before goLive() activates the first object. scene_ is already set,
    // so hooks that ask the world for its scene get the new one.
    for (const auto& o : scene_->objects())
        for (const auto& c : o->components()) c->preload();
    scene_->goLive();
}

}  // namespace engine
