// The route query on the real levels: each stop served in turn, the target
// moving on to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/ContentWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Triggers.h"
#include "game/Route.h"
#include "game/RouteTesting.h"

using game::StopKind;
using game_testing::names;
using game_testing::start;

namespace {

// The vehicle's body enters the stop's volume, as the physics pass reports it.
void driveInto(content_testing::ContentWorld& w, const engine::SceneObject& stop) {
    // The vehicle is looked up by tag on each call, so the helper needs a started level with an
    // object tagged "Player" in its scene.
    engine::SceneObject* player = w.world().scene().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    engine::BoxCollider* body = nullptr;
    // The body is the player's non-trigger box. If there were several, the last one listed would
    // win, because the loop doesn't stop at a match.
    for (engine::BoxCollider* c : player->getComponents<engine::BoxCollider>())
        if (!c->isTrigger) body = c;
    engine::BoxCollider* volume = nullptr;
    // Only an enabled trigger counts as the stop's volume, so a stop whose trigger boxes are all
    // disabled fails the assertion below instead of being served.
    for (engine::BoxCollider* c : stop.getComponents<engine::BoxCollider>())
        if (c->isTrigger && c->enabled()) volume = c;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(volume, nullptr) << stop.name();
    // The event goes out twice with the colliders swapped, so that each of the two is passed once
    // in either position.
    engine::dispatchTrigger(engine::TriggerEvent::Enter, *volume, *body);
    engine::dispatchTrigger(engine::TriggerEvent::Enter, *body, *volume);
    // One step runs after the events, so the caller's next route read sees the scene a frame after
    // the entry.
    w.step(1);
}

// One level and the route expected on it. The test compares these values with what the query
// reads, so a change to the level's stops has to be repeated here.
struct LevelCase {
    // Also becomes the suffix of the test's name, so it must be unique in the list and use only
    // letters, digits and underscores.
    const char* name;
    bool bus;
    int level;
    std::vector<std::pair<const char*, StopKind>> stops;  // route order
    // Each entry must be spelled as in `stops`, since the match is by object name. Any stop not
    // listed here is expected to be open at the start.
    std::vector<const char*> shutAtStart;                 // held back, or shown one at a time
};

// GoogleTest finds this overload through the namespace of LevelCase, so it has to stay beside the
// type. Failures then show the case's name instead of raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class RouteOnRealLevels : public ::testing::TestWithParam<LevelCase> {};

// Served one after the other, each stop closes and the target moves to the
// next; a cached query reads the same as a fresh walk of the scene throughout.
TEST_P(RouteOnRealLevels, StopsInOrderTheTargetMovingOnAsEachIsServed) {
    const LevelCase& c = GetParam();
    content_testing::ContentWorld w;
    // Physics is in place before the level is started.
    w.world().setPhysics(engine::makePhysics(w.world()));
    if (!start(w, c.bus, c.level)) return;
    w.advance(c.bus ? 2.5 : 1.0);
    // One query object serves the whole test, so later reads go through whatever it kept from
    // earlier ones. A new object per read would leave that untested.
    game::RouteQuery query;
    const engine::Scene& scene = w.world().scene();

    // This reference is used only up to the loop that serves the stops, before the query is read
    // again.
    const game::Route& first = query.read(scene);
    std::vector<std::string> expected;
    for (const auto& [name, kind] : c.stops) expected.push_back(name);
    // Fatal on a mismatch, because the loop below uses the same index for the expected and the
    // actual stops.
    ASSERT_EQ(names(first), expected);
    for (std::size_t i = 0; i < c.stops.size(); ++i) {
        const game::Stop& s = first.stops[i];
        EXPECT_EQ(s.kind, c.stops[i].second) << s.object->name();
        // In free1, for example, "Gate 2" and "Gate 3" are found in the list and must be shut,
        // while "Gate 1" and "Finish Line" must be open.
        const bool shut =
            std::find(c.shutAtStart.begin(), c.shutAtStart.end(), s.object->name()) != c.shutAtStart.end();
        EXPECT_EQ(s.open, !shut) << s.object->name();
        EXPECT_FALSE(s.served) << s.object->name();
    }
    ASSERT_NE(first.lineObject, nullptr);
    EXPECT_EQ(first.lineObject->name(), "Route");
    ASSERT_NE(first.lineObject->parent(), nullptr);
    EXPECT_EQ(first.lineObject->parent()->name(), "Level " + std::to_string(c.level));
    EXPECT_GE(first.line.size(), 2u);

    // Here k is both the number of stops already served and the index of the expected target. For
    // bus1 the target is 0, then 1, and after the second drive there is none.
    for (std::size_t k = 0; k < c.stops.size(); ++k) {
        const game::Route& r = query.read(scene);
        ASSERT_EQ(r.stops.size(), c.stops.size());
        // The target is optional, and an empty one never equals k, so a route that ends early
        // fails here too.
        ASSERT_EQ(r.target, k) << "before " << c.stops[k].first;
        // A stop shut at the start must have opened by its turn, as "Gate 2" of free1 must at k =
        // 1.
        EXPECT_TRUE(r.stops[k].open);
        for (std::size_t i = 0; i < r.stops.size(); ++i) {
            // With k = 3 on bus9, stops 0 to 2 must read as served and 3 to 6 as not.
            EXPECT_EQ(r.stops[i].served, i < k) << r.stops[i].object->name() << " with " << k << " served";
            // Only served stops are checked for being shut. Those beyond the target may be open or
            // shut, depending on the level.
            if (i < k) {
                EXPECT_FALSE(r.stops[i].open) << r.stops[i].object->name();
            }
        }
        // Walked before the next stop is entered, so both routes describe the same moment of the
        // scene.
        const game::Route fresh = game::routeOf(scene);
        ASSERT_EQ(names(fresh), names(r));
        EXPECT_EQ(fresh.target, r.target);
        driveInto(w, *r.stops[k].object);
    }
    // With the last stop served, the target is empty and next() gives null, while the stops
    // themselves stay listed.
    const game::Route& done = query.read(scene);
    EXPECT_FALSE(done.target.has_value());
    EXPECT_EQ(done.next(), nullptr);
    for (const game::Stop& s : done.stops) {
        EXPECT_TRUE(s.served) << s.object->name();
        EXPECT_FALSE(s.open) << s.object->name();
    }
}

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

}  // namespace
