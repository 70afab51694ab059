// The route query: which objects are the stops of the level in play, in which
// order, which one is next as they are served, and the line to drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentWorld.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Triggers.h"
#include "engine/render/Renderers.h"
#include "freedrive/checkpoint.h"
#include "freedrive/finish.h"
#include "game/LevelStart.h"
#include "game/Route.h"
#include "support/TestWorld.h"

using game::Station;
using game::StopKind;

namespace {

// Keeps the route's order, so comparing the result checks both which stops there are and how they
// are sorted.
std::vector<std::string> names(const game::Route& r) {
    std::vector<std::string> out;
    for (const game::Stop& s : r.stops) out.push_back(s.object->name());
    return out;
}

// The vehicle's body enters the stop's volume, as the physics pass reports it.
void driveInto(content_testing::ContentWorld& w, const engine::SceneObject& stop) {
    // The asserts in this helper return from the helper only; the calling test carries on and then
    // fails on its own checks of the target.
    engine::SceneObject* player = w.world().scene().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    engine::BoxCollider* body = nullptr;
    // No break, so the last solid box on the player is used. Triggers are passed over because the
    // body is what enters a stop.
    for (engine::BoxCollider* c : player->getComponents<engine::BoxCollider>())
        if (!c->isTrigger) body = c;
    engine::BoxCollider* volume = nullptr;
    // Only an enabled trigger will do: a stop whose volume is switched off cannot be entered, and
    // the assert below then names it.
    for (engine::BoxCollider* c : stop.getComponents<engine::BoxCollider>())
        if (c->isTrigger && c->enabled()) volume = c;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(volume, nullptr) << stop.name();
    // Sent both ways round, because the scripts that react may sit on the stop or on the vehicle,
    // and each side is told about the other's collider.
    engine::dispatchTrigger(engine::TriggerEvent::Enter, *volume, *body);
    engine::dispatchTrigger(engine::TriggerEvent::Enter, *body, *volume);
    // One step lets the world act on the events before the route is read again.
    w.step(1);
}

// Records the failure and also returns it, so that a caller can leave at once instead of reading a
// route from a world without its level.
bool start(content_testing::ContentWorld& w, bool bus, int level) {
    std::string error;
    const bool started = bus ? game::startBusLevel(w.world(), level, 0, error)
                             : game::startFreeDriveLevel(w.world(), level, 0, error);
    EXPECT_TRUE(started) << error;
    return started;
}

}  // namespace

// The refused tags are near misses: a different case, a number past the known ones, a trailing
// space, another object's tag and an empty one. They show that tags are matched whole and not
// trimmed or lowered.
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
    for (const auto& [tag, station] : cases) {
        EXPECT_EQ(game::stationOf(tag), station) << tag;
        // Known tags must also map back to the same text; an unknown one has no station to map
        // back from.
        if (station) {
            EXPECT_EQ(game::stationTag(*station), tag);
        }
    }
    // Covers all eight stations. Both FinalDrop and Final count as ordinary drop-offs here, while
    // the Finish kind is left to the free-drive line.
    const std::pair<Station, StopKind> kinds[] = {
        {Station::Pickup, StopKind::PickUp},     {Station::Pick_2, StopKind::PickUp},
        {Station::Pick_3, StopKind::PickUp},     {Station::Drop, StopKind::DropOff},
        {Station::Drop_2, StopKind::DropOff},    {Station::Drop_3, StopKind::DropOff},
        {Station::FinalDrop, StopKind::DropOff}, {Station::Final, StopKind::DropOff},
    };
    for (const auto& [station, kind] : kinds)
        EXPECT_EQ(game::stopKind(station), kind) << game::stationTag(station);
}

