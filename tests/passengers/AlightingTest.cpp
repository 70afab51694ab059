/*
 * Drives the bus into drop-off and final zones and checks what a player would see, hear and keep
 * afterwards. Each test builds its own Rig, starts it and runs it to the prepared state before
 * entering a zone, so start-up changes stay out of the results. The timeline tests compare
 * recorded frame offsets and changes with an expected list; the others read positions or stored
 * preferences directly. Entering "Final" ends the level without letting anybody out, while
 * "FinalDrop" lets passengers out first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BusRig.h"

using bus_rig::at;
using bus_rig::Options;
using bus_rig::Rig;
using bus_rig::sorted;
using bus_rig::Timeline;
using Events = std::vector<Timeline::Event>;

namespace {

struct AlightingCase {
    std::string name;
    int level;
    std::string zone;
    Events expected;  // from the zone entry
};

void PrintTo(const AlightingCase& c, std::ostream* os) {
    *os << c.name;
}

class AlightingTimeline : public ::testing::TestWithParam<AlightingCase> {};

// Everybody sits (is hidden) when the bus reaches the stop.
TEST_P(AlightingTimeline, FollowsTheStationTable) {
    const AlightingCase& c = GetParam();
    Rig r(Options{.level = c.level});
    r.start();
    r.runToPrepared();
    // Done before the Timeline is built, which takes the present state as its baseline; otherwise
    // the hiding itself would show up as an event.
    for (auto* w : r.walkers) w->setActive(false);
    Timeline t(r);
    r.enter(c.zone);
    // Catches what the zone entry changed at once, at offset 0. run() steps first and would record
    // the same changes at offset 1.
    t.sample();
    t.run(20.0);
    EXPECT_EQ(t.events(), sorted(c.expected));
}

// At Drop the doors open at frame 30, two passengers appear at 90 and are hidden at 570, and the
// bus is released at 600. Drop_2 and Drop_3 run 0.4 s earlier, except for the camera, which
// returns at 6.5 s in all three. The alighting flags stay set after the passengers are hidden, so
// only the shown list goes empty. "clock=2 stopped" means that GameOverChecker is 2 and the stop
// flag is set.
INSTANTIATE_TEST_SUITE_P(
    Stations, AlightingTimeline,
    ::testing::Values(AlightingCase{"Drop",
                                    4,
                                    "Drop",
                                    {{0, "held=yes"},
                                     {0, "camera=station"},
                                     {at(0.5), "doors=open"},
                                     {at(1.5), "door sound"},
                                     {at(1.5), "music off"},
                                     {at(1.5), "shown=0,1"},
                                     {at(1.5), "alighting=0,1"},
                                     {at(6.5), "camera=driving"},
                                     {at(9.5), "shown="},
                                     {at(9.5), "door sound"},
                                     {at(10.0), "doors=closed"},
                                     {at(10.0), "held=no"},
                                     {at(13.0), "voice station_6"},
                                     {at(15.0), "music on"}}},
                      AlightingCase{"Drop2",
                                    4,
                                    "Drop_2",
                                    {{0, "held=yes"},
                                     {0, "camera=station"},
                                     {at(0.1), "doors=open"},
                                     {at(1.1), "door sound"},
                                     {at(1.1), "music off"},
                                     {at(1.1), "shown=2,3"},
                                     {at(1.1), "alighting=2,3"},
                                     {at(6.5), "camera=driving"},
                                     {at(9.1), "shown="},
                                     {at(9.1), "door sound"},
                                     {at(9.6), "doors=closed"},
                                     {at(9.6), "held=no"},
                                     {at(12.6), "voice station_7"},
                                     {at(14.6), "music on"}}},
                      // Level 8 has five passengers: its last two slots are 3 and 4.
                      AlightingCase{"Drop3",
                                    8,
                                    "Drop_3",
                                    {{0, "held=yes"},
                                     {0, "camera=station"},
                                     {at(0.1), "doors=open"},
                                     {at(1.1), "door sound"},
                                     {at(1.1), "music off"},
                                     {at(1.1), "shown=3,4"},
                                     {at(1.1), "alighting=3,4"},
                                     {at(6.5), "camera=driving"},
                                     {at(9.1), "shown="},
                                     {at(9.1), "door sound"},
                                     {at(9.6), "doors=closed"},
                                     {at(9.6), "held=no"},
                                     {at(12.6), "voice station_12"},
                                     {at(14.6), "music on"}}},
                      // The music plays on until the completion stops it; the bus is never released.
                      AlightingCase{"FinalDrop",
                                    4,
                                    "FinalDrop",
                                    {{0, "held=yes"},
                                     {0, "camera=station"},
                                     {at(0.1), "doors=open"},
                                     {at(1.1), "door sound"},
                                     {at(1.1), "shown=0,1"},
                                     {at(1.1), "alighting=0,1"},
                                     {at(5.1), "doors=closed"},
                                     {at(5.1), "camera=driving"},
                                     {at(5.1), "music off"},
                                     {at(5.1), "voice thanks"},
                                     {at(5.1), "clock=2 stopped"},
                                     {at(8.1), "gameplay panel=off"},
                                     {at(8.6), "volume=0"},
                                     {at(10.6), "complete panel=on"}}}),
    [](const auto& info) { return info.param.name; });

// An alighting passenger reappears at the seat end of its path and walks it back.
TEST(Alighting, WalksThePathBackwardsFromItsLastPoint) {
    Rig r(Options{.level = 4});
    r.start();
    r.runToPrepared();
    r.walkers[0]->setActive(false);
    r.enter("Drop");
    // Passengers at Drop are shown 1.5 s after the entry, so the walker is seen before it has
    // taken a step.
    r.tw.advance(1.5);
    // Slot 0 uses child 0 of the passenger paths, whose last point (3, 0, 4) is where the bus
    // stands.
    const auto points = r.pathManagerPassengers->child(0)->getComponent<engine::Path>()->waypoints();
    EXPECT_EQ(r.walkers[0]->position(), points.back());
    EXPECT_TRUE(r.walkerAnimator(0).enabled());
    EXPECT_TRUE(r.walkerMover(0).enabled());
    r.tw.advance(2.0);
    // The path is 4 units long, so a distance below 4 from its first point means the walker has
    // left the seat end.
    EXPECT_LT(glm::distance(r.walkers[0]->position(), points.front()),
              glm::distance(points.back(), points.front()));
}

// The final station, or a "Final" zone, completes the level; the clip is the
// one the voice had at the start, not the last announcement.
TEST(LevelComplete, FinalZoneCompletesWithoutAlighting) {
    Rig r(Options{.level = 3});
    r.start();
    r.runToPrepared();
    // A real pick-up changes the voice's clip to station_2. Without that, hearing thanks at the
    // end would not show that the starting clip had been kept.
    r.enter("Pickup");
    r.tw.advance(30.0);
    ASSERT_EQ(r.voice->clip->name, "station_2");
    // The view is switched to the station by hand, so the return to the driving camera shows up as
    // a change at frame 0.
    r.mainCam->setActive(false);
    r.otherCam->setActive(true);
    Timeline t(r);
    r.enter("Final");
    t.sample();
    t.run(8.0);
    // The list has no shown, alighting or doors entry, and a recorded one would break the
    // comparison; that is how the test knows nobody got out.
    EXPECT_EQ(t.events(), sorted({{0, "camera=driving"},
                                  {0, "music off"},
                                  {0, "voice thanks"},
                                  {0, "clock=2 stopped"},
                                  {0, "held=yes"},
                                  {at(3.0), "gameplay panel=off"},
                                  {at(3.5), "volume=0"},
                                  {at(5.5), "complete panel=on"}}));
    EXPECT_TRUE(r.pc->rotateCamera);
}

// The driving camera circles the bus at 30 degrees a second, at any frame rate.
TEST(LevelComplete, DrivingCameraOrbitsTheBus) {
    // An orbit that turned by a fixed angle per frame would pass at one of these rates and fail at
    // the others.
    for (const double frame : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 144.0}) {
        Rig r(Options{.level = 3});
        r.start();
        r.runToPrepared();
        const engine::Vec3 bus = r.busObject->position();
        const engine::Vec3 from = r.mainCam->position();
        r.enter("Final");
        EXPECT_EQ(r.mainCam->position(), from) << "the orbit starts with the next frame";
        double elapsed = 0.0;
        for (const double seconds : {1.0, 2.0, 12.0}) {
            // The marks are totals, so only the difference is run: 1 s, 1 s, then 10 s.
            r.tw.advance(seconds - elapsed, frame);
            elapsed = seconds;
            // The offset from the bus is turned about the vertical axis, so height and distance
            // stay the same. After 1 s that is 30 degrees, after 12 s 360, which brings the camera
            // back to where it began.
            const engine::Vec3 expected =
                bus + engine::angleAxis(static_cast<float>(30.0 * seconds), engine::kUp) * (from - bus);
            EXPECT_NEAR(r.mainCam->position().x, expected.x, 1e-3) << seconds << " s at " << frame;
            EXPECT_NEAR(r.mainCam->position().y, expected.y, 1e-3) << seconds << " s at " << frame;
            EXPECT_NEAR(r.mainCam->position().z, expected.z, 1e-3) << seconds << " s at " << frame;
        }
    }
}

struct UnlockCase {
    int level;
    int city, offroad;            // stored before; -1: absent
    int cityAfter, offroadAfter;  // -1: still absent
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << "level " << c.level << ", city " << c.city << ", off-road " << c.offroad;
}

class Unlocking : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(Unlocking, RaisesOnlyTheNextLevelOfTheSetPlayed) {
    const UnlockCase& c = GetParam();
    Rig r(Options{.level = c.level});
    // A negative number leaves the key unwritten, so the row starts like a player with nothing
    // stored for that set.
    if (c.city >= 0) r.tw.prefs().setInt("UnLockedLevelsCity", c.city);
    if (c.offroad >= 0) r.tw.prefs().setInt("UnLockedLevelsOffroad", c.offroad);
    r.start();
    r.runToPrepared();
    // No frame is run after the entry, so the unlocking has to be stored at once and not with the
    // later completion panel.
    r.enter("Final");
    // Maps an absent key to -1, so a key created with the value 0 still differs from none.
    auto read = [&](const char* key) { return r.tw.prefs().hasKey(key) ? r.tw.prefs().getInt(key) : -1; };
    EXPECT_EQ(read("UnLockedLevelsCity"), c.cityAfter);
    EXPECT_EQ(read("UnLockedLevelsOffroad"), c.offroadAfter);
}

// Level 3 with 3 stored gives 4, but with 5 stored it stays at 5, so replaying an earlier level
// changes nothing. Level 10 raises the city count and level 11 the off-road one, which marks the
// border between the sets. Level 20 still stores 21, although 21 itself lies outside both sets.
INSTANTIATE_TEST_SUITE_P(Examples, Unlocking,
                         ::testing::Values(UnlockCase{3, 3, 11, 4, 11}, UnlockCase{3, 5, 11, 5, 11},
                                           UnlockCase{10, 10, 11, 11, 11}, UnlockCase{12, 4, 12, 4, 13},
                                           UnlockCase{4, 4, 11, 5, 11}, UnlockCase{4, 7, 11, 7, 11},
                                           UnlockCase{20, 11, 20, 11, 21}, UnlockCase{11, 11, 11, 11, 12},
                                           UnlockCase{15, 2, 17, 2, 17},
                                           // A level outside both sets raises nothing, even with no keys yet.
                                           UnlockCase{0, -1, -1, -1, -1}, UnlockCase{21, 10, 21, 10, 21}));

}  // namespace
