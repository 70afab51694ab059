// The menu screens as a player meets them on a first launch.
#include <gtest/gtest.h>

#include "ContentWorld.h"
#include "menus/MenuManager.h"
#include "menus/RotateBus.h"

using content_testing::ContentWorld;

namespace {

// Each press opens the screen that the next one needs, so a failed press ends the test at once
// through ASSERT, while EXPECT lets the walk go on after a wrong detail.
TEST(BusMenu, FirstLaunchToALevelButton) {
    ContentWorld w;
    ASSERT_TRUE(w.world().loadIndexNow(0));
    // Half a second falls while the loading screen is still up, and two more bring the time to 2.5
    // s, when it must be gone. The two looks bracket the change without fixing its exact moment.
    w.advance(0.5);
    EXPECT_TRUE(w.activeAt("Loading Screen"));
    EXPECT_FALSE(w.activeAt("Main"));
    w.advance(2.0);
    EXPECT_FALSE(w.activeAt("Loading Screen"));
    ASSERT_TRUE(w.activeAt("Main/Privacy Consent"));
    ASSERT_TRUE(w.press("Main/Privacy Consent/Accept"));
    w.step(1);
    EXPECT_FALSE(w.activeAt("Main/Privacy Consent"));
    EXPECT_EQ(w.prefs().getInt("PrivacyPolicy"), 1);

    ASSERT_TRUE(w.press("Main/Main Menu/Bus Route"));
    w.step(1);
    EXPECT_TRUE(w.activeAt("Main/Bus Select/Select")) << "bus 1 is open from the start";
    ASSERT_TRUE(w.press("Main/Bus Select/Next Bus"));
    w.step(1);
    EXPECT_FALSE(w.activeAt("Main/Bus Select/Select"));
    EXPECT_TRUE(w.activeAt("Main/Bus Select/Buy"));
    // Select is hidden while the second bus is shown, so the walk has to return to bus 1 before it
    // can press it.
    ASSERT_TRUE(w.press("Main/Bus Select/Previous Bus"));
    w.step(1);
    ASSERT_TRUE(w.press("Main/Bus Select/Select"));
    w.step(1);
    ASSERT_TRUE(w.press("Main/Mode Selection/City"));
    w.step(1);
    // The first level of each list is open and the second locked, with no progress stored. The
    // off-road pair is read straight from its objects, although the walk chose the city mode.
    const struct {
        const char* button;
        bool open;
    } levels[] = {{"Main/City Routes/Level 1", true},
                  {"Main/City Routes/Level 2", false},
                  {"Main/Off-road Routes/Level 11", true},
                  {"Main/Off-road Routes/Level 12", false}};
    for (const auto& l : levels) {
        EXPECT_EQ(w.at(l.button).getComponent<engine::Button>()->interactable, l.open) << l.button;
        // activeSelf reads the lock's own flag, so a lock under a hidden list still gives a
        // meaningful answer.
        EXPECT_EQ(w.at(std::string(l.button) + "/Lock").activeSelf(), !l.open) << l.button;
    }
    ASSERT_TRUE(w.press("Main/City Routes/Level 1"));
    // Nothing is stepped after the press, so the click itself has to set the level number and show
    // the loading panel.
    EXPECT_EQ(game::MenuManager::levelNumber, 1);
    EXPECT_TRUE(w.activeAt("Main/Loading"));
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
}

TEST(BusMenu, NextFromACityLevelReopensTheCityList) {
    ContentWorld w;
    // The stored consent and the nextCity flag have to be in place before the scene loads, because
    // they decide which screen it opens with.
    w.prefs().setInt("PrivacyPolicy", 1);
    game::MenuManager::nextCity = true;
    ASSERT_TRUE(w.world().loadIndexNow(0));
    w.advance(2.5);
    EXPECT_TRUE(w.activeAt("Main/City Routes"));
    EXPECT_FALSE(w.activeAt("Main/Main Menu"));
    EXPECT_FALSE(w.activeAt("Main/Privacy Consent"));
}

// The first vehicle can be bought with no coins in the prefs and the second cannot. A refused
// purchase must leave Car_2 at 0.
TEST(Garage, FreeVehicleThenNotEnoughCoins) {
    ContentWorld w;
    ASSERT_TRUE(w.world().loadIndexNow(1));
    w.step(2);
    EXPECT_TRUE(w.activeAt("Garage UI/Buy"));
    EXPECT_TRUE(w.activeAt("Garage UI/Price 1"));
    ASSERT_TRUE(w.press("Garage UI/Buy"));
    w.step(1);
    EXPECT_EQ(w.prefs().getInt("Car_1"), 1);
    EXPECT_TRUE(w.activeAt("Garage UI/Select"));
    ASSERT_TRUE(w.press("Garage UI/Next Vehicle"));
    w.step(1);
    ASSERT_TRUE(w.press("Garage UI/Buy"));
    EXPECT_TRUE(w.activeAt("Garage UI/Not Enough Coins"));
    EXPECT_EQ(w.prefs().getInt("Car_2"), 0);
    ASSERT_TRUE(w.press("Garage UI/Not Enough Coins/OK"));
    ASSERT_TRUE(w.press("Garage UI/Previous Vehicle"));
    w.step(1);
    ASSERT_TRUE(w.press("Garage UI/Select"));
    w.step(2);
    EXPECT_EQ(w.world().scene().name(), "LevelList");
    // The prefs keys count vehicles from 1 and selectedCar counts from 0, so the vehicle bought as
    // Car_1 is selected as 0.
    EXPECT_EQ(game::RotateBus::selectedCar, 0);
    EXPECT_FALSE(w.at("Level List/Level 1/Lock").activeSelf());
    EXPECT_TRUE(w.at("Level List/Level 2/Lock").activeSelf());
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
}

TEST(FreeDriveMenu, PlayLeadsThroughTheGarage) {
    ContentWorld w;
    ASSERT_TRUE(w.world().loadNow("GamePlay_kestrowfree"));
    w.step(1);
    ASSERT_TRUE(w.press("Free Drive UI/Free Drive Menu/Play"));
    // Mode is not looked for straight after Play: 2.5 s pass first, to cover the wait before it
    // appears.
    w.advance(2.5);
    ASSERT_TRUE(w.activeAt("Free Drive UI/Mode"));
    ASSERT_TRUE(w.press("Free Drive UI/Mode/Checkpoint Drive"));
    w.step(1);
    ASSERT_TRUE(w.press("Free Drive UI/Start/Continue"));
    w.step(1);
    EXPECT_EQ(w.world().scene().name(), "Garage");
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
}

}  // namespace
