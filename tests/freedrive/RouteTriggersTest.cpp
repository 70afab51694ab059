/*
 * Drives bodies into the trigger zones of the route and checks what each zone changes: gates,
 * coins, drop zones, finish lines, the fail zone and the rain zone. fd::enter, fd::stay and
 * fd::leave stand for the physics contact, so a test decides exactly who touches what and when.
 * Where nothing may happen, a snapshot of the world is compared before and after. Each test starts
 * the world and runs a frame or more before relying on a result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

#include "engine/render/Renderers.h"
#include "freedrive/FreeDriveWorld.h"
#include "freedrive/checkpoint.h"
#include "freedrive/coin.h"
#include "freedrive/drop.h"
#include "freedrive/finish.h"
#include "freedrive/finish5.h"
#include "freedrive/levelfail.h"
#include "freedrive/rainstop.h"
#include "freedrive/updatecheckpoints.h"

using engine::BoxCollider;
using engine::SceneObject;
using fd::TestWorld;

namespace {

// Three gates in route order, the first one showing, each pointing to the next,
// the last one to the finish line.
struct Gates {
    // The world must stay the first member: members are initialised in the order they are
    // declared, and those below create their objects in it.
    TestWorld tw;
    engine::Text& counter = fd::makeText(tw, "Counter");
    engine::AudioSource& sound = fd::makeSound(tw, "PassSound");
    SceneObject& finishLine = fd::makeInactive(tw, "FinishLine");
    std::vector<BoxCollider*> zones;
    std::vector<game::checkpoint*> gates;
    BoxCollider& player = fd::makeBody(tw, "Player", "Player");
    Gates() {
        for (int k = 0; k < 3; ++k) {
            BoxCollider& z = fd::makeZone(tw, "Gate" + std::to_string(k + 1));
            // Only the first gate starts active; the others wait until the gate before them is
            // passed.
            if (k > 0) z.object().setActive(false);
            game::checkpoint& g = tw.add<game::checkpoint>(z.object());
            g.num = &counter;
            g.value = k + 1;
            g.Song = &sound;
            zones.push_back(&z);
            gates.push_back(&g);
        }
        // Linking needs a second loop, because gate k points to gate k + 1, which does not exist
        // yet while the first loop is at k.
        for (int k = 0; k < 3; ++k) gates[k]->NextcheckPoint = k < 2 ? &zones[k + 1]->object() : &finishLine;
        tw.start();
        tw.step();
    }
    // Gives the state as one short string: a 1 or 0 for each gate in order, then F once the finish
    // line is active. "010-" means that the second gate alone is showing.
    std::string showing() {
        std::string s;
        for (auto* z : zones) s += z->object().activeSelf() ? "1" : "0";
        return s + (finishLine.activeSelf() ? "F" : "-");
    }
};

}  // namespace

TEST(Checkpoints, GatesArePassedOneAtATimeInRouteOrder) {
    Gates g;
    struct Step {
        int gate;  // the gate the player drives through (0-based)
        std::string counter;
        std::string showing;
        int sounds;
        int collisions;
    };
    // Sounds and collisions are running totals. Entering gate 0 a second time leaves both at 1,
    // because the gate switched itself off on the first pass. "--" is the counter's text before
    // any gate has written to it.
    const std::vector<Step> route = {
        {1, "--", "100-", 0, 0},                          // a gate not yet shown cannot be passed
        {0, "1", "010-", 1, 1},  {0, "1", "010-", 1, 1},  // driving over the first gate's spot again
        {1, "2", "001-", 2, 2},  {2, "3", "000F", 3, 3},
    };
    for (const Step& s : route) {
        fd::enter(*g.zones[s.gate], g.player);
        EXPECT_EQ(g.counter.text, s.counter) << "gate " << s.gate;
        EXPECT_EQ(g.showing(), s.showing) << "gate " << s.gate;
        EXPECT_EQ(g.sound.timesPlayed(), s.sounds) << "gate " << s.gate;
        EXPECT_EQ(g.tw.log().count("Collision"), s.collisions) << "gate " << s.gate;
        g.tw.step();
    }
}

TEST(Checkpoints, StayingInOrLeavingAGateDoesNothing) {
    Gates g;
    // Taken after the fixture's first frame, so the comparison covers nothing but the stay and
    // leave calls.
    const fd::Snapshot before = fd::snapshot(g.tw);
    fd::stay(*g.zones[0], g.player);
    fd::leave(*g.zones[0], g.player);
    EXPECT_EQ(fd::snapshot(g.tw), before);
}

TEST(Coins, EachAddsTenToTheSavedTotal) {
    struct Case {
        std::optional<int> stored;
        int coins;
        int total;
    };
    const int most = std::numeric_limits<int>::max();
    // Each coin adds 10 to what is stored, so 90 and three coins give 120. In the last row only 5
    // is left below the largest int, so adding 10 must stop at that limit.
    const std::vector<Case> cases = {
        {std::nullopt, 1, 10},  // absent key: the first coin stores 10
        {0, 1, 10},
        {90, 1, 100},
        {90, 3, 120},
        {most - 5, 1, most},  // held at the top rather than wrapping negative
    };
    for (const Case& c : cases) {
        TestWorld tw;
        // With no stored value the key is left absent, which is a different starting point from a
        // stored 0 although both must end at 10.
        if (c.stored) tw.prefs().setInt("TotalCoins", *c.stored);
        engine::AudioSource& sound = fd::makeSound(tw, "CoinSound");
        std::vector<BoxCollider*> coins;
        // One coin more than will be collected is made, so the end of the test can show that
        // taking some coins leaves the others in place.
        for (int k = 0; k < c.coins + 1; ++k) {
            BoxCollider& z = fd::makeZone(tw, "Coin" + std::to_string(k));
            tw.add<game::coin>(z.object()).song = &sound;
            coins.push_back(&z);
        }
        BoxCollider& player = fd::makeBody(tw, "Player", "Player");
        tw.start();
        tw.step();
        for (int k = 0; k < c.coins; ++k) {
            fd::enter(*coins[k], player);
            // The coin is inactive after the first entry, so this call must add no points, sound
            // or log line. The totals below would otherwise double.
            fd::enter(*coins[k], player);  // a second overlap of the same coin finds it gone
        }
        EXPECT_EQ(tw.prefs().getInt("TotalCoins"), c.total);
        EXPECT_EQ(sound.timesPlayed(), c.coins);
        EXPECT_EQ(tw.log().count("Collision"), c.coins);
        for (int k = 0; k < c.coins; ++k) EXPECT_FALSE(coins[k]->object().activeSelf());
        EXPECT_TRUE(coins.back()->object().activeSelf()) << "every coin is collected on its own";
    }
}

// Without the physics world in this program, the release is checked at the
// body: no longer held (kinematic off) and taking part again (active, attached).
TEST(DropZones, ReleaseTheirObjectToPhysicsOnEveryEntry) {
    TestWorld tw;
    BoxCollider& zone = fd::makeZone(tw, "DropZone");
    game::drop& d = tw.add<game::drop>(zone.object());
    SceneObject& rock = fd::makeInactive(tw, "Rock");
    engine::Rigidbody& body = tw.add<engine::Rigidbody>(rock);
    // Kinematic and inactive together are the held state. The two ASSERT lines below confirm it,
    // as the later checks would prove nothing if the body began released.
    body.setKinematic(true);
    d.rocktro = &rock;
    BoxCollider& player = fd::makeBody(tw, "Player", "Player");
    tw.start();
    tw.step();
    ASSERT_TRUE(body.isKinematic());
    ASSERT_FALSE(body.isActiveAndEnabled());

    // The second entry finds the rock already released. It must stay so, with the zone still
    // active and one more "Collision" line logged.
    for (int entry = 1; entry <= 2; ++entry) {
        fd::enter(zone, player);
        EXPECT_FALSE(body.isKinematic()) << entry;
        EXPECT_TRUE(rock.activeSelf()) << entry;
        EXPECT_TRUE(body.isActiveAndEnabled()) << entry;
        EXPECT_TRUE(zone.object().activeSelf()) << "the zone stays";
        EXPECT_EQ(tw.log().count("Collision"), entry);
        tw.step();
    }
}

TEST(CounterText, ShowsItsFixedNumberEveryFrame) {
    TestWorld tw;
    engine::Text& text = fd::makeText(tw, "Checkpoints", "authored");
    game::updatecheckpoints& u = tw.add<game::updatecheckpoints>(tw.make("Counter"));
    u.i = 7;
    u.checkpoints = &text;
    tw.start();
    // Starting the world alone does not write the number; the first frame does.
    EXPECT_EQ(text.text, "authored");
    tw.step();
    EXPECT_EQ(text.text, "7");
    // The counter rewrites its text in every frame, so anything another object puts there lasts
    // only until the next one: "3" is back to "7" after one step.
    text.text = "3";  // a gate writing into the same text
    tw.step();
    EXPECT_EQ(text.text, "7");
}

// Traffic and anything else without the "Player" tag pass through every zone unnoticed.
TEST(RouteTriggers, BodiesNotTaggedPlayerAreIgnored) {
    using Setup = std::function<void(TestWorld&, SceneObject & zone)>;
    auto inactive = [](TestWorld& tw, const std::string& n) { return &fd::makeInactive(tw, n); };
    // Each entry gives its zone the objects it acts on, so that the player's entry at the end of
    // the loop has something to change. A new zone class needs its own entry with its references
    // filled in.
    const std::vector<std::pair<std::string, Setup>> zones = {
        {"checkpoint",
         [&](TestWorld& tw, SceneObject& z) {
             auto& g = tw.add<game::checkpoint>(z);
             g.NextcheckPoint = inactive(tw, "Next");
             g.num = &fd::makeText(tw, "Num");
             g.value = 4;
             g.Song = &fd::makeSound(tw, "Song");
         }},
        {"coin",
         [&](TestWorld& tw, SceneObject& z) { tw.add<game::coin>(z).song = &fd::makeSound(tw, "Song"); }},
        {"drop",
         [&](TestWorld& tw, SceneObject& z) {
             SceneObject* rock = inactive(tw, "Rock");
             tw.add<engine::Rigidbody>(*rock).setKinematic(true);
             tw.add<game::drop>(z).rocktro = rock;
         }},
        {"finish",
         [&](TestWorld& tw, SceneObject& z) {
             tw.add<engine::SpriteRenderer>(z);
             auto& f = tw.add<game::finish>(z);
             f.levelcomplete = inactive(tw, "Panel");
             f.celebration = inactive(tw, "Celebration");
             f.num = &fd::makeText(tw, "Num");
             f.Celebsong = &fd::makeSound(tw, "Celeb");
             f.gamePlaySound = &fd::makeSound(tw, "Music");
             // The timer starts active, unlike the panel, celebration and loading objects around
             // it.
             f.timer = &tw.make("Timer");
             f.loading = inactive(tw, "Loading");
         }},
        {"finish5",
         [&](TestWorld& tw, SceneObject& z) {
             tw.add<engine::SpriteRenderer>(z);
             auto& f = tw.add<game::finish5>(z);
             f.levelcomplete = inactive(tw, "Panel");
             f.celebration = inactive(tw, "Celebration");
             f.num = &fd::makeText(tw, "Num");
             f.Celebsong = &fd::makeSound(tw, "Celeb");
             f.gamePlaySound = &fd::makeSound(tw, "Music");
             f.timer = &tw.make("Timer");
             f.loading = inactive(tw, "Loading");
         }},
        {"levelfail",
         [&](TestWorld& tw, SceneObject& z) {
             auto& l = tw.add<game::levelfail>(z);
             l.levelFail = inactive(tw, "Panel");
             l.loading = inactive(tw, "Loading");
         }},
        {"rainstop",
         [&](TestWorld& tw, SceneObject& z) { tw.add<game::rainstop>(z).rainstopp = &tw.make("Rain"); }},
    };
    // The last two tags differ from "Player" only in the case of one letter and in a trailing
    // space, so the match has to be exact.
    const std::vector<std::string> tags = {"Traffic", "Untagged", "player", "Player "};
    for (const auto& [cls, setup] : zones) {
        for (const std::string& tag : tags) {
            TestWorld tw;
            BoxCollider& zone = fd::makeZone(tw, "Zone");
            setup(tw, zone.object());
            BoxCollider& other = fd::makeBody(tw, "Other", tag);
            BoxCollider& player = fd::makeBody(tw, "Car", "Player");
            tw.start();
            tw.step();
            // Both bodies exist and one frame has run before the snapshot, so any later difference
            // comes from the entry.
            const fd::Snapshot before = fd::snapshot(tw);
            fd::enter(zone, other);
            EXPECT_EQ(fd::snapshot(tw), before) << cls << " with tag '" << tag << "'";
            // At sixty frames a second this is two seconds, which lets a delayed reaction within
            // that time show up too.
            tw.step(120);
            EXPECT_EQ(fd::snapshot(tw), before) << cls << " with tag '" << tag << "', later";
            // The same zone does react to the player: the set-up above is live.
            fd::enter(zone, player);
            EXPECT_NE(fd::snapshot(tw), before) << cls;
        }
    }
}
