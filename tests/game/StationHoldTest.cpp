// What the HUD is told about the bus standing at a station, away from one.
// Whole bus levels followed with the autopilot are in tests/content.
#include <gtest/gtest.h>

#include <string>

#include "StationHoldLevel.h"
#include "game/StationHold.h"
#include "tools/Autopilot.h"

namespace {

using game::HoldPhase;
using game_testing::Level;

// A held bus is not always at a station: the failed level holds it where the
// fail zone caught it, and the HUD must not speak of passengers there, even
// with a station served behind it.
TEST(StationHold, AHoldAwayFromTheStationJustServedIsNoStationsHold) {
    Level l(1);
    ASSERT_NE(l.body, nullptr);
    tools::Autopilot pilot(l.w.world());
    game::StationHoldTracker tracker;
    bool served = false;
    glm::vec3 station{0.0f};
    double t = 0.0;
    for (; t < 200.0; t += testing_support::TestWorld::kFrame) {
        pilot.drive(l.w.world().input().next());
        l.w.step(1);
        const game::StationHold& h = tracker.observe(l.w.world());
        if (h.phase == HoldPhase::Boarding && !served) {
            served = true;
            station = l.body->object().position();
        }
        const glm::vec3 at = l.body->object().position();
        if (served && h.phase == HoldPhase::None &&
            glm::length(glm::vec2(at.x - station.x, at.z - station.z)) > 60.0f)
            break;
    }
    ASSERT_TRUE(served) << "the first pick-up was never reached";
    ASSERT_LT(t, 200.0) << "the bus never left the first pick-up";
    l.body->setKinematic(true);
    l.w.step(1);
    const game::StationHold& h = tracker.observe(l.w.world());
    EXPECT_TRUE(h.held);
    EXPECT_EQ(h.phase, HoldPhase::None);
    l.body->setKinematic(false);
    l.w.step(1);
    EXPECT_EQ(tracker.observe(l.w.world()).phase, HoldPhase::None)
        << "no go cue after a hold that was not a station's";
}

}  // namespace
