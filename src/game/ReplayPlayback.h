#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "game/App.h"
#include "game/Replay.h"

namespace game {

// A run played again from its replay: a launch straight into the run's level
// with its static fields and a copy of its saved values in memory, so that
// nothing the replay does reaches the player's progress; then the recorded
// frames and clicks, one frame at a time.
class ReplayPlayback {
  public:
    // The services are the caller's but for the preferences, which are the
    // replay's own. nullptr, with the reason in `error`, when the run cannot start.
    static std::unique_ptr<ReplayPlayback> start(Replay replay, engine::Services services,
                                                 const std::string& assetDir, std::string& error);

    App& app() { return *app_; }
    const Replay& replay() const { return replay_; }
    // Recorded frames played so far.
    std::size_t played() const { return next_; }
    bool finished() const { return next_ >= replay_.frames.size(); }
    // The next recorded frame; `view` holds the watcher's camera controls.
    void step(const engine::InputFrame& view = {});

  private:
    ReplayPlayback(Replay replay, std::unique_ptr<App> app);

    Replay replay_;
    std::unique_ptr<App> app_;
    std::size_t next_ = 0;
    std::size_t nextClick_ = 0;
};

}  // namespace game
