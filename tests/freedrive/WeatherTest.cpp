/*
 * Checks the objects that switch rain, trees and texts on or off. They work at different moments:
 * some act once, when the level they sit in is first activated, the rain zone acts on each player
 * entry, and rainfalse acts in every frame. When two of them share one object the latest write
 * counts, so the tests look both right after an action and after the next frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "freedrive/FreeDriveWorld.h"
#include "freedrive/rainfalse.h"
#include "freedrive/rainmanage.h"
#include "freedrive/rainstop.h"
#include "freedrive/rainstopbylevels.h"
#include "freedrive/raintrue.h"
#include "freedrive/textfalse.h"
#include "freedrive/treefoff.h"

using engine::BoxCollider;
using engine::SceneObject;
using fd::TestWorld;

// The once-only switches act on the level they sit in, the moment the level
// manager activates that level's root, and only then.
TEST(SceneSwitches, OnceSwitchesHideTheirObjectWhenTheirLevelIsActivated) {
    using Place = std::function<void(TestWorld&, SceneObject & root, SceneObject & target)>;
    const std::vector<std::pair<std::string, Place>> switches = {
        {"rainstopbylevels", [](TestWorld& tw, SceneObject& r,
                                SceneObject& t) { tw.add<game::rainstopbylevels>(r).RainStopLevels = &t; }},
        {"textfalse",
         [](TestWorld& tw, SceneObject& r, SceneObject& t) { tw.add<game::textfalse>(r).TextFalse = &t; }},
        {"treefoff",
         [](TestWorld& tw, SceneObject& r, SceneObject& t) { tw.add<game::treefoff>(r).offtrees = &t; }},
    };
    for (const auto& [cls, place] : switches) {
        TestWorld tw;
        SceneObject& level1 = fd::makeInactive(tw, "Level1");
        SceneObject& level2 = fd::makeInactive(tw, "Level2");
        SceneObject& target = tw.make("Shared");  // rain, trees or a text, outside the levels
        // The switch sits on the second level's root while its target lies outside both levels, so
        // activating a root does not by itself change the target's own flag.
        place(tw, level2, target);
        tw.start();
        tw.step(3);
        EXPECT_TRUE(target.activeSelf()) << cls << ": its level is not playing";

        level1.setActive(true);
        EXPECT_TRUE(target.activeSelf()) << cls << ": another level keeps it as authored";

        level2.setActive(true);
        // No frame is run between the activation and this check, so the target must already be
        // hidden when setActive returns.
        EXPECT_FALSE(target.activeSelf()) << cls << ": inside the activating call";

        // The target is shown again by hand, then frames run and the level goes off and on. A
        // switch that worked per frame or per activation would hide it again and fail the last
        // check.
        target.setActive(true);
        tw.step(3);
        level2.setActive(false);
        level2.setActive(true);
        EXPECT_TRUE(target.activeSelf()) << cls << ": once, on the first activation only";
    }
}

TEST(SceneSwitches, RainZoneFlipsTheRainOnEachPlayerEntry) {
    struct Case {
        bool rainAuthored;
        bool parentActive;
        std::vector<bool> afterEachEntry;
    };
    // In the last case the rain's own flag is on while its parent is off. The first entry must
    // therefore turn the flag off; a zone that asked whether the rain is visible would see it as
    // off and turn it on.
    const std::vector<Case> cases = {
        {true, true, {false, true, false}},
        {false, true, {true, false, true}},
        // The rain's own flag counts, not whether its parent shows it.
        {true, false, {false, true}},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        SceneObject& weather = tw.make("Weather");
        SceneObject& rain = tw.make("Rain", &weather);
        rain.setActive(c.rainAuthored);
        weather.setActive(c.parentActive);
        BoxCollider& zone = fd::makeZone(tw, "RainZone");
        tw.add<game::rainstop>(zone.object()).rainstopp = &rain;
        BoxCollider& player = fd::makeBody(tw, "Jeep", "Player");
        BoxCollider& traffic = fd::makeBody(tw, "Van", "Traffic");
        tw.start();
        tw.step();
        for (std::size_t k = 0; k < c.afterEachEntry.size(); ++k) {
            fd::enter(zone, traffic);
            fd::stay(zone, player);
            fd::leave(zone, player);
            // Before entry k the rain must still be as the previous entry left it, or as authored
            // when k is 0.
            EXPECT_EQ(rain.activeSelf(), k == 0 ? c.rainAuthored : c.afterEachEntry[k - 1])
                << "traffic, staying and leaving change nothing";
            fd::enter(zone, player);
            EXPECT_EQ(rain.activeSelf(), c.afterEachEntry[k]) << "entry " << k + 1;
            tw.step();
        }
    }
}

TEST(SceneSwitches, RainOffHoldsItsObjectOffEveryFrame) {
    TestWorld tw;
    SceneObject& rain = tw.make("Rain");
    game::rainfalse& hold = tw.add<game::rainfalse>(tw.make("Level3"));
    hold.RainOff = &rain;
    BoxCollider& zone = fd::makeZone(tw, "RainZone");
    tw.add<game::rainstop>(zone.object()).rainstopp = &rain;
    BoxCollider& player = fd::makeBody(tw, "Jeep", "Player");
    tw.start();
    tw.step();
    EXPECT_FALSE(rain.activeSelf());
    for (int k = 0; k < 3; ++k) {
        // The rain is off at the start of each round, so the zone flips it on, and the frame that
        // follows turns it off again. That is why each round expects the same two results.
        fd::enter(zone, player);
        EXPECT_TRUE(rain.activeSelf()) << "until the next frame";
        tw.step();
        EXPECT_FALSE(rain.activeSelf()) << k;
    }
    // Once the switch itself is off, the rain may stay on.
    hold.object().setActive(false);
    rain.setActive(true);
    // Several frames run, as a switch that still worked would already turn the rain off in the
    // first one.
    tw.step(3);
    EXPECT_TRUE(rain.activeSelf());
}

TEST(SceneSwitches, RainTrueAndRainManageChangeNothing) {
    TestWorld tw;
    SceneObject& rain = tw.make("Rain");
    SceneObject& holder = tw.make("Holder");
    tw.add<game::raintrue>(holder).barishhojaway = &rain;
    tw.add<game::rainmanage>(holder);
    // The trigger is on the same object as both classes, so a handler for entries in either of
    // them would be reached.
    BoxCollider& box = tw.add<BoxCollider>(holder);
    box.isTrigger = true;
    BoxCollider& player = fd::makeBody(tw, "Jeep", "Player");
    tw.start();
    // The snapshot is taken before the first frame, so work done in that frame would count as a
    // change, as would anything in the second after the player's entry.
    const fd::Snapshot before = fd::snapshot(tw);
    tw.step(60);
    fd::enter(box, player);
    tw.step(60);
    EXPECT_EQ(fd::snapshot(tw), before);
}
