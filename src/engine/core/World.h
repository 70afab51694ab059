#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/audio/SoundOutput.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/FrameClock.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Math.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Assets.h"
#include "engine/scene/BuildList.h"
#include "engine/services/AdService.h"
#include "engine/services/Browser.h"
#include "engine/services/DevLog.h"
#include "engine/services/Input.h"
#include "engine/services/Preferences.h"

namespace engine {

class Component;
class Scene;
class SceneObject;

// Two solid things that came into contact in a fixed step: `body` is the
// object of a moving body, `other` the object of what it met (the other body,
// or the static box's own object).
struct SolidContact {
    SceneObject* body = nullptr;
    SceneObject* other = nullptr;
    // How fast they closed on each other along the contact's normal, m/s.
    float speed = 0.0f;
};

// The physics layer, as the frame loop and the physics components see it.
class PhysicsSystem {
  public:
    virtual ~PhysicsSystem() = default;
    // One fixed step: push kinematic poses, simulate, pull dynamic poses, trigger pass.
    // The world hands down the input frame in play, which the player's vehicles
    // drive by: the physics never reaches back into the world for it.
    virtual void fixedStep(double seconds, const InputFrame& player) = 0;
    // A collider, body or vehicle became active and enabled / stopped being so.
    virtual void attach(Component& /*c*/) {}
    virtual void detach(Component& /*c*/) {}
    // Its settings changed at run time (kinematic flag, size).
    virtual void changed(Component& /*c*/) {}
    // A body the game put somewhere by hand starts from rest where it now stands.
    virtual void halt(Component& /*c*/) {}
    // How far a ball of `radius` gets from `from` towards `to` before it touches
    // the fixed world (static boxes and terrain; triggers and bodies never stop
    // it), as a fraction of the way: 1 when the way is clear.
    virtual float castSphere(const Vec3& /*from*/, const Vec3& /*to*/, float /*radius*/) const {
        return 1.0f;
    }
    // The contacts that began since the last call, oldest first. Only recent
    // ones are kept for a reader that comes late, and none that names an
    // object no longer taking part.
    virtual std::vector<SolidContact> takeContacts() { return {}; }
};

// Everything that outlives a scene: services, assets, the build list, time,
// listener settings, and the scheduler of the current scene's sequences.
// The log comes first: members go in reverse order, and every other service may
// still write to it while it closes (the preferences' last save at exit).
struct Services {
    std::unique_ptr<DevLog> log;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<Browser> browser;
    std::unique_ptr<AdService> ads;
    std::unique_ptr<SoundOutput> sound;
};

class World {
  public:
    static constexpr std::int64_t kFixedStepNs = 16'666'667;  // 1/60 s
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr double kMaxFrameSeconds = 0.1;

    explicit World(Services services = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame of `realSeconds` of wall time. The frame's writes to the
    // preferences are saved together at its end, unless a SaveTogether is open.
    void frame(double realSeconds);

    // Holds the frames' saves while it lives and saves once when it ends, so that
    // what a caller writes after a frame (the run's rating after the level's
    // unlock) reaches the disk in the same save.
    class SaveTogether {
      public:
        explicit SaveTogether(World& world) : world_(world) { ++world_.savesHeld_; }
        ~SaveTogether() {
            if (--world_.savesHeld_ == 0) world_.prefs().commit();
        }
        SaveTogether(const SaveTogether&) = delete;
        SaveTogether& operator=(const SaveTogether&) = delete;

      private:
        World& world_;
    };

    // Time.
    std::int64_t timeNs() const { return scaledClock_.ns(); }
    double time() const { return static_cast<double>(timeNs()) * 1e-9; }
    float deltaTime() const { return deltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    std::int64_t realTimeNs() const { return realClock_.ns(); }
    std::int64_t frameCount() const { return frameCount_; }
    static std::int64_t toNs(double seconds);

    // The listener: master volume 0 to 1 and pause of all sound.
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);
    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPause(bool paused);

    // Scenes.
    Scene& scene() const { return *scene_; }
    bool hasScene() const { return scene_ != nullptr; }
    // Requests take effect after the frame's work; the last request of a frame wins.
    void requestLoad(std::string name);
    void requestLoad(int buildIndex);
    bool loadPending() const { return pendingLoad_.has_value(); }
    // Loads now (launch, tests). False, with the reason logged, keeps the current scene.
    bool loadNow(std::string_view nameOrAlias);
    bool loadIndexNow(int buildIndex);
    // Installs a scene built in code and brings it to life.
    void setScene(std::unique_ptr<Scene> scene);
    int loadedSceneIndex() const;
    // Counts the scenes brought to life, so a tool can tell a reload from the
    // scene it knew, even when the new one reuses the old one's address.
    std::uint64_t scenesStarted() const { return scenesStarted_; }

    // Services and shared state.
    Preferences& prefs() const { return *services_.prefs; }
    DevLog& log() const { return *services_.log; }
    Browser& browser() const { return *services_.browser; }
    AdService* ads() const;
    SoundOutput& sound() const { return *services_.sound; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Assets& assets() { return assets_; }
    BuildList& buildList() { return buildList_; }
    Scheduler& scheduler() { return scheduler_; }
    PhysicsSystem* physics() const { return physics_.get(); }
    void setPhysics(std::unique_ptr<PhysicsSystem> physics);
    CameraRig& cameraRig() { return cameraRig_; }
    FrameProfile& profile() { return profile_; }

    // Calls a behaviour hook or operation; a failure is logged with class,
    // operation and object, and the frame goes on.
    template <class F>
    void guarded(const Component& c, std::string_view what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            reportFailure(c, what, e.what());
        }
    }
    void reportFailure(const Component& c, std::string_view what, std::string_view why);

    std::uint64_t nextOrder() { return ++order_; }
    void queueStart(Component& c);

  private:
    using LoadRequest = std::variant<std::string, int>;
    void runStarts();
    void performLoad(const LoadRequest& request);
    bool replaceScene(const BuildEntry& entry);
    // A scene file parsed once per run: restarts and menus going back and forth
    // read the same files again and again. nullptr, with the reason, when it cannot be read.
    const nlohmann::json* parsedScene(const std::string& path, std::string& error);

    Services services_;
    Assets assets_;
    BuildList buildList_;
    Scheduler scheduler_;
    Input input_;
    std::unique_ptr<PhysicsSystem> physics_;
    CameraRig cameraRig_{*this};
    FrameProfile profile_;
    std::unique_ptr<Scene> scene_;
    std::uint64_t scenesStarted_ = 0;
    std::optional<LoadRequest> pendingLoad_;
    std::vector<Component*> pendingStarts_;
    std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> parsedScenes_;

    RunningClock scaledClock_;
    RunningClock realClock_;
    FixedSteps physicsSteps_;
    std::int64_t frameCount_ = 0;
    float deltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    float listenerVolume_ = 1.0f;
    bool listenerPaused_ = false;
    std::uint64_t order_ = 0;
    int savesHeld_ = 0;
};

}  // namespace engine
