// The free-drive levels played from their scene to the completion panel, and
// on through its Next button: every level leads to the one after it, none is
// skipped or played twice, and the saved progress names the level finished.
#include <gtest/gtest.h>

#include "ContentWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Triggers.h"
#include "freedrive/levelmanagar1.h"
#include "menus/LevelSelection.h"

using content_testing::ContentWorld;
using engine::BoxCollider;
using engine::TriggerEvent;

namespace {

constexpr double kFrame = 0.1;

// Stands in for driving into a zone: the event goes out in both orders, so a handler on either
// side can respond. No Exit follows.
void cross(BoxCollider& zone, BoxCollider& vehicle) {
    dispatchTrigger(TriggerEvent::Enter, zone, vehicle);
    dispatchTrigger(TriggerEvent::Enter, vehicle, zone);
}

std::string levelPath(int level) {
    return "Levels/Level " + std::to_string(level);
}

class FreeDriveLevel : public ::testing::TestWithParam<int> {};

TEST_P(FreeDriveLevel, FinishesAndLeadsToTheNextLevel) {
    const int level = GetParam();
    ContentWorld w;
    // This static outlives each world and selects the level the scene shows, so it is set before
    // loading.
    game::LevelSelection::levelnumber = level;
    ASSERT_TRUE(w.world().loadNow("First"));
    w.step(1);
    engine::SceneObject* vehicle = w.world().scene().findWithTag("Player");
    ASSERT_NE(vehicle, nullptr);
    BoxCollider& body = *vehicle->getComponent<BoxCollider>();
    ASSERT_TRUE(w.activeAt(levelPath(level)));

    // Every gate in route order, then the finish line.
    int gates = 0;
    // Gates are looked up by number until one is missing, so each level may have its own count.
    // With five gates, "Gate 6" is not found and gates stays 5; a gap in the numbering would end
    // the walk early.
    while (true) {
        engine::SceneObject* gate =
            w.world().scene().find(levelPath(level) + "/Gate " + std::to_string(gates + 1));
        if (!gate) break;
        ASSERT_TRUE(gate->activeInHierarchy())
            << "gate " << gates + 1 << " is not showing when its turn comes";
        cross(*gate->getComponent<BoxCollider>(), body);
        // The step lets the crossing take effect before the next gate is checked for being active.
        w.step(1, kFrame);
        ++gates;
    }
    EXPECT_GE(gates, 3);
    EXPECT_EQ(w.at("HUD/Gates/Passed").getComponent<engine::Text>()->text, std::to_string(gates));
    int coins = 0;
    for (engine::SceneObject* c : w.at(levelPath(level) + "/Coins").children()) {
        cross(*c->getComponent<BoxCollider>(), body);
        ++coins;
    }
    EXPECT_GE(coins, 20);
    // Each coin adds 10 to a total that starts at 0, so 25 coins must give exactly 250.
    EXPECT_EQ(w.prefs().getInt("TotalCoins"), 10 * coins);

    cross(*w.at(levelPath(level) + "/Finish Line").getComponent<BoxCollider>(), body);
    // At 0.1 s a frame this is about 180 steps, room for what runs between the finish line and the
    // panel.
    w.advance(18.0, kFrame);
    EXPECT_TRUE(w.activeAt(levelPath(level) + "/Level Complete"));
    EXPECT_EQ(w.prefs().getInt("unlockstatus"), level);
    EXPECT_EQ(w.problems(), std::vector<std::string>{});

    // find() gives null for a missing object where at() would throw, and the last level is
    // expected to have no Next button.
    engine::SceneObject* next = w.world().scene().find(levelPath(level) + "/Level Complete/Next");
    if (level == 12) {
        EXPECT_EQ(next, nullptr) << "the last level has no level after it";
        return;
    }
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(w.press(levelPath(level) + "/Level Complete/Next"));
    w.advance(5.0, kFrame);
    EXPECT_EQ(w.world().scene().name(), "First");
    // The scene is "First" before and after the press, so its name alone proves little. After
    // level 4, the number must be 5, with Level 5 active and Level 4 present but switched off.
    EXPECT_EQ(game::LevelSelection::levelnumber, level + 1);
    EXPECT_TRUE(w.activeAt(levelPath(level + 1))) << "Next from level " << level;
    EXPECT_FALSE(w.world().scene().find(levelPath(level))->activeSelf());
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
}

// The upper end of Range is excluded, so this runs levels 1 to 12, matching the last-level case
// above.
INSTANTIATE_TEST_SUITE_P(Levels, FreeDriveLevel, ::testing::Range(1, 13));

// A failure zone and the countdown both end the run on their panels, whose
// buttons restore the time scale.
TEST(FreeDrivePanels, FailureZoneAndTimeOver) {
    ContentWorld w;
    game::LevelSelection::levelnumber = 2;
    ASSERT_TRUE(w.world().loadNow("First"));
    w.step(1);
    BoxCollider& body = *w.world().scene().findWithTag("Player")->getComponent<BoxCollider>();
    engine::SceneObject& zones = w.at(levelPath(2) + "/Failure Zones");
    ASSERT_GT(zones.childCount(), 0);
    cross(*zones.child(0)->getComponent<BoxCollider>(), body);
    w.advance(2.5, kFrame);
    EXPECT_TRUE(w.activeAt("Level Failed"));

    // The failure panel is left open while the clock runs on, so the countdown must still expire
    // after a failed run.
    w.advance(400.0, 0.1);
    EXPECT_TRUE(w.activeAt("Time Over"));
    EXPECT_EQ(w.world().timeScale(), 0.0f);
    // Retry has to respond while the time scale is 0, then bring back level 2 with time running.
    ASSERT_TRUE(w.press("Time Over/Retry"));
    w.step(2, kFrame);
    EXPECT_EQ(w.world().timeScale(), 1.0f);
    EXPECT_TRUE(w.activeAt(levelPath(2)));
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
}

}  // namespace
