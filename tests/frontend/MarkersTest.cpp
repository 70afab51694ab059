/*
 * Checks the coloured columns drawn at the station zones: which zones get one when a whole scene
 * frame is built, where a column stands, how tall it is at a distance and how its glow moves with
 * time. The first two tests build a small world by hand, start it, and then read the scene back as
 * a frame or as a route. The height and glow tests call plain functions of distance and time and
 * need no world.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TriggerVolume.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderers.h"
#include "frontend/Markers.h"
#include "frontend/SceneView.h"
#include "game/Route.h"
#include "support/TestWorld.h"

using engine::BoxCollider;

namespace {

// The tag decides how a zone is treated; the object's name only repeats it. Passing false for
// `trigger` makes a solid box with the same tag.
engine::SceneObject& zone(testing_support::TestWorld& tw, const std::string& tag, glm::vec3 at,
                          bool trigger = true) {
    return frontend_testing::triggerVolume(tw, "Zone " + tag, tag, at, trigger);
}

// Bounds the distance between the points, not each coordinate on its own.
void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                                 << ") against (" << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace

// Seven zones, two markers: each of the other five is ruled out by a reason of its own, so a
// dropped condition shows up as an extra marker.
TEST(SceneFrame, EveryActiveStationZoneInViewGetsAMarkerInItsPadsColour) {
    testing_support::TestWorld tw;
    tw.add<engine::Camera>(tw.make("Camera")).object().setPosition({0, 2, -10});
    engine::Material& pad = tw.world().assets().addMaterial("TestPad");
    pad.color = {0.1f, 0.9f, 0.2f, 0.35f};
    auto& painted = tw.add<engine::MeshRenderer>(zone(tw, "Pickup", {0, 0, 10}));
    painted.material = &pad;
    zone(tw, "Drop", {4, 0, 30});                    // no pad: the drop-off colour
    zone(tw, "Final", {0, 0, 20}).setActive(false);  // served, or held back
    zone(tw, "Pick_2", {0, 0, -60});                 // behind the camera
    zone(tw, "Drop_2", {0, 0, 15}, false);           // solid, not a zone
    zone(tw, "Untagged", {0, 0, 12});                // a trigger of something else
    // The object stays active here; only its collider is off, and that alone must hide the marker.
    zone(tw, "Pick_3", {0, 0, 25}).getComponent<BoxCollider>()->setEnabled(false);
    tw.start();
    const auto f = frontend::buildSceneFrame(tw.world().scene(), 16.0f / 9.0f);
    ASSERT_EQ(f.markers.size(), 2u);
    EXPECT_EQ(glm::vec3(f.markers[0].color), glm::vec3(0.1f, 0.9f, 0.2f));
    EXPECT_EQ(glm::vec3(f.markers[1].color), game::kDropOffColor);
    expectNear(glm::vec3(f.markers[1].origin), {4, 0, 30}, "the drop-off's floor");
    EXPECT_GT(f.markers[0].color.a, 0.0f);
}

TEST(StationMarker, ColumnStandsOnTheZonesTurnedAndScaledFootprint) {
    testing_support::TestWorld tw;
    engine::SceneObject& parent = tw.make("Stations");
    parent.setPosition({100, 7, -20});
    engine::SceneObject& o = zone(tw, "Pick_2", {0, 0, 0});
    o.setParent(&parent);
    // The parent's 7 and the local -6.5 put the zone at height 0.5, the column's foot checked
    // below.
    o.setLocalPosition({3, -6.5f, 4});
    o.setLocalRotation(engine::quatFromEuler({0, 90, 0}));
    o.setLocalScale({2, 1, 0.5f});
    BoxCollider& c = *o.getComponent<BoxCollider>();
    c.size = {4, 3, 12};
    tw.start();
    const game::Route route = game::routeOf(tw.world().scene());
    ASSERT_EQ(route.stops.size(), 1u);
    const auto m = frontend::stationMarker(route.stops[0], glm::vec3(0), 0.0);
    ASSERT_TRUE(m.has_value());
    const glm::vec3 origin(m->origin), across(m->across), along(m->along);
    // Each corner of the column's foot is a bottom corner of the trigger box.
    for (float s : {-1.0f, 1.0f})
        for (float t : {-1.0f, 1.0f})
            expectNear(origin + s * across + t * along,
                       o.transformPoint(c.center + glm::vec3(s * c.size.x, -c.size.y, t * c.size.z) * 0.5f),
                       "a corner");
    // Half extents with the scale applied: 4 * 2 / 2 = 4 across and 12 * 0.5 / 2 = 3 along. The
    // turn changes their direction, not their length.
    EXPECT_NEAR(glm::length(across), 4.0f, 1e-4f);
    EXPECT_NEAR(glm::length(along), 3.0f, 1e-4f);
    EXPECT_NEAR(origin.y, 0.5f, 1e-4f);
    EXPECT_NEAR(across.y, 0.0f, 1e-5f);
}

TEST(StationMarker, NearColumnsStayLowFarOnesGrowUpToACap) {
    EXPECT_EQ(frontend::markerHeight(0.0f), frontend::kMarkerMinHeight);
    EXPECT_EQ(frontend::markerHeight(5000.0f), frontend::kMarkerMaxHeight);
    float last = 0.0f;
    // Equal neighbours are allowed, since the height is flat once it reaches its cap.
    for (float d = 0.0f; d < 400.0f; d += 10.0f) {
        const float h = frontend::markerHeight(d);
        EXPECT_GE(h, last) << d;
        last = h;
    }
    EXPECT_GT(frontend::markerHeight(100.0f), frontend::markerHeight(20.0f));
}

TEST(StationMarker, GlowBreathesGentlyAndNeverGoesOut) {
    float lo = 1e9f, hi = -1e9f;
    // Samples the first four seconds in steps of 0.01, so the swing required below has to happen
    // within that time.
    for (int i = 0; i < 400; ++i) {
        const float g = frontend::markerGlow(i * 0.01);
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    EXPECT_GE(lo, 0.6f);
    EXPECT_LE(hi, 1.0f + 1e-6f);
    EXPECT_GT(hi - lo, 0.25f);  // it does pulse
}
