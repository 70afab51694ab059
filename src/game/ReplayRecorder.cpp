/*
 * Collects a run's starting state, frames and clicks into one Replay. observe() drives it by
 * watching the world's count of started scenes: a new count closes any open recording and may
 * begin another, and a run that has ended closes it too. Frames and clicks that arrive between
 * runs are dropped.
 */
#include "game/ReplayRecorder.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/services/Preferences.h"

namespace game {

std::string objectPath(const engine::SceneObject& object) {
    std::string path = object.name();
    for (const engine::SceneObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

void ReplayRecorder::frame(const engine::InputFrame& input, double seconds) {
    if (recording_) replay_.frames.push_back({input, seconds});
}

void ReplayRecorder::click(const engine::SceneObject& button) {
    // The stamp is the index of the frame still to come: after 120 recorded frames it is 120, so
    // playback presses the button before that frame.
    if (recording_)
        replay_.clicks.push_back({static_cast<std::uint32_t>(replay_.frames.size()), objectPath(button)});
}

void ReplayRecorder::observe(engine::World& world, const RunRecord& run) {
    if (world.scenesStarted() != scene_) {
        // The frame that asked for the load belongs to the run it ended.
        if (recording_) finish();
        scene_ = world.scenesStarted();
        if (run.mode != RunMode::None && !run.ended()) begin(world, run);
        return;
    }
    if (recording_ && run.ended()) finish();
}

void ReplayRecorder::begin(engine::World& world, const RunRecord& run) {
    replay_ = Replay{};
    replay_.contentVersion = contentVersion_;
    replay_.mode = run.mode;
    replay_.level = run.level;
    replay_.vehicle = run.vehicle;
    replay_.prefs = world.prefs().all();
    for (const auto& c : engine::Registry::instance().classes())
        for (const engine::StaticInfo& st : c->statics)
            replay_.statics[c->name + "." + st.name] = st.get().dump();
    recording_ = true;
}

void ReplayRecorder::finish() {
    // Recording stops before the listener is called, so input arriving from inside it is not
    // added. The listener gets a reference that the next begin() overwrites, so it must copy what
    // it wants to keep.
    recording_ = false;
    if (listener_) listener_(replay_);
}

}  // namespace game
