// The best free-drive run kept as a ghost, through whole runs of the real game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/App.h"
#include "game/GameServices.h"
#include "game/Ghost.h"
#include "support/TempFolder.h"
#include "tools/Autopilot.h"
#include "tools/StateDump.h"

namespace {

using game::GhostTrack;

// The real game: a free-drive level driven to its end by the autopilot, twice
// into one data folder. The first run's path is kept as the level's best; the
// second, with a best to race, goes through the same states.
class GhostRun : public testing_support::TempFolderTest {
  protected:
    std::vector<std::uint64_t> drive(game::RunRecord& ended) {
        game::BootConfig boot;
        boot.services =
            game::makeGameServices(game::findAssetFolder(), engine::DevLog::Echo::Problems, folder.string());
        boot.start.freeLevel = 1;
        std::string error;
        auto app = game::App::boot(std::move(boot), error);
        EXPECT_EQ(error, "");
        app->keepReplaysIn(folder);
        std::vector<std::uint64_t> hashes;
        tools::Autopilot pilot(app->world());
        engine::InputFrame input;
        for (int i = 0; i < 60 * 600 && !app->run().ended(); ++i) {
            pilot.drive(input);
            app->step(input, 1.0 / 60.0);
            if ((i + 1) % 60 == 0) hashes.push_back(tools::stateHash(app->world()));
        }
        hashes.push_back(tools::stateHash(app->world()));
        ended = app->run();
        track = app->ghostTrack();
        return hashes;
    }
    GhostTrack track;
};

TEST_F(GhostRun, TheBestRunIsKeptAndTheGhostChangesNothing) {
    game::RunRecord first, second;
    const auto hashes = drive(first);
    ASSERT_EQ(first.outcome, game::RunOutcome::Completed);
    const auto file = game::ghostFile(folder, 1);
    GhostTrack kept;
    std::string why;
    ASSERT_TRUE(game::loadGhost(file, kept, why)) << why;
    EXPECT_EQ(kept, track);
    EXPECT_EQ(kept.clockSeconds, first.clockSeconds);
    // From the first second the level clock counted down, ten a second over the run, and the end's pose.
    EXPECT_NEAR(kept.poses.front().time, 1.0, 1e-6);
    const double length = kept.poses.back().time;
    EXPECT_GT(length, 5.0);
    EXPECT_NEAR(static_cast<double>(kept.poses.size()), (length - 1.0) * GhostTrack::kRate + 1.0, 2.0);
    for (std::size_t i = 1; i + 1 < kept.poses.size(); ++i)
        ASSERT_LT(kept.poses[i].time - kept.poses[i - 1].time, 1.0 / GhostTrack::kRate + 1.0 / 60.0 + 1e-6)
            << i;
    const std::string bytes = testing_support::readText(file);

    EXPECT_EQ(drive(second), hashes);
    // The same run again is a tie: the old best stays as it was.
    EXPECT_EQ(second.clockSeconds, first.clockSeconds);
    EXPECT_EQ(testing_support::readText(file), bytes);

    // A damaged best is put aside, named, and the next completed run takes its place.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "BUSGHOST garbage";
    EXPECT_EQ(drive(second), hashes);
    ASSERT_TRUE(game::loadGhost(file, kept, why)) << why;
    EXPECT_EQ(kept, track);
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        aside += e.path().filename().string().rfind("free-1.ghost.damaged", 0) == 0;
    EXPECT_EQ(aside, 1);
}

}  // namespace
