// A bus level played from the menu's level button to its completion panel,
// driven by the autopilot in real physics, as a player would drive it.
#include <gtest/gtest.h>

#include <sstream>

#include "ContentWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tools/Autopilot.h"
#include "flow/GamePlayManager.h"

using content_testing::ContentWorld;

namespace {

int secondsShown(const std::string& clock) {
    return std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2));
}

// Each level's clock, from the level clock's table.
const int kSeconds[] = {190, 200, 250, 250, 250, 250, 310, 340, 340, 370,
                        400, 520, 650, 680, 210, 210, 240, 270, 330, 330};

class AutopilotLevel : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotLevel, PlaysFromTheMenusLevelButtonToTheCompletionPanel) {
    const int level = GetParam();
    const bool city = level <= 10;
    ContentWorld w;
    w.world().setPhysics(engine::makePhysics(w.world()));
    // The level is the highest one open in its set, so completing it opens the next.
    if (level > 1) {
        w.prefs().setInt("UnLockedLevelsCity", city ? level : 11);
        w.prefs().setInt("UnLockedLevelsOffroad", city ? 11 : level);
    }
    ASSERT_TRUE(w.world().loadIndexNow(0));
    w.advance(2.5);
    ASSERT_TRUE(w.press("Main/Privacy Consent/Accept"));
    w.step(1);
    ASSERT_TRUE(w.press("Main/Main Menu/Bus Route"));
    w.step(1);
    ASSERT_TRUE(w.press("Main/Bus Select/Select"));
    w.step(1);
    ASSERT_TRUE(w.press(city ? "Main/Mode Selection/City" : "Main/Mode Selection/Off-road"));
    w.step(1);
    ASSERT_TRUE(w.press(std::string(city ? "Main/City Routes/Level " : "Main/Off-road Routes/Level ") +
                        std::to_string(level)));
    w.advance(0.5);
    ASSERT_EQ(w.world().scene().name(), "GamePlay_kestrow");

    tools::Autopilot pilot(w.world());
    std::ostringstream events;
    bool held = false;
    double t = 0.0;
    const double limit = kSeconds[level - 1] + 20.0;
    while (t < limit && !w.activeAt("Gameplay UI/Level Complete") && !w.activeAt("Gameplay UI/Time Up") &&
           !w.activeAt("Gameplay UI/Level Failed")) {
        pilot.drive();
        w.step(1);
        t += testing_support::TestWorld::kFrame;
        engine::SceneObject* bus = w.world().scene().findWithTag("Player");
        const bool now = bus && bus->getComponent<engine::Rigidbody>()->isKinematic();
        if (now != held) events << t << " s: " << (now ? "held" : "released") << "\n";
        held = now;
    }
    SCOPED_TRACE(events.str());
    ASSERT_TRUE(w.activeAt("Gameplay UI/Level Complete")) << "after " << t << " s";
    const std::string clock = w.at("Gameplay UI/HUD/Clock/Time").getComponent<engine::Text>()->text;
    EXPECT_GE(secondsShown(clock), kSeconds[level - 1] / 4) << "completed with " << clock << " left";
    EXPECT_EQ(w.prefs().getInt("UnLockedLevelsCity"), city ? level + 1 : 11);
    EXPECT_EQ(w.prefs().getInt("UnLockedLevelsOffroad"), city ? 11 : level + 1);
    EXPECT_EQ(w.problems(), std::vector<std::string>{});

    // Next goes back to the list of the set just played, where the next level is now open.
    ASSERT_TRUE(w.press("Gameplay UI/Level Complete/Next"));
    w.step(1);
    ASSERT_EQ(w.world().scene().name(), "MainMenu_kestrow");
    w.advance(2.5);
    const std::string list = city ? "Main/City Routes" : "Main/Off-road Routes";
    EXPECT_TRUE(w.activeAt(list));
    if (level != 10 && level != 20) {
        EXPECT_TRUE(
            w.at(list + "/Level " + std::to_string(level + 1)).getComponent<engine::Button>()->interactable);
    }
}

INSTANTIATE_TEST_SUITE_P(BusLevels, AutopilotLevel, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