// One level with the route expected on it. The name becomes part of the test's name, so it has to
// be unique and made of characters gtest allows there. Names in shutAtStart have to match those in
// stops exactly, as an entry that matches nothing has no effect.
struct LevelCase {
    const char* name;
    bool bus;
    int level;
    std::vector<std::pair<const char*, StopKind>> stops;  // route order
    std::vector<const char*> shutAtStart;                 // held back, or shown one at a time
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LevelCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

// Empty, because the tests need only the parameter; the world is made afresh inside the test body.
class RouteOnRealLevels : public ::testing::TestWithParam<LevelCase> {};

// Served one after the other, each stop closes and the target moves to the
// next; a cached query reads the same as a fresh walk of the scene throughout.
TEST_P(RouteOnRealLevels, StopsInOrderTheTargetMovingOnAsEachIsServed) {
    const LevelCase& c = GetParam();
    content_testing::ContentWorld w;
    // Set before the level is started, so the level comes up in a world that already has its
    // physics.
    w.world().setPhysics(engine::makePhysics(w.world()));
    if (!start(w, c.bus, c.level)) return;
    // Lets the level settle before the first read, longer for a bus level than for a free-drive
    // one.
    w.advance(c.bus ? 2.5 : 1.0);
    game::RouteQuery query;
    const engine::Scene& scene = w.world().scene();

    // A reference to what the query holds, so the checks on it are finished before the query is
    // read again.
    const game::Route& first = query.read(scene);
    std::vector<std::string> expected;
    for (const auto& [name, kind] : c.stops) expected.push_back(name);
    // An assert, because the loop below indexes first.stops by the expected list and needs the two
    // to be equally long.
    ASSERT_EQ(names(first), expected);
    for (std::size_t i = 0; i < c.stops.size(); ++i) {
        const game::Stop& s = first.stops[i];
        EXPECT_EQ(s.kind, c.stops[i].second) << s.object->name();
        const bool shut =
            std::find(c.shutAtStart.begin(), c.shutAtStart.end(), s.object->name()) != c.shutAtStart.end();
        // Being shut and being served are separate: a stop held back at the start is not open, yet
        // it must not count as served, or the target would skip it.
        EXPECT_EQ(s.open, !shut) << s.object->name();
        EXPECT_FALSE(s.served) << s.object->name();
    }
    ASSERT_NE(first.lineObject, nullptr);
    EXPECT_EQ(first.lineObject->name(), "Route");
    ASSERT_NE(first.lineObject->parent(), nullptr);
    // The line has to come from the level in play, so its parent's name is checked against the
    // level number.
    EXPECT_EQ(first.lineObject->parent()->name(), "Level " + std::to_string(c.level));
    // Two points are the least that make a line to drive.
    EXPECT_GE(first.line.size(), 2u);

    // Before round k, exactly the stops below k are served and k is the target. In bus9 at k = 2,
    // Pickup and Drop are served and closed, and Station 3 Pick_2 is next. The round ends by
    // driving into the target, which sets up the next one.
    for (std::size_t k = 0; k < c.stops.size(); ++k) {
        const game::Route& r = query.read(scene);
        ASSERT_EQ(r.stops.size(), c.stops.size());
        ASSERT_EQ(r.target, k) << "before " << c.stops[k].first;
        // Only the target is required to be open. Later stops are not checked, since some are
        // still held back: in bus15 both drop-offs start shut, and Station 3 Drop_2 has to be open
        // by k = 2.
        EXPECT_TRUE(r.stops[k].open);
        for (std::size_t i = 0; i < r.stops.size(); ++i) {
            EXPECT_EQ(r.stops[i].served, i < k) << r.stops[i].object->name() << " with " << k << " served";
            if (i < k) {
                EXPECT_FALSE(r.stops[i].open) << r.stops[i].object->name();
            }
        }
        // Worked out from the scene with no cache, so a query that missed a change would disagree
        // with it here.
        const game::Route fresh = game::routeOf(scene);
        ASSERT_EQ(names(fresh), names(r));
        EXPECT_EQ(fresh.target, r.target);
        driveInto(w, *r.stops[k].object);
    }
    // With the last stop served there is no target, and next() gives null instead of pointing at a
    // finished stop. The stops themselves remain listed.
    const game::Route& done = query.read(scene);
    EXPECT_FALSE(done.target.has_value());
    EXPECT_EQ(done.next(), nullptr);
    for (const game::Stop& s : done.stops) {
        EXPECT_TRUE(s.served) << s.object->name();
        EXPECT_FALSE(s.open) << s.object->name();
    }
}

// Makes one test per level, with the case name as its suffix. The bus levels range from one
// pick-up and one drop-off to mixed sequences such as bus20, where drop-offs come between
// pick-ups, so sorting by kind would give the wrong order. Some end at a Final tag and others at
// FinalDrop.
INSTANTIATE_TEST_SUITE_P(
    Route, RouteOnRealLevels,
    ::testing::Values(LevelCase{"bus1",
                                true,
                                1,
                                {{"Station 1 Pickup", StopKind::PickUp},
                                 {"Station 2 FinalDrop", StopKind::DropOff}},
                                {}},
                      LevelCase{"bus9",
                                true,
                                9,
                                {{"Station 1 Pickup", StopKind::PickUp},
                                 {"Station 2 Drop", StopKind::DropOff},
                                 {"Station 3 Pick_2", StopKind::PickUp},
                                 {"Station 4 Pick_3", StopKind::PickUp},
                                 {"Station 5 Drop_2", StopKind::DropOff},
                                 {"Station 6 Drop_3", StopKind::DropOff},
                                 {"Station 7 Final", StopKind::DropOff}},
                                {}},
                      // Its drop-offs stay shut until the first pick-up.
                      LevelCase{"bus15",
                                true,
                                15,
                                {{"Station 1 Pickup", StopKind::PickUp},
                                 {"Station 2 Pick_2", StopKind::PickUp},
                                 {"Station 3 Drop_2", StopKind::DropOff},
                                 {"Station 4 FinalDrop", StopKind::DropOff}},
                                {"Station 3 Drop_2", "Station 4 FinalDrop"}},
                      LevelCase{"bus20",
                                true,
                                20,
                                {{"Station 1 Pickup", StopKind::PickUp},
                                 {"Station 2 Pick_2", StopKind::PickUp},
                                 {"Station 3 Drop_2", StopKind::DropOff},
                                 {"Station 4 Pick_3", StopKind::PickUp},
                                 {"Station 5 Drop_3", StopKind::DropOff},
                                 {"Station 6 FinalDrop", StopKind::DropOff}},
                                {}},
                      // The gates show one at a time; the finish line shows from the start.
                      LevelCase{"free1",
                                false,
                                1,
                                {{"Gate 1", StopKind::Gate},
                                 {"Gate 2", StopKind::Gate},
                                 {"Gate 3", StopKind::Gate},
                                 {"Finish Line", StopKind::Finish}},
                                {"Gate 2", "Gate 3"}},
                      // Its finish line is the line's second class.
                      LevelCase{"free2",
                                false,
                                2,
                                {{"Gate 1", StopKind::Gate},
                                 {"Gate 2", StopKind::Gate},
                                 {"Gate 3", StopKind::Gate},
                                 {"Gate 4", StopKind::Gate},
                                 {"Finish Line", StopKind::Finish}},
                                {"Gate 2", "Gate 3", "Gate 4"}}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// One query kept across loads: each new scene is picked out afresh, also a
// reload of the scene it read before.
TEST(RouteQuery, FollowsTheWorldFromSceneToScene) {
    content_testing::ContentWorld w;
    game::RouteQuery query;
    // Changes from bus to free drive and back, then loads bus level 9 twice. In the repeat the
    // names and the count of 7 are the same, so a cache that went by those would keep hold of
    // objects from the earlier load.
    const std::pair<bool, int> runs[] = {{true, 1}, {false, 1}, {true, 9}, {true, 9}};
    const std::size_t stops[] = {2, 4, 7, 7};
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        if (!start(w, runs[i].first, runs[i].second)) return;
        w.step(1);
        const game::Route& r = query.read(w.world().scene());
        ASSERT_EQ(r.stops.size(), stops[i]) << "run " << i;
        // Looks the object up by its path and compares addresses, which shows that the stop
        // belongs to the scene now loaded and not to an earlier one.
        for (const game::Stop& s : r.stops) EXPECT_EQ(w.world().scene().find(s.object->path()), s.object);
        ASSERT_NE(r.lineObject, nullptr);
        EXPECT_EQ(w.world().scene().find(r.lineObject->path()), r.lineObject);
    }
}

namespace {

// Makes an object with a trigger box, enough to serve as a stop's volume. What kind of stop it
// becomes depends on the tag given here or on a component the caller adds; with neither it should
// be left out of the route.
engine::SceneObject& zone(testing_support::TestWorld& tw, const std::string& name, const std::string& tag,
                          engine::SceneObject* level, glm::vec3 at) {
    engine::SceneObject& o = tw.make(name, level);
    o.setTag(tag);
    o.setLocalPosition(at);
    auto& c = tw.add<engine::BoxCollider>(o);
    c.size = {6, 3, 12};
    // Half the height of 3, so the box stands on the object's origin instead of being sunk halfway
    // into the ground.
    c.center = {0, 1.5f, 0};
    c.isTrigger = true;
    return o;
}

// A straight path of two points, 100 long. The x value tells the lines of two levels apart, since
// both objects are called Route.
engine::SceneObject& line(testing_support::TestWorld& tw, engine::SceneObject* level, float x) {
    engine::SceneObject& o = tw.make("Route", level);
    tw.add<engine::Path>(o).points = {{x, 0, 0}, {x, 0, 100}};
    return o;
}

}  // namespace

// A scene holding two levels, only one of them in play, and every kind of stop
// in a scene order unlike the route's.
TEST(Route, TheLevelInPlayStationsGatesThenFinishEachInItsColour) {
    // Level 2 is made first and has both a stop and a line, so a search that took the first match
    // without asking whether its level is active would pick the wrong ones.
    testing_support::TestWorld tw;
    engine::SceneObject& other = tw.make("Level 2");
    zone(tw, "Other Pickup", "Pickup", &other, {0, 0, 0});
    line(tw, &other, -50.0f);
    engine::SceneObject& level = tw.make("Level 1");
    engine::SceneObject& gate = zone(tw, "Gate", "Untagged", &level, {0, 0, 80});
    // The gate is untagged, so this component is what marks it as a stop; the finish line below is
    // recognised in the same way.
    tw.add<game::checkpoint>(gate);
    engine::SceneObject& finishLine = zone(tw, "Finish Line", "Untagged", &level, {0, 0, 120});
    auto& sign = tw.add<engine::SpriteRenderer>(finishLine);
    // The finish takes its colour from this sign. The expected value further down has the same
    // red, green and blue, with the alpha of 0.8 left out.
    sign.color = {0.5f, 0.25f, 1.0f, 0.8f};
    tw.add<game::finish>(finishLine);
    engine::SceneObject& pickUp = zone(tw, "Pick Up", "Pick_2", &level, {0, 0, 20});
    engine::Material& pad = tw.world().assets().addMaterial("RoutePad");
    pad.color = {0.3f, 0.6f, 0.9f, 0.4f};
    // Gives the pick-up a colour of its own. The drop-off has no renderer and is expected to fall
    // back to kDropOffColor.
    tw.add<engine::MeshRenderer>(pickUp).material = &pad;
    engine::SceneObject& dropOff = zone(tw, "Drop Off", "Final", &level, {0, 0, 50});
    // Shrinks the box along z: 12 × 0.5 = 6, so its half length is 3 instead of 6. Its half width
    // stays at 6 / 2 = 3.
    dropOff.setLocalScale({1, 1, 0.5f});
    zone(tw, "Seat", "Untagged", &level, {0, 0, 10});  // a trigger of something else
    line(tw, &level, 0.0f);
    other.setActive(false);
    tw.start();

    game::RouteQuery query;
    const engine::Scene& scene = tw.world().scene();
    // A pointer, because the result of later reads is assigned to it again, which a reference
    // would not allow.
    const game::Route* r = &query.read(scene);
    // The objects were made as gate, finish, pick-up, drop-off, but the route puts stations first,
    // then gates, then the finish. Seat is missing since it has neither a station tag nor a stop
    // component.
    ASSERT_EQ(names(*r), (std::vector<std::string>{"Pick Up", "Drop Off", "Gate", "Finish Line"}));
    const StopKind kinds[] = {StopKind::PickUp, StopKind::DropOff, StopKind::Gate, StopKind::Finish};
    const glm::vec3 colors[] = {
        {0.3f, 0.6f, 0.9f}, game::kDropOffColor, game::kGateColor, {0.5f, 0.25f, 1.0f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r->stops[i].kind, kinds[i]) << i;
        EXPECT_EQ(r->stops[i].color, colors[i]) << i;
    }
    // The point is the middle of the volume: z comes from the object's position, and y from the
    // collider's centre 1.5 above it.
    EXPECT_NEAR(r->stops[1].point.z, 50.0f, 1e-5f);
    EXPECT_NEAR(r->stops[1].point.y, 1.5f, 1e-5f);
    EXPECT_NEAR(r->stops[1].footprint.halfLength, 3.0f, 1e-5f);  // scaled with its object
    EXPECT_NEAR(r->stops[1].footprint.halfWidth, 3.0f, 1e-5f);
    ASSERT_EQ(r->line.size(), 2u);
    // Starts at x = 0, so it is Level 1's line and not the one at -50.
    EXPECT_EQ(r->line[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(r->target, 0u);

    // Switching a station's object off is what marks it as served. It keeps its place in the list,
    // so index 0 is still the pick-up and the target moves on to 1.
    pickUp.setActive(false);
    r = &query.read(scene);
    EXPECT_EQ(r->target, 1u);
    EXPECT_TRUE(r->stops[0].served);
    // Two stops go between reads, so the target has to jump from 1 to 3: it is the first stop not
    // yet served, not a counter moved on by one per read.
    dropOff.setActive(false);
    gate.setActive(false);
    r = &query.read(scene);
    EXPECT_EQ(r->target, 3u);
    // Arrived: the line stays, its sign goes.
    sign.setEnabled(false);
    // The finish object itself is still active; its disabled sign alone makes it count as served,
    // unlike the stations and the gate, whose objects were switched off.
    r = &query.read(scene);
    EXPECT_FALSE(r->target.has_value());
    for (const game::Stop& s : r->stops) EXPECT_TRUE(s.served) << s.object->name();

    // The other level in play instead: its stops and its line.
    level.setActive(false);
    // The scene is the same and nothing was loaded, so the query has to notice the change of
    // active level by itself and replace both stops and line.
    other.setActive(true);
    r = &query.read(scene);
    EXPECT_EQ(names(*r), std::vector<std::string>{"Other Pickup"});
    // The served state of the previous level must not carry over: the new level begins with its
    // first stop as the target.
    EXPECT_EQ(r->target, 0u);
    ASSERT_EQ(r->line.size(), 2u);
    EXPECT_EQ(r->line[0], glm::vec3(-50, 0, 0));
}
