// The files a run leaves in the data folder (its replay, the level's best as a
// ghost, a damaged ghost put aside) are written only by the copy of the game
// that holds the folder, as only that copy saves progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/services/DevLog.h"
#include "engine/services/FilePreferences.h"
#include "game/App.h"
#include "game/GameServices.h"
#include "game/Ghost.h"
#include "game/Replay.h"
#include "support/TempFolder.h"

namespace {

// A set, because the order in which a directory is listed is unspecified. Throws if the folder
// does not exist.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

// Both passes play the same run; they differ only in whether other preferences already have the
// folder open.
TEST(KeptRuns, OnlyTheCopyThatHoldsTheDataFolderWritesItsRunsThere) {
    for (const bool secondCopy : {false, true}) {
        SCOPED_TRACE(secondCopy ? "a second copy" : "the copy that holds the folder");
        testing_support::TempFolder temp;
        const std::filesystem::path folder = temp / "busgame";
        engine::DevLog otherLog;
        std::optional<engine::FilePreferences> other;
        // Opened before the game's own services so that it gets the folder first, and kept until
        // the end of the pass. The log is declared earlier and so is destroyed after it.
        if (secondCopy) other.emplace(folder, otherLog);
        const std::filesystem::path ghost = game::ghostFile(folder, 2);
        // Has to be on disk before the game starts, so that the run finds a damaged ghost for the
        // level it plays.
        testing_support::writeText(ghost, "BUSGHOST damaged");

        game::BootConfig boot;
        boot.assetDir = BUSGAME_ASSET_DIR;
        boot.services =
            game::makeGameServices(boot.assetDir, engine::DevLog::Echo::Problems, folder.string());
        boot.start.freeLevel = 2;
        std::string error;
        const auto app = game::App::boot(std::move(boot), error);
        ASSERT_EQ(error, "");
        app->keepReplaysIn(folder);
        for (int i = 0; i < 10; ++i) app->step({}, 1.0 / 60.0);
        // Switching this object on finishes the level without driving to its end. The result of
        // find is used directly, so the path must match the scene.
        app->world().scene().find("Levels/Level 2/Level Complete")->setActive(true);
        // The outcome is read only after further steps, which give the game time to act on the
        // object.
        for (int i = 0; i < 2; ++i) app->step({}, 1.0 / 60.0);
        ASSERT_EQ(app->run().outcome, game::RunOutcome::Completed);

        const std::filesystem::path replay = game::replayFile(folder, game::RunMode::FreeDrive, 2);
        if (secondCopy) {
            // The second copy adds no replay and leaves the damaged ghost in place, byte for byte.
            EXPECT_EQ(namesIn(ghost.parent_path()), std::set<std::string>{"free-2.ghost"});
            EXPECT_EQ(testing_support::readText(ghost), "BUSGHOST damaged");
        } else {
            EXPECT_EQ(namesIn(ghost.parent_path()),
                      (std::set<std::string>{"free-2.replay", "free-2.ghost", "free-2.ghost.damaged-1"}));
            EXPECT_EQ(testing_support::readText(ghost.string() + ".damaged-1"), "BUSGHOST damaged");
            game::GhostTrack best;
            std::string why;
            // The damaged bytes moved to the numbered name, so the file at the original path must
            // now be a ghost that loads.
            EXPECT_TRUE(game::loadGhost(ghost, best, why)) << why;
            game::Replay kept;
            EXPECT_TRUE(game::loadReplay(replay, app->contentVersion(), kept, why)) << why;
            // Compared with the recorder's replay in memory, so a file that loads but holds
            // another run fails too.
            EXPECT_EQ(kept, app->recorder().replay());
        }
    }
}

}  // namespace
