// Replays of the real game: bus levels driven by the autopilot, recorded and
// played again from their files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/FilePreferences.h"
#include "game/App.h"
#include "game/GameServices.h"
#include "game/Replay.h"
#include "game/ReplayPlayback.h"
#include "support/TempFolder.h"
#include "tools/Autopilot.h"
#include "tools/StateDump.h"

namespace {

using game::Replay;

// The real game: a bus level driven by the autopilot, recorded, written,
// read and played again from a fresh launch.
class ReplayRun : public testing_support::TempFolderTest {
  protected:
    std::unique_ptr<game::App> boot(int level) {
        game::BootConfig boot;
        boot.services =
            game::makeGameServices(game::findAssetFolder(), engine::DevLog::Echo::Problems, folder.string());
        boot.start.busLevel = level;
        std::string error;
        auto app = game::App::boot(std::move(boot), error);
        EXPECT_EQ(error, "");
        return app;
    }
    std::vector<std::uint64_t> drive(game::App& app, int frames, bool hash = true) {
        std::vector<std::uint64_t> hashes;
        tools::Autopilot pilot(app.world());
        engine::InputFrame input;
        for (int i = 0; i < frames && !app.run().ended(); ++i) {
            pilot.drive(input);
            app.step(input, 1.0 / 60.0);
            // A digest under the sanitizers costs many frames: every 20th frame, the last one of 300 among
            // them.
            if (hash && (i + 1) % 20 == 0) hashes.push_back(tools::stateHash(app.world()));
        }
        return hashes;
    }
    std::vector<std::uint64_t> playBack(Replay replay, std::unique_ptr<game::ReplayPlayback>& playback,
                                        bool hash = true) {
        std::string error;
        playback = game::ReplayPlayback::start(
            std::move(replay),
            game::makeGameServices(game::findAssetFolder(), engine::DevLog::Echo::Problems, folder.string()),
            game::findAssetFolder(), error);
        EXPECT_EQ(error, "");
        std::vector<std::uint64_t> hashes;
        while (playback && !playback->finished()) {
            const std::size_t i = playback->played();
            playback->step();
            if (hash && (i + 1) % 20 == 0) hashes.push_back(tools::stateHash(playback->app().world()));
        }
        return hashes;
    }
    std::string prefsFile() {
        std::ifstream in(folder / "prefs.json", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ReplayRun, APlayedAgainRunGoesThroughTheSameStates) {
    std::vector<std::uint64_t> recorded;
    Replay replay;
    {
        auto app = boot(2);
        recorded = drive(*app, 300);
        replay = app->recorder().replay();
        EXPECT_TRUE(app->recorder().recording());
    }
    ASSERT_EQ(replay.frames.size(), 300u);
    std::string why;
    ASSERT_TRUE(game::saveReplay(folder / "run.replay", replay, why)) << why;
    Replay read;
    ASSERT_TRUE(game::loadReplay(folder / "run.replay", replay.contentVersion, read, why)) << why;
    std::unique_ptr<game::ReplayPlayback> playback;
    EXPECT_EQ(playBack(read, playback), recorded);
}

TEST_F(ReplayRun, AReplayNeverTouchesTheSavedProgress) {
    Replay replay;
    {
        auto app = boot(1);
        app->keepReplaysIn(folder);
        // Until the completion panel: the run unlocks the next level and saves it.
        drive(*app, 60 * 900, false);
        ASSERT_EQ(app->run().outcome, game::RunOutcome::Completed);
        ASSERT_FALSE(app->recorder().recording());
        replay = app->recorder().replay();
    }
    // The finished run was kept in the data folder as it ended.
    Replay kept;
    std::string why;
    ASSERT_TRUE(
        game::loadReplay(game::replayFile(folder, game::RunMode::Bus, 1), replay.contentVersion, kept, why))
        << why;
    EXPECT_EQ(kept, replay);
    // The run unlocked level 2 and saved it; the player's progress is then taken back a level.
    {
        engine::DevLog log;
        engine::FilePreferences prefs(folder, log);
        EXPECT_EQ(prefs.getInt("UnLockedLevelsCity"), 2);
        EXPECT_EQ(replay.prefs.count("UnLockedLevelsCity"), 0u);
        prefs.setInt("UnLockedLevelsCity", 0);
        prefs.setInt("TotalCoins", 5);
    }
    const std::string before = prefsFile();
    std::unique_ptr<game::ReplayPlayback> playback;
    playBack(replay, playback, false);
    ASSERT_TRUE(playback);
    EXPECT_EQ(playback->app().run().outcome, game::RunOutcome::Completed);
    // The run saved its progress, but into the replay's own copy.
    EXPECT_EQ(playback->app().world().prefs().getInt("UnLockedLevelsCity"), 2);
    playback.reset();
    EXPECT_EQ(prefsFile(), before);
}

}  // namespace
