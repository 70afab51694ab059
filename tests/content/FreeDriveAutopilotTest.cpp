// Each free-drive level played from the level list to its completion panel,
// the autopilot at the wheel in real physics, as a player would drive it.
#include <gtest/gtest.h>

#include <string>

#include "ContentWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "tools/Autopilot.h"

using content_testing::ContentWorld;

namespace {

class FreeDriveAutopilot : public ::testing::TestWithParam<int> {};

TEST_P(FreeDriveAutopilot, PlaysFromTheLevelListToTheCompletionPanel) {
    const int level = GetParam();
    const std::string root = "Levels/Level " + std::to_string(level);
    ContentWorld w;
    w.world().setPhysics(engine::makePhysics(w.world()));
    // The level is the first one not yet finished, so finishing it opens the next.
    w.prefs().setInt("unlockstatus", level - 1);
    ASSERT_TRUE(w.world().loadNow("LevelList"));
    w.step(2);
    const std::string button = "Level List/Level " + std::to_string(level);
    ASSERT_FALSE(w.at(button + "/Lock").activeSelf()) << "level " << level << " is still locked";
    ASSERT_TRUE(w.press(button));
    w.advance(3.5);
    ASSERT_EQ(w.world().scene().name(), "First");
    ASSERT_TRUE(w.activeAt(root));

    tools::Autopilot pilot(w.world());
    double t = 0.0;
    while (t < 300.0 && !w.activeAt(root + "/Level Complete") && !w.activeAt("Level Failed") &&
           !w.activeAt("Time Over")) {
        pilot.drive(w.world().input().next());
        w.step(1);
        t += testing_support::TestWorld::kFrame;
    }
    ASSERT_TRUE(w.activeAt(root + "/Level Complete"))
        << "after " << t << " s, failed: " << w.activeAt("Level Failed")
        << ", time over: " << w.activeAt("Time Over");
    EXPECT_EQ(w.prefs().getInt("unlockstatus"), level);
    int taken = 0;
    for (engine::SceneObject* c : w.at(root + "/Coins").children()) taken += c->activeSelf() ? 0 : 1;
    EXPECT_GT(taken, 0) << "the route runs over the coins";
    EXPECT_EQ(w.prefs().getInt("TotalCoins"), 10 * taken);
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Levels, FreeDriveAutopilot, ::testing::Range(1, 13),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
