/*
 * Checks what the driver is told on screen: where to go next, how far it is, why the bus is held,
 * and that a red light was run. The guide tests build a small world, start it, then switch objects
 * on and off and ask again, because the target follows the scene's current state. The target is
 * tested first, then the guide that joins it to the vehicle's position and heading, then the arrow
 * and label drawn from a bearing and a distance. Those last, the hold lines and the dashboard
 * layout are plain functions tested from tables, while the red light notice keeps state between
 * updates and needs its frames in time order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TriggerVolume.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderers.h"
#include "freedrive/checkpoint.h"
#include "freedrive/finish.h"
#include "frontend/Hud.h"
#include "frontend/Overlays.h"
#include "support/TestWorld.h"

using engine::BoxCollider;
using frontend::GuideKind;

namespace {

engine::SceneObject& volume(testing_support::TestWorld& tw, const std::string& name, const std::string& tag,
                            glm::vec3 at) {
    return frontend_testing::triggerVolume(tw, name, tag, at);
}

// The yaw is in degrees about the vertical axis: 0 faces +z and 90 faces +x. The Player tag marks
// the object as the vehicle.
engine::SceneObject& vehicle(testing_support::TestWorld& tw, glm::vec3 at, float yaw = 0.0f) {
    engine::SceneObject& o = tw.make("Bus");
    o.setTag("Player");
    o.setPosition(at);
    o.setRotation(engine::quatFromEuler({0, yaw, 0}));
    return o;
}

// "none" stands for no target, so a test can compare a single string either way; no object in
// these worlds may take that name.
std::string targetName(const engine::Scene& scene) {
    const auto t = frontend::guideTarget(scene);
    return t ? t->object->name() : "none";
}

}  // namespace

TEST(Bearing, AngleOfTheTargetFromTheVehiclesHeadingPositiveToTheRight) {
    struct Case {
        float yaw;
        glm::vec3 target;
        float bearing;
    };
    // The bearing is the target's heading less the vehicle's yaw, wrapped to half a turn either
    // way. For example, +x has heading 90, so from yaw -90 it is 90 + 90 = 180, straight behind,
    // and from yaw 90 it is 0.
    const Case cases[] = {
        {0, {0, 0, 10}, 0},   {0, {10, 0, 0}, 90},    {0, {-10, 0, 0}, -90}, {0, {0, 0, -10}, 180},
        {0, {10, 0, 10}, 45}, {0, {-5, 0, -5}, -135}, {0, {0, 50, 10}, 0},  // heights do not count
        {90, {10, 0, 0}, 0},  {90, {0, 0, -10}, 90},  {90, {0, 0, 10}, -90}, {-90, {10, 0, 0}, 180},
        {180, {0, 0, -3}, 0}, {45, {10, 0, 10}, 0},
    };
    for (const Case& c : cases) {
        const float b = frontend::bearingDegrees({0, 0, 0}, engine::quatFromEuler({0, c.yaw, 0}), c.target);
        // Straight behind may come out as either end of the range.
        EXPECT_NEAR(std::remainder(b - c.bearing, 360.0f), 0.0f, 1e-3f)
            << "yaw " << c.yaw << " to " << c.target.x << "," << c.target.z;
        // The comparison above wraps at 360, so it would also accept 540 for 180. These two bounds
        // hold the result to one turn, with 180 allowed and exactly -180 not.
        EXPECT_GT(b, -180.0f);
        EXPECT_LE(b, 180.0f);
    }
    // Standing on the target: straight on, not a value from nowhere.
    EXPECT_EQ(frontend::bearingDegrees({3, 0, 4}, engine::quatFromEuler({0, 30, 0}), {3, 9, 4}), 0.0f);
    // Only x and z count: the differences 3 and 4 give 5, and the 30 of height adds nothing.
    EXPECT_NEAR(frontend::groundDistance({1, 0, 1}, {4, 30, 5}), 5.0f, 1e-5f);
}

TEST(GuideTarget, BusRouteTakesTheFirstActiveZoneInRouteOrderNotTheNearest) {
    testing_support::TestWorld tw;
    vehicle(tw, {0, 0, 0});
    engine::SceneObject& first = volume(tw, "Station 1 Pickup", "Pickup", {0, 0, 200});
    engine::SceneObject& second = volume(tw, "Station 2 Drop_2", "Drop_2", {0, 0, 20});
    engine::SceneObject& third = volume(tw, "Station 3 FinalDrop", "FinalDrop", {0, 0, 60});
    second.setActive(false);  // held back until the first pick-up
    third.setActive(false);
    // It has neither a station tag nor a checkpoint component, so being an active trigger 5 units
    // away does not make it a target.
    volume(tw, "Gate", "Untagged", {0, 0, 5});  // some other trigger, nearer than all
    tw.start();
    const engine::Scene& scene = tw.world().scene();
    EXPECT_EQ(targetName(scene), "Station 1 Pickup");
    EXPECT_EQ(frontend::guideTarget(scene)->kind, GuideKind::PickUp);
    // Served: the zone goes; the held-back ones come.
    first.setActive(false);
    second.setActive(true);
    third.setActive(true);
    EXPECT_EQ(targetName(scene), "Station 2 Drop_2");
    EXPECT_EQ(frontend::guideTarget(scene)->kind, GuideKind::DropOff);
    second.setActive(false);
    EXPECT_EQ(targetName(scene), "Station 3 FinalDrop");
    third.setActive(false);
    EXPECT_EQ(targetName(scene), "none");
}

TEST(GuideTarget, TheTargetPointIsTheMiddleOfTheZone) {
    testing_support::TestWorld tw;
    engine::SceneObject& z = volume(tw, "Station", "Drop", {10, 0, 10});
    // The box is offset 2 along the object's own x axis. The yaw of 90 turns that axis to world
    // -z, so the middle lies at z = 10 - 2 = 8 with x still 10. Ignoring the offset would give z =
    // 10, and ignoring the rotation would give x = 12.
    z.getComponent<BoxCollider>()->center = {2, 1.5f, 0};
    z.setRotation(engine::quatFromEuler({0, 90, 0}));
    tw.start();
    const auto t = frontend::guideTarget(tw.world().scene());
    ASSERT_TRUE(t.has_value());
    EXPECT_NEAR(t->point.x, 10.0f, 1e-4f);
    EXPECT_NEAR(t->point.z, 8.0f, 1e-4f);
}

TEST(GuideTarget, FreeDriveTakesTheShownGateThenTheFinishUntilItIsReached) {
    testing_support::TestWorld tw;
    vehicle(tw, {0, 0, 0});
    engine::SceneObject& gate1 = volume(tw, "Gate 1", "Untagged", {0, 0, 30});
    // Gates are known by this component and not by their tag, which is Untagged here as it is on
    // the finish line.
    tw.add<game::checkpoint>(gate1);
    engine::SceneObject& gate2 = volume(tw, "Gate 2", "Untagged", {0, 0, 90});
    tw.add<game::checkpoint>(gate2);
    gate2.setActive(false);
    engine::SceneObject& line = volume(tw, "Finish Line", "Untagged", {0, 0, 10});  // nearer than the gates
    tw.add<engine::SpriteRenderer>(line);
    tw.add<game::finish>(line);
    tw.start();
    const engine::Scene& scene = tw.world().scene();
    EXPECT_EQ(targetName(scene), "Gate 1");
    EXPECT_EQ(frontend::guideTarget(scene)->kind, GuideKind::Gate);
    gate1.setActive(false);
    gate2.setActive(true);
    EXPECT_EQ(targetName(scene), "Gate 2");
    gate2.setActive(false);
    EXPECT_EQ(targetName(scene), "Finish Line");
    // Arrived: the line stays, its marker goes.
    line.getComponent<engine::SpriteRenderer>()->setEnabled(false);
    EXPECT_EQ(targetName(scene), "none");
}

TEST(Guide, NeedsAnActiveVehicleAndGivesItsBearingAndDistance) {
    testing_support::TestWorld tw;
    engine::SceneObject& bus = vehicle(tw, {0, 0, 0}, 90);  // facing +x
    volume(tw, "Station", "Pickup", {30, 0, -40});
    tw.start();
    const auto g = frontend::guideFor(tw.world().scene());
    ASSERT_TRUE(g.has_value());
    EXPECT_NEAR(g->distance, 50.0f, 1e-3f);
    // Facing +x, the station is 30 ahead and 40 to the right, so the bearing is atan2(40, 30) =
    // 53.13 degrees and the distance is 50.
    EXPECT_NEAR(g->bearing, 53.1301f, 1e-3f);  // right of +x is -z
    EXPECT_EQ(g->kind, GuideKind::PickUp);
    // The station is still active, so a target exists, but without an active vehicle there is
    // nothing to measure from and the guide is empty.
    bus.setActive(false);
    EXPECT_FALSE(frontend::guideFor(tw.world().scene()).has_value());
}

TEST(Guide, NothingWithoutATarget) {
    testing_support::TestWorld tw;
    vehicle(tw, {0, 0, 0});
    tw.start();
    EXPECT_FALSE(frontend::guideFor(tw.world().scene()).has_value());
}

TEST(GuideArrow, TipPointsAlongTheBearingTurnedClockwiseOnScreen) {
    const glm::vec2 c{640, 180};
    struct Case {
        float bearing;
        glm::vec2 tip;
    };
    // Screen y grows downwards, so a bearing of 0 puts the tip at 180 - 30 = 150, above the
    // centre, and 90 puts it at x = 640 + 30 = 670.
    const Case cases[] = {{0, {640, 150}}, {90, {670, 180}}, {180, {640, 210}}, {-90, {610, 180}}};
    for (const Case& k : cases) {
        const auto points = frontend::arrowTriangles(c, 30, k.bearing);
        ASSERT_FALSE(points.empty());
        ASSERT_EQ(points.size() % 3, 0u);
        // The tip is found as the point furthest from the centre, so the test does not depend on
        // where it comes in the list. No other point may lie beyond the radius of 30.
        const auto far = std::max_element(points.begin(), points.end(), [&](glm::vec2 a, glm::vec2 b) {
            return glm::length(a - c) < glm::length(b - c);
        });
        EXPECT_NEAR(glm::length(*far - k.tip), 0.0f, 1e-3f) << k.bearing;
        for (const glm::vec2& p : points) EXPECT_LE(glm::length(p - c), 30.0f + 1e-3f);
    }
    // A quarter turn moves every point a quarter turn about the centre.
    const auto up = frontend::arrowTriangles(c, 30, 0), right = frontend::arrowTriangles(c, 30, 90);
    ASSERT_EQ(up.size(), right.size());
    for (std::size_t i = 0; i < up.size(); ++i) {
        // With y downwards, a clockwise quarter turn takes (x, y) to (-y, x): the tip's offset (0,
        // -30) becomes (30, 0). Points are compared by index, so the arrow must list its corners
        // in the same order at both bearings.
        const glm::vec2 u = up[i] - c;
        EXPECT_NEAR(glm::length(right[i] - c - glm::vec2(-u.y, u.x)), 0.0f, 1e-3f);
    }
}

TEST(GuideArrow, DistanceInWholeMetres) {
    // Distances round to the nearest metre, so 99.5 reads 100, and a negative one reads 0. Long
    // distances stay in metres.
    const std::pair<float, const char*> cases[] = {
        {0.4f, "0 m"}, {85.6f, "86 m"}, {-3.0f, "0 m"}, {1234.2f, "1234 m"}, {99.5f, "100 m"}};
    for (const auto& [m, text] : cases) EXPECT_EQ(frontend::distanceLabel(m), text) << m;
}

// The player reads these while the bus will not move: each phase its own line,
// nothing at all while driving.
TEST(HoldLine, EachPhaseOfAStationsHoldSaysWhatIsHappening) {
    const struct {
        game::HoldPhase phase;
        std::string_view line;
    } cases[] = {
        {game::HoldPhase::None, ""},
        {game::HoldPhase::Boarding, "Passengers boarding…"},
        {game::HoldPhase::Alighting, "Passengers getting off…"},
        {game::HoldPhase::DoorsClosing, "Doors closing…"},
        {game::HoldPhase::Go, "Go! Drive on"},
    };
    for (const auto& c : cases) EXPECT_EQ(frontend::holdLine(c.phase), c.line);
}

// The dashboard, small or whole, stays on the canvas and off every touch
// control, in landscape and in portrait.
// The notice comes with each red light run and goes after its time; a new
// run starts without it, whatever the last one counted.
TEST(RedLightNotice, ShownForAMomentAfterEachRedLightRun) {
    // One update of the notice: the time it is given, the start time of the run, that run's count
    // of red lights so far, and whether the line must show.
    struct Frame {
        double at;
        double started;
        int count;
        bool shown;
    };
    // The notice lasts 2.5 s from the latest rise in the count, end excluded: a rise at 1.0 still
    // shows at 3.4 and is gone at 3.5. A rise at 3.0 moves the end to 5.5. A changed start time
    // clears the notice at once, at 2.0 although 3.5 was due, and takes the count it comes with as
    // the new base, so a run that opens at 2 shows nothing.
    const std::vector<std::pair<const char*, std::vector<Frame>>> cases = {
        {"none run", {{0.0, 0.0, 0, false}, {5.0, 0.0, 0, false}}},
        {"one, then gone",
         {{0.0, 0.0, 0, false},
          {1.0, 0.0, 1, true},
          {3.4, 0.0, 1, true},
          {3.5, 0.0, 1, false},
          {9.0, 0.0, 1, false}}},
        {"a second one brings it back",
         {{0.0, 0.0, 0, false},
          {1.0, 0.0, 1, true},
          {4.0, 0.0, 1, false},
          {6.0, 0.0, 2, true},
          {8.4, 0.0, 2, true},
          {8.6, 0.0, 2, false}}},
        {"a second one soon after keeps it up",
         {{0.0, 0.0, 0, false},
          {1.0, 0.0, 1, true},
          {3.0, 0.0, 2, true},
          {5.4, 0.0, 2, true},
          {5.6, 0.0, 2, false}}},
        {"a restart begins afresh",
         {{0.0, 0.0, 0, false},
          {1.0, 0.0, 1, true},
          {2.0, 2.0, 0, false},
          {2.1, 2.0, 0, false},
          {3.0, 2.0, 1, true}}},
        {"the next run carries its count", {{0.0, 0.0, 0, false}, {1.0, 0.0, 2, true}, {2.0, 2.0, 2, false}}},
    };
    for (const auto& [name, frames] : cases) {
        // One notice serves all frames of a case, since it must remember the last count and start
        // time; a new one per frame could not tell a rise.
        frontend::RedLightNotice notice;
        for (const Frame& f : frames) {
            game::RunRecord run;
            run.mode = game::RunMode::Bus;
            run.startedAt = f.started;
            run.redLightsRun = f.count;
            notice.update(run, f.at);
            EXPECT_EQ(notice.line().empty(), !f.shown) << name << " at " << f.at << " s";
            if (f.shown) {
                EXPECT_EQ(notice.line(), "Red light!");
            }
        }
    }
}

TEST(Dashboard, ClearOfTheTouchControlsOnEveryShape) {
    const std::pair<float, float> canvases[] = {
        {1280, 720}, {720, 1280}, {1560, 720}, {1280, 960}, {720, 1560}};
    for (const auto& [cw, ch] : canvases)
        for (const bool full : {false, true}) {
            // The box is the small speed box when full is false and the whole dashboard when it is
            // true. Both are laid out for the same canvas size as the buttons below.
            const frontend::Rect d = frontend::dashboardBox(cw, ch, full);
            EXPECT_TRUE(d.x >= 0 && d.y >= 0 && d.x + d.w <= cw && d.y + d.h <= ch) << cw << "x" << ch;
            for (const frontend::TouchButton& b : frontend::touchButtons(cw, ch)) {
                const frontend::Rect& r = b.rect;
                // Two rectangles overlap only if they do so on both axes. The comparisons are
                // strict, so a button may share an edge with the box.
                EXPECT_FALSE(r.x < d.x + d.w && d.x < r.x + r.w && r.y < d.y + d.h && d.y < r.y + r.h)
                    << b.label << " under the " << (full ? "dashboard" : "speed box") << " on " << cw << "x"
                    << ch;
            }
        }
}
