#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/services/Input.h"
#include "game/Replay.h"
#include "game/RunRecord.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

// Keeps the inputs of the run in play: it begins with the run's scene, takes
// every frame and button click until the run ends (or its scene goes), and
// hands the finished replay on.
class ReplayRecorder {
  public:
    using Listener = std::function<void(const Replay&)>;

    explicit ReplayRecorder(std::uint64_t contentVersion = 0) : contentVersion_(contentVersion) {}

    // Before each frame: its controls and wall time.
    void frame(const engine::InputFrame& input, double seconds);
    // A button of the scene clicked between frames.
    void click(const engine::SceneObject& button);
    // After launch and after every frame, once the run tracker has seen it.
    void observe(engine::World& world, const RunRecord& run);

    bool recording() const { return recording_; }
    // The run being recorded, or the last one.
    const Replay& replay() const { return replay_; }
    // Told once per run, with its whole replay, when it ends or its scene goes.
    void onFinished(Listener listener) { listener_ = std::move(listener); }

  private:
    void begin(engine::World& world, const RunRecord& run);
    void finish();

    std::uint64_t contentVersion_;
    bool recording_ = false;
    std::uint64_t scene_ = 0;  // World::scenesStarted() of the run's scene
    Replay replay_;
    Listener listener_;
};

// "Canvas/Panel/Replay": the object's path of names from its root.
std::string objectPath(const engine::SceneObject& object);

}  // namespace game
