/*
 * Plays station camera cuts on a bus rig and checks, frame by frame, which camera is active and
 * whose pose the station camera has. A test starts the rig, runs it to prepared and then calls
 * film(), which enters a zone, steps the world and returns one CameraFrame per frame. The test
 * then walks those frames, comparing the flags with thresholds from at(seconds) and the pose with
 * an anchor through showsPose().
 */
#include <gtest/gtest.h>

#include "BusRig.h"

using bus_rig::at;
using bus_rig::Options;
using bus_rig::Rig;
using engine::SceneObject;

namespace {

// The station camera, frame by frame from the zone entry (index 0 = the entry itself).
struct CameraFrame {
    bool stationActive;
    bool drivingActive;
    bool animating;
    engine::Vec3 position;
    engine::Quat rotation;
};

// Returns at(seconds) + 1 frames, so an index equals the number of steps since entry. The callback
// runs before step f, so a change it makes can show in frames[f] at the earliest.
std::vector<CameraFrame> film(Rig& r, const std::string& zone, double seconds,
                              const std::function<void(long long)>& each = {}) {
    std::vector<CameraFrame> out;
    auto shot = [&] {
        out.push_back({r.otherCam->activeSelf(), r.mainCam->activeSelf(), r.camAnimator->enabled(),
                       r.otherCam->position(), r.otherCam->rotation()});
    };
    r.enter(zone);
    // Taken before any step, so frame 0 holds what entering the zone does by itself.
    shot();
    for (long long f = 1; f <= at(seconds); ++f) {
        if (each) each(f);
        r.tw.step();
        shot();
    }
    return out;
}

// Compares exactly, without tolerance, against where the anchor is now. An anchor moved after
// filming no longer matches the frames that showed it.
bool showsPose(const CameraFrame& f, const SceneObject& anchor) {
    return f.position == anchor.position() && f.rotation == anchor.rotation();
}

struct BoardingCutCase {
    int car;
    bool animatorEnabledBefore;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoardingCutCase.
void PrintTo(const BoardingCutCase& c, std::ostream* os) {
    *os << "bus " << c.car << (c.animatorEnabledBefore ? ", animating before" : "");
}

class BoardingCut : public ::testing::TestWithParam<BoardingCutCase> {};

// Ten seconds at each anchor; only the first bus animates the station camera, from 10 s to 20 s.
TEST_P(BoardingCut, ShowsBothAnchorsForTenSecondsEach) {
    const BoardingCutCase& c = GetParam();
    Rig r(Options{.level = 4, .car = c.car});
    r.start();
    r.runToPrepared();
    r.camAnimator->setEnabled(c.animatorEnabledBefore);
    // Two seconds longer than the cut, so the frames after the hand-back are checked too.
    const auto frames = film(r, "Pickup", 22.0);
    for (long long f = 0; f < static_cast<long long>(frames.size()); ++f) {
        const CameraFrame& k = frames[static_cast<std::size_t>(f)];
        const bool cut = f < at(20.0);
        ASSERT_EQ(k.stationActive, cut) << "frame " << f;
        ASSERT_EQ(k.drivingActive, !cut) << "frame " << f;
        // Also holds after 20 s: the inactive station camera is expected to keep the second
        // anchor's pose.
        ASSERT_TRUE(showsPose(k, f < at(10.0) ? *r.anchor1 : *r.anchor2)) << "frame " << f;
        bool animating = c.animatorEnabledBefore;
        // For car 0 the earlier state counts only before 10 s. With {0, true} the animator is on
        // until 20 s and then off, not restored; other cars keep their earlier state throughout.
        if (c.car == 0 && f >= at(10.0)) animating = f < at(20.0);
        ASSERT_EQ(k.animating, animating) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Buses, BoardingCut,
                         ::testing::Values(BoardingCutCase{0, false}, BoardingCutCase{0, true},
                                           BoardingCutCase{1, false}, BoardingCutCase{1, true},
                                           BoardingCutCase{5, true}));

class AlightingCut : public ::testing::TestWithParam<std::string> {};

// "CamPos_1" for 3 s, "CamPos_2" for 3 s, back to driving at 6.5 s; the
// station camera's animation is never touched.
TEST_P(AlightingCut, ShowsTwoAnchorsThreeSecondsEach) {
    for (const bool animating : {false, true}) {
        Rig r(Options{.level = 8});
        r.start();
        r.runToPrepared();
        r.camAnimator->setEnabled(animating);
        const auto frames = film(r, GetParam(), 8.0);
        for (long long f = 0; f < static_cast<long long>(frames.size()); ++f) {
            const CameraFrame& k = frames[static_cast<std::size_t>(f)];
            const bool cut = f < at(6.5);
            // For "FinalDrop" the active flags are checked only before 5.1 s, while pose and
            // animator are checked to the end.
            if (GetParam() != "FinalDrop" || f < at(5.1)) {
                ASSERT_EQ(k.stationActive, cut) << "frame " << f;
                ASSERT_EQ(k.drivingActive, !cut) << "frame " << f;
            }
            ASSERT_TRUE(showsPose(k, f < at(3.0) ? *r.anchor1 : *r.anchor2)) << "frame " << f;
            ASSERT_EQ(k.animating, animating) << "frame " << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stations, AlightingCut, ::testing::Values("Drop", "Drop_2", "Drop_3", "FinalDrop"));

// The pose is copied once per cut: an anchor moved during a cut is not
// followed, one moved or replaced between stations is used at the next.
TEST(CameraAnchors, AreLookedUpAfreshAtEveryCut) {
    Rig r(Options{.level = 4});
    SceneObject& spare = r.tw.make("SpareAnchor");
    spare.setTag("CamPos_2");
    spare.setPosition({30.0f, 9.0f, 30.0f});
    // Inactive during the first station, so the rig's own "CamPos_2" anchor is used there; the two
    // swap before "Pick_2".
    spare.setActive(false);
    r.start();
    r.runToPrepared();
    // A copy, because the callback moves the anchor at frame 60.
    const engine::Vec3 firstPose = r.anchor1->position();
    auto frames = film(r, "Pickup", 25.0, [&](long long f) {
        if (f == 60) r.anchor1->setPosition({-7.0f, 2.0f, -7.0f});
    });
    EXPECT_EQ(frames[static_cast<std::size_t>(at(9.0))].position, firstPose) << "not followed within a cut";

    r.anchor2->setActive(false);
    spare.setActive(true);
    frames = film(r, "Pick_2", 12.0);
    EXPECT_EQ(frames[0].position, engine::Vec3(-7.0f, 2.0f, -7.0f)) << "moved between stations";
    EXPECT_EQ(frames[static_cast<std::size_t>(at(10.0))].position, spare.position())
        << "replaced between stations";
}

TEST(CameraAnchors, TheFirstActiveInSceneOrderWins) {
    Rig r(Options{.level = 4});
    // Made after the rig's own anchors, so it comes later in scene order with the same tag.
    SceneObject& later = r.tw.make("LaterAnchor");
    later.setTag("CamPos_1");
    later.setPosition({50.0f, 1.0f, 50.0f});
    r.start();
    r.runToPrepared();
    auto frames = film(r, "Drop", 1.0);
    EXPECT_TRUE(showsPose(frames[0], *r.anchor1));
    // Lets the 6.5 s drop cut end before the next station is entered.
    r.tw.advance(20.0);
    r.anchor1->setActive(false);
    frames = film(r, "Drop_2", 1.0);
    EXPECT_TRUE(showsPose(frames[0], later));
}

// Cuts are not coordinated: the first to end brings the driving camera back.
TEST(CameraCuts, OverlappingCutsEachMoveTheOneStationCamera) {
    Rig r(Options{.level = 4});
    r.start();
    r.runToPrepared();
    r.enter("Pickup");
    r.tw.advance(5.0);
    // Frame 0 is 5 s into the pick-up cut, whose own end at 20 s falls at 15 s here. Filming 16 s
    // therefore shows that the driving camera, back since 6.5 s, stays active through it.
    const auto frames = film(r, "Drop", 16.0);
    for (long long f = 0; f < static_cast<long long>(frames.size()); ++f) {
        const CameraFrame& k = frames[static_cast<std::size_t>(f)];
        ASSERT_EQ(k.drivingActive, f >= at(6.5)) << "frame " << f;
        const SceneObject& shown = f < at(3.0) ? *r.anchor1 : *r.anchor2;  // the drop cut's CamPos_2 at 3 s,
        ASSERT_TRUE(showsPose(k, shown)) << "frame " << f;                 // the pick-up's at 5 s
    }
}

}  // namespace
