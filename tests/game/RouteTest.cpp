// The route query: which objects are the stops of the level in play, in which
// order, which one is next as they are served, and the line to drive. Each
// stop served in turn on the real levels is in tests/content.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "RouteTesting.h"
#include "content/ContentWorld.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/render/Renderers.h"
#include "freedrive/checkpoint.h"
#include "freedrive/finish.h"
#include "game/Route.h"
#include "passengers/Station.h"
#include "support/TestWorld.h"

using game::Station;
using game::StopKind;
using game_testing::names;
using game_testing::start;

TEST(StationTags, OnlyTheTagsTheBusReactsToLetterForLetter) {
    const std::pair<const char*, std::optional<Station>> cases[] = {
        {"Pickup", Station::Pickup},
        {"Pick_2", Station::Pick_2},
        {"Pick_3", Station::Pick_3},
        {"Drop", Station::Drop},
        {"Drop_2", Station::Drop_2},
        {"Drop_3", Station::Drop_3},
        {"FinalDrop", Station::FinalDrop},
        {"Final", Station::Final},
        {"pickup", std::nullopt},
        {"Pick_4", std::nullopt},
        {"Drop ", std::nullopt},
        {"Player", std::nullopt},
        {"", std::nullopt},
    };
    // Checked both ways: a tag gives its station and that station gives the tag back, so the two
    // tables cannot drift apart. A tag without a station has no way back to check.
    for (const auto& [tag, station] : cases) {
        EXPECT_EQ(game::stationOf(tag), station) << tag;
        if (station) {
            EXPECT_EQ(game::stationTag(*station), tag);
        }
    }
    // Both final stations count as drop-offs, though their tags are named unlike the other drops.
    const std::pair<Station, StopKind> kinds[] = {
        {Station::Pickup, StopKind::PickUp},     {Station::Pick_2, StopKind::PickUp},
        {Station::Pick_3, StopKind::PickUp},     {Station::Drop, StopKind::DropOff},
        {Station::Drop_2, StopKind::DropOff},    {Station::Drop_3, StopKind::DropOff},
        {Station::FinalDrop, StopKind::DropOff}, {Station::Final, StopKind::DropOff},
    };
    for (const auto& [station, kind] : kinds)
        EXPECT_EQ(game::stopKind(station), kind) << game::stationTag(station);
}

// One query kept across loads: each new scene is picked out afresh, also a
// reload of the scene it read before.
TEST(RouteQuery, FollowsTheWorldFromSceneToScene) {
    content_testing::ContentWorld w;
    game::RouteQuery query;
    // Bus or free drive, then the level; the stop counts below go by the same index. Level 9 comes
    // twice to cover a reload, where the scene is the same but its objects are new.
    const std::pair<bool, int> runs[] = {{true, 1}, {false, 1}, {true, 9}, {true, 9}};
    const std::size_t stops[] = {2, 4, 7, 7};
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        // A failed start has already been reported by start itself, so there is nothing left to do
        // but leave.
        if (!start(w, runs[i].first, runs[i].second)) return;
        w.step(1);
        const game::Route& r = query.read(w.world().scene());
        ASSERT_EQ(r.stops.size(), stops[i]) << "run " << i;
        // Looking the object up by its path must give the same address: a stop kept from an
        // earlier scene would fail here even if its path is the same.
        for (const game::Stop& s : r.stops) EXPECT_EQ(w.world().scene().find(s.object->path()), s.object);
        ASSERT_NE(r.lineObject, nullptr);
        EXPECT_EQ(w.world().scene().find(r.lineObject->path()), r.lineObject);
    }
}

namespace {

// A trigger box 6 wide, 3 high and 12 long. Its centre is raised by half its height, so it stands
// on the ground at the given place. The tag alone decides whether it is a station.
engine::SceneObject& zone(testing_support::TestWorld& tw, const std::string& name, const std::string& tag,
                          engine::SceneObject* level, glm::vec3 at) {
    engine::SceneObject& o = tw.make(name, level);
    o.setTag(tag);
    o.setLocalPosition(at);
    auto& c = tw.add<engine::BoxCollider>(o);
    c.size = {6, 3, 12};
    c.center = {0, 1.5f, 0};
    c.isTrigger = true;
    return o;
}

engine::SceneObject& line(testing_support::TestWorld& tw, engine::SceneObject* level, float x) {
    engine::SceneObject& o = tw.make("Route", level);
    tw.add<engine::Path>(o).points = {{x, 0, 0}, {x, 0, 100}};
    return o;
}

}  // namespace

