// What the HUD is told about the bus standing at a station, followed through
// whole bus levels with the autopilot at the wheel in real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flow/Timer.h"
#include "game/Route.h"
#include "game/StationHold.h"
#include "game/StationHoldLevel.h"
#include "passengers/Station.h"
#include "tools/Autopilot.h"

namespace {

using game::HoldPhase;
using game_testing::Level;

const char* name(HoldPhase p) {
    switch (p) {
        case HoldPhase::None:
            return "none";
        case HoldPhase::Boarding:
            return "boarding";
        case HoldPhase::Alighting:
            return "alighting";
        case HoldPhase::DoorsClosing:
            return "doors closing";
        case HoldPhase::Go:
            return "go";
    }
    return "?";
}

// The station zones open now, by object.
std::vector<const engine::SceneObject*> openStations(const game::Route& route) {
    std::vector<const engine::SceneObject*> out;
    for (const game::Stop& s : route.stops)
        if (s.open && game::stationOf(s.object->tag())) out.push_back(s.object);
    return out;
}

class StationHoldOnLevel : public ::testing::TestWithParam<int> {};

// Every hold at a station reads as the player sees it: the work of the station
// just entered (boarding at a pick-up, getting off at a drop-off), then the
// doors, then the go cue from the very frame the bus may drive, for as long as
// the cue lasts. The level's end says nothing of its own: its panels do.
TEST_P(StationHoldOnLevel, EachStationsHoldIsExplainedAndEndsInTheGoCue) {
    const int level = GetParam();
    Level l(level);
    ASSERT_NE(l.controller, nullptr);
    ASSERT_NE(l.body, nullptr);
    tools::Autopilot pilot(l.w.world());
    game::StationHoldTracker tracker;
    game::RouteQuery route;
    std::vector<const engine::SceneObject*> open = openStations(route.read(l.w.world().scene()));

    std::ostringstream timeline;
    HoldPhase last = HoldPhase::None;
    std::optional<game::Station> entered;
    int pickUps = 0, dropOffs = 0, boardings = 0, alightings = 0;
    double changedAt = 0.0, t = 0.0;
    while (t < 400.0 && game::Timer::GameOverChecker == 0) {
        pilot.drive(l.w.world().input().next());
        l.w.step(1);
        t += testing_support::TestWorld::kFrame;
        const std::vector<const engine::SceneObject*> now = openStations(route.read(l.w.world().scene()));
        for (const engine::SceneObject* o : open) {
            if (std::find(now.begin(), now.end(), o) != now.end()) continue;
            entered = game::stationOf(o->tag());
            if (*entered == game::Station::Final) continue;
            ++(game::stopKind(*entered) == game::StopKind::PickUp ? pickUps : dropOffs);
        }
        open = now;
        const game::StationHold& h = tracker.observe(l.w.world());
        if (game::Timer::GameOverChecker != 0) break;

        EXPECT_EQ(h.held, l.body->isKinematic()) << "at " << t << " s";
        const bool waitingPhase = h.phase == HoldPhase::Boarding || h.phase == HoldPhase::Alighting ||
                                  h.phase == HoldPhase::DoorsClosing;
        EXPECT_EQ(waitingPhase, h.held) << name(h.phase) << " at " << t << " s";
        EXPECT_EQ(waitingPhase, pilot.waiting())
            << "the autopilot stands exactly while the HUD says so, " << name(h.phase) << " at " << t << " s";
        if (h.phase == last) continue;

        const double lasted = t - changedAt;
        timeline << name(h.phase) << ' ';
        if (h.phase == HoldPhase::Boarding || h.phase == HoldPhase::Alighting) {
            ASSERT_TRUE(entered) << "a hold before any station, at " << t << " s";
            const bool pickUp = game::stopKind(*entered) == game::StopKind::PickUp;
            EXPECT_EQ(h.phase == HoldPhase::Boarding, pickUp)
                << name(h.phase) << " at \"" << game::stationTag(*entered) << "\", at " << t << " s";
            ++(h.phase == HoldPhase::Boarding ? boardings : alightings);
        }
        // Everyone of the group is seated once the doors are said to close.
        if (last == HoldPhase::Boarding) {
            EXPECT_EQ(l.passengersOutside(), 0) << "at " << t << " s";
        }
        if (h.phase == HoldPhase::Go) {
            EXPECT_EQ(last, HoldPhase::DoorsClosing) << "at " << t << " s";
            EXPECT_NEAR(h.goSecondsLeft, game::kGoCueSeconds, 0.02);
        }
        if (last == HoldPhase::Go) {
            EXPECT_NEAR(lasted, game::kGoCueSeconds, 0.05) << "at " << t << " s";
        }
        last = h.phase;
        changedAt = t;
    }
    ASSERT_EQ(game::Timer::GameOverChecker, 2)
        << "the level was not completed in " << t << " s; " << timeline.str();
    EXPECT_EQ(tracker.hold().phase, HoldPhase::None);
    EXPECT_GE(pickUps, 1);
    EXPECT_EQ(boardings, pickUps) << timeline.str();
    EXPECT_EQ(alightings, dropOffs) << timeline.str();
    // Each station in turn, the last drop-off cut short by the level's end.
    EXPECT_TRUE(std::regex_match(timeline.str(),
                                 std::regex("((boarding|alighting) doors closing go none )+(alighting )?")))
        << timeline.str();
}

INSTANTIATE_TEST_SUITE_P(BusLevels, StationHoldOnLevel, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
