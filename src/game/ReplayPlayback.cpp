/*
 * Boots an App into the state a recorded run began from, then feeds it the recorded input. start()
 * swaps in the saved preferences, picks the level, and sets the static fields through a hook that
 * boot is given. It returns an object only if boot, the fields and the content version all pass.
 * After that each step() presses the clicks due before the next frame and then runs that frame,
 * with two cursors that only move forward.
 */
#include "game/ReplayPlayback.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Registry.h"
#include "engine/services/DevLog.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Widgets.h"

namespace game {

ReplayPlayback::ReplayPlayback(Replay replay, std::unique_ptr<App> app)
    : replay_(std::move(replay)), app_(std::move(app)) {}

std::unique_ptr<ReplayPlayback> ReplayPlayback::start(Replay replay, engine::Services services,
                                                      const std::string& assetDir, std::string& error) {
    // Success is judged below by this string being empty, so text left over from the caller would
    // look like a failed boot.
    error.clear();
    if (replay.mode != RunMode::Bus && replay.mode != RunMode::FreeDrive) {
        error = "the replay holds no level run";
        return nullptr;
    }
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    for (const auto& [key, value] : replay.prefs) prefs->setInt(key, value);
    services.prefs = std::move(prefs);

    BootConfig boot;
    boot.assetDir = assetDir;
    boot.services = std::move(services);
    if (replay.mode == RunMode::Bus) {
        boot.start.busLevel = replay.level;
        boot.start.bus = replay.vehicle;
    } else {
        boot.start.freeLevel = replay.level;
        boot.start.vehicle = replay.vehicle;
    }
    std::string badStatic;
    // The hook holds references to two locals, so it must run within App::boot(), before the
    // replay is moved into the result.
    boot.beforeStart = [&replay, &badStatic](engine::World&) {
        for (const auto& c : engine::Registry::instance().classes())
            for (const engine::StaticInfo& st : c->statics) {
                const auto it = replay.statics.find(c->name + "." + st.name);
                // A field the run did not know keeps its launch value.
                if (it == replay.statics.end()) continue;
                try {
                    st.set(nlohmann::json::parse(it->second));
                } catch (const std::exception& e) {
                    // Only the first bad field is reported. Catching here keeps a parse or type
                    // error from leaving through boot, and the remaining fields are still set.
                    if (badStatic.empty()) badStatic = it->first + ": " + e.what();
                }
            }
    };
    std::unique_ptr<App> app = App::boot(std::move(boot), error);
    if (error.empty() && !badStatic.empty()) error = "the replay's static field " + badStatic;
    // The app is touched only while error is empty, so a failed boot never reaches this call.
    if (error.empty() && app->contentVersion() != replay.contentVersion)
        error = "the replay was recorded with other game content";
    if (!error.empty()) return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<ReplayPlayback>(new ReplayPlayback(std::move(replay), std::move(app)));
}

void ReplayPlayback::step(const engine::InputFrame& view) {
    if (finished()) return;
    engine::World& world = app_->world();
    // A click stamped 120 is pressed when next_ is 120, after frames 0 to 119 have run and before
    // frame 120. Several clicks with one stamp go in their recorded order.
    for (; nextClick_ < replay_.clicks.size() && replay_.clicks[nextClick_].frame <= next_; ++nextClick_) {
        const std::string& path = replay_.clicks[nextClick_].button;
        engine::SceneObject* o = world.hasScene() ? world.scene().find(path) : nullptr;
        engine::Button* b = o ? o->getComponent<engine::Button>() : nullptr;
        if (b)
            app_->press(*b);
        else
            world.log().warning("replay: the run clicked " + path + ", which is not in the scene");
    }
    const Replay::Frame& f = replay_.frames[next_++];
    app_->step(f.input, f.seconds, view);
}

}  // namespace game