// A scene holding two levels, only one of them in play, and every kind of stop
// in a scene order unlike the route's.
TEST(Route, TheLevelInPlayStationsGatesThenFinishEachInItsColour) {
    testing_support::TestWorld tw;
    engine::SceneObject& other = tw.make("Level 2");
    zone(tw, "Other Pickup", "Pickup", &other, {0, 0, 0});
    line(tw, &other, -50.0f);
    engine::SceneObject& level = tw.make("Level 1");
    // The gate and the finish are made before the stations, so a route in plain scene order would
    // start with the gate.
    engine::SceneObject& gate = zone(tw, "Gate", "Untagged", &level, {0, 0, 80});
    tw.add<game::checkpoint>(gate);
    engine::SceneObject& finishLine = zone(tw, "Finish Line", "Untagged", &level, {0, 0, 120});
    auto& sign = tw.add<engine::SpriteRenderer>(finishLine);
    // The stop should take the red, green and blue of its sign; the fourth value, the alpha, has
    // no place in the stop's colour.
    sign.color = {0.5f, 0.25f, 1.0f, 0.8f};
    tw.add<game::finish>(finishLine);
    engine::SceneObject& pickUp = zone(tw, "Pick Up", "Pick_2", &level, {0, 0, 20});
    engine::Material& pad = tw.world().assets().addMaterial("RoutePad");
    pad.color = {0.3f, 0.6f, 0.9f, 0.4f};
    tw.add<engine::MeshRenderer>(pickUp).material = &pad;
    // No renderer here and none on the gate, so these two fall back on the fixed colours for their
    // kinds.
    engine::SceneObject& dropOff = zone(tw, "Drop Off", "Final", &level, {0, 0, 50});
    // Half the length: 12 * 0.5 is 6, so the half length is 3, the same as the half width of 6 /
    // 2.
    dropOff.setLocalScale({1, 1, 0.5f});
    zone(tw, "Seat", "Untagged", &level, {0, 0, 10});  // a trigger of something else
    line(tw, &level, 0.0f);
    other.setActive(false);
    tw.start();

    game::RouteQuery query;
    const engine::Scene& scene = tw.world().scene();
    // A pointer, so that it can be set anew after each read.
    const game::Route* r = &query.read(scene);
    ASSERT_EQ(names(*r), (std::vector<std::string>{"Pick Up", "Drop Off", "Gate", "Finish Line"}));
    const StopKind kinds[] = {StopKind::PickUp, StopKind::DropOff, StopKind::Gate, StopKind::Finish};
    const glm::vec3 colors[] = {
        {0.3f, 0.6f, 0.9f}, game::kDropOffColor, game::kGateColor, {0.5f, 0.25f, 1.0f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r->stops[i].kind, kinds[i]) << i;
        EXPECT_EQ(r->stops[i].color, colors[i]) << i;
    }
    EXPECT_NEAR(r->stops[1].point.z, 50.0f, 1e-5f);
    EXPECT_NEAR(r->stops[1].point.y, 1.5f, 1e-5f);
    EXPECT_NEAR(r->stops[1].footprint.halfLength, 3.0f, 1e-5f);  // scaled with its object
    EXPECT_NEAR(r->stops[1].footprint.halfWidth, 3.0f, 1e-5f);
    ASSERT_EQ(r->line.size(), 2u);
    EXPECT_EQ(r->line[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(r->target, 0u);

    // A stop switched off inside the level in play counts as served but stays in the list, so the
    // indices hold and the target moves from 0 to 1.
    pickUp.setActive(false);
    r = &query.read(scene);
    EXPECT_EQ(r->target, 1u);
    EXPECT_TRUE(r->stops[0].served);
    // Two stops go between reads, and the target skips both, from 1 to 3.
    dropOff.setActive(false);
    gate.setActive(false);
    r = &query.read(scene);
    EXPECT_EQ(r->target, 3u);
    // Arrived: the line stays, its sign goes.
    sign.setEnabled(false);
    r = &query.read(scene);
    EXPECT_FALSE(r->target.has_value());
    for (const game::Stop& s : r->stops) EXPECT_TRUE(s.served) << s.object->name();

    // The other level in play instead: its stops and its line.
    level.setActive(false);
    other.setActive(true);
    r = &query.read(scene);
    EXPECT_EQ(names(*r), std::vector<std::string>{"Other Pickup"});
    EXPECT_EQ(r->target, 0u);
    ASSERT_EQ(r->line.size(), 2u);
    // The x of -50 shows that the line was changed along with the stops.
    EXPECT_EQ(r->line[0], glm::vec3(-50, 0, 0));
}
