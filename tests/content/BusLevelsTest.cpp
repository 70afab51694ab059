// The bus gameplay scene as level data: every level's stations follow its
// passenger plan in route order, its passengers wait at their stations, every
// bus seats each slot at the end of its walking path; and every level loads
// and runs its first seconds in real physics without a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "ContentWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "flow/GamePlayManager.h"
#include "passengers/PassengerPlan.h"
#include "passengers/PassengersController.h"

using content_testing::ContentWorld;
using content_testing::setStatic;
using engine::SceneObject;
using engine::Vec3;

namespace {


// Adds the object itself before its children, depth first, so a parent stands ahead of everything
// below it in the list.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (SceneObject* c : o.children()) collect(*c, out);
}

// The root is part of the result, so a tag on the level or bus object itself is seen by the
// callers' tag checks too.
std::vector<SceneObject*> descendants(SceneObject& root) {
    std::vector<SceneObject*> out;
    collect(root, out);
    return out;
}

// Looks at direct children only and returns the first match, or null when none has the name.
SceneObject* childNamed(SceneObject& o, const std::string& name) {
    for (SceneObject* c : o.children())
        if (c->name() == name) return c;
    return nullptr;
}

// Height is ignored, so markers and objects placed at different heights still compare by their
// place on the ground.
float flat(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Distance along a polyline to the point nearest `p`, and how far `p` is from it.
struct OnRoute {
    float arc = 0.0f;
    // Starts huge so that the first segment replaces it. A line of fewer than two points keeps
    // this value and fails every upper bound on the distance.
    float off = 1e9f;
};
// Tries each segment on the ground plane and keeps the nearest, the earlier one on a tie. For the
// line (0,0), (0,100), (50,100) and the point (20,103), the first segment is 20.2 away at its end;
// the second is 3 away at t = 0.4, so the result is arc 100 + 0.4 * 50 = 120 and off 3.
OnRoute project(const std::vector<Vec3>& line, const Vec3& p) {
    OnRoute best;
    float run = 0.0f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 a{line[i].x, 0, line[i].z}, b{line[i + 1].x, 0, line[i + 1].z}, q{p.x, 0, p.z};
        const float len = glm::length(b - a);
        // The clamp keeps the nearest point within the segment. Two equal waypoints in a row give
        // a length of zero, where the division would yield NaN, so the segment then counts as its
        // single point.
        const float t = len > 0 ? std::clamp(glm::dot(q - a, b - a) / (len * len), 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(a + (b - a) * t - q);
        if (d < best.off) best = {run + t * len, d};
        run += len;
    }
    return best;
}

// The tags that make an object a station in checkLevel. "Final" ends a level without sending out
// any slot, as dropSlots returns nothing for it.
const std::set<std::string> kStations = {"Pickup", "Pick_2", "Pick_3",    "Drop",
                                         "Drop_2", "Drop_3", "FinalDrop", "Final"};

// The slots a drop-off kind sends out, for a level of `count` passengers.
std::vector<int> dropSlots(const std::string& kind, int count) {
    if (kind == "Drop" || kind == "FinalDrop") return {0, 1};
    if (kind == "Drop_2") return {2, 3};
    // Counted from the end: with 9 passengers these are slots 7 and 8. With 4 they are 2 and 3,
    // the same pair as Drop_2, so a level using both kinds would fail the check against alighting
    // twice.
    if (kind == "Drop_3") return {count - 2, count - 1};
    return {};
}

// The first two groups count up from slot 0 and the third counts back from the end. With first 4,
// second 2, third 3 and count 9, the groups are slots 0 to 3, 4 to 5 and 6 to 8.
std::vector<int> groupSlots(const game::PassengerPlan& p, int group) {
    std::vector<int> out;
    if (group == 0)
        for (int s = 0; s < p.first; ++s) out.push_back(s);
    if (group == 1)
        for (int s = p.first; s < p.first + p.second; ++s) out.push_back(s);
    if (group == 2)
        for (int s = p.count - p.third; s < p.count; ++s) out.push_back(s);
    return out;
}

// A station zone with its projection onto the route; the arc is the key that puts stations in
// driving order.
struct Station {
    SceneObject* zone;
    OnRoute at;
};

// One world, loaded once, serves all tests of this suite, so they must only read from it. No frame
// is stepped after the load, which is why the tests can check what is active before play begins.
// The manager belongs to the loaded scene and must not be used once the world is deleted.
class BusScene : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        w = new ContentWorld;
        // Set ahead of the load, so that the scene finds the level choice already made.
        setStatic("MenuManager.levelNumber", 1);
        ASSERT_TRUE(w->world().loadNow("GamePlay_kestrow")) << ::testing::PrintToString(w->problems());
        manager = w->at("Game Manager").getComponent<game::GamePlayManager>();
    }
    static void TearDownTestSuite() {
        delete w;
        w = nullptr;
    }
    static ContentWorld* w;
    static game::GamePlayManager* manager;
};
ContentWorld* BusScene::w = nullptr;
game::GamePlayManager* BusScene::manager = nullptr;

// Checks one level's layout; every fault is reported with the level.
void checkLevel(int level, SceneObject& root, SceneObject& startMarker) {
    // A failed ASSERT below leaves only this function, so the caller's loop still goes on to check
    // the remaining levels. The trace names the level in each message.
    SCOPED_TRACE("level " + std::to_string(level));
    const game::PassengerPlan plan = game::passengerPlan(level);
    SceneObject* routeObject = childNamed(root, "Route");
    ASSERT_NE(routeObject, nullptr);
    const std::vector<Vec3> route = routeObject->getComponent<engine::Path>()->waypoints();
    // Two points make the one segment that project needs to measure anything.
    ASSERT_GE(route.size(), 2u);
    EXPECT_LT(flat(route.front(), startMarker.position()), 1.0f) << "the route starts at the start marker";

    std::vector<Station> stations;
    std::map<int, SceneObject*> passengers;
    int pathManagers = 0;
    for (SceneObject* o : descendants(root)) {
        if (kStations.count(o->tag())) {
            auto* box = o->getComponent<engine::BoxCollider>();
            ASSERT_TRUE(box && box->isTrigger) << o->path() << " is a station without a trigger";
            // Stations are gathered in hierarchy order here, and only the sort below puts them in
            // the order the bus meets them.
            stations.push_back({o, project(route, o->position())});
        }
        // Matching at position 0 makes this a prefix test, and 10 is the prefix's length. Tags
        // count from 1 and slots from 0, so "Passenger_3" becomes slot 2. A second object with the
        // same tag is not stored, which emplace reports as false.
        if (o->tag().rfind("Passenger_", 0) == 0) {
            const int n = std::stoi(o->tag().substr(10));
            EXPECT_TRUE(passengers.emplace(n - 1, o).second) << "two passengers tagged " << o->tag();
        }
        // Each level has exactly one path holder, and only its direct children count towards the
        // two paths it needs.
        if (o->tag() == "PathManager") {
            ++pathManagers;
            int paths = 0;
            for (SceneObject* c : o->children()) paths += c->getComponent<engine::Path>() ? 1 : 0;
            EXPECT_GE(paths, 2) << o->path();
        }
    }
    EXPECT_EQ(pathManagers, 1);
    // The walk below depends on this order: its gaps, boarding groups and last station all mean
    // order along the route.
    std::sort(stations.begin(), stations.end(), [](auto& a, auto& b) { return a.at.arc < b.at.arc; });
    ASSERT_FALSE(stations.empty());

    // The passengers: exactly the plan's slots, authored active.
    EXPECT_EQ(static_cast<int>(passengers.size()), plan.count);
    // Together with the equal size above, finding every slot from 0 to count - 1 proves that there
    // are no gaps and no extra numbers.
    for (int s = 0; s < plan.count; ++s) {
        ASSERT_TRUE(passengers.count(s)) << "no passenger tagged Passenger_" << s + 1;
        EXPECT_TRUE(passengers[s]->activeSelf()) << passengers[s]->path();
        EXPECT_NE(passengers[s]->getComponent<engine::PathMover>(), nullptr);
    }

    // Walk the stations in route order with the plan.
    std::set<int> aboard, alighted;
    // The group expected to board next. After the walk it equals the number of groups that
    // boarded, provided they came in order.
    int nextGroup = 0;
    const char* const picks[] = {"Pickup", "Pick_2", "Pick_3"};
    float lastArc = 0.0f;
    bool lastWasPick = false;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const std::string& kind = stations[i].zone->tag();
        const float arc = stations[i].at.arc;
        SCOPED_TRACE("station " + std::to_string(i + 1) + " " + kind);
        EXPECT_LT(stations[i].at.off, 2.5f) << "off the route line";
        // The first station is measured from the route's start. After a pick-up the next must be
        // 90 away, otherwise 60: a pick-up at arc 50 allows the next station from 140, and if that
        // is a drop-off, the one after it from 200.
        const float gap = arc - lastArc;
        EXPECT_GE(gap, i == 0 ? 40.0f : (lastWasPick ? 90.0f : 60.0f))
            << "too close to the stop before: a boarding's seat triggers stay up 24 s";
        lastArc = arc;
        // Cleared only after the gap check, which needs to know about the station before; the loop
        // below sets it again if this one is a pick-up.
        lastWasPick = false;
        for (int g = 0; g < 3; ++g) {
            if (kind != picks[g]) continue;
            lastWasPick = true;
            EXPECT_EQ(g, nextGroup) << "boarding groups come in order";
            // Moves on from the group actually found, so one misplaced pick-up does not make every
            // later one fail as well.
            nextGroup = g + 1;
            const std::vector<int> slots = groupSlots(plan, g);
            EXPECT_FALSE(slots.empty()) << "a pick-up zone for a group the level lacks";
            for (int s : slots) {
                // Counts as aboard even when no passenger object exists, so the drop-off checks
                // report only their own faults. The lookup is guarded because indexing the map
                // with a missing slot would insert a null pointer.
                aboard.insert(s);
                if (!passengers.count(s)) continue;
                // Standing at the curb beside the zone, right of the road, not on it.
                const OnRoute p = project(route, passengers[s]->position());
                // Allows from 14 before the zone to 2 past it: for a zone at arc 100, a passenger
                // may wait between 86 and 102.
                EXPECT_NEAR(p.arc, arc - 6.0f, 8.0f) << "passenger slot " << s << " waits elsewhere";
                EXPECT_GT(p.off, 4.0f) << "passenger slot " << s << " stands in the lane";
                EXPECT_LT(p.off, 8.0f) << "passenger slot " << s << " stands too far from the bus";
            }
        }
        // Empty for pick-ups and for "Final", so the loop then does nothing.
        const std::vector<int> out = dropSlots(kind, plan.count);
        for (int s : out) {
            EXPECT_TRUE(s >= 0 && s < plan.count) << "drop-off for slot " << s << " the level lacks";
            // Must be tested before the erase below. A slot leaves aboard when it alights but
            // stays in alighted for good, which is how a second drop-off of the same slot is
            // caught.
            EXPECT_TRUE(aboard.count(s)) << "slot " << s << " alights before it boards";
            EXPECT_TRUE(alighted.insert(s).second) << "slot " << s << " alights twice";
            aboard.erase(s);
        }
        const bool last = i + 1 == stations.size();
        // The equality works both ways: a final zone in mid-route fails, and so does a last
        // station of another kind.
        EXPECT_EQ(kind == "FinalDrop" || kind == "Final", last)
            << "the level ends at its last zone, a final one";
    }
    // A third group is expected only where there is a second. With second 3 and third 0 the walk
    // must end at 2.
    EXPECT_EQ(nextGroup, plan.second > 0 ? (plan.third > 0 ? 3 : 2) : 1) << "a boarding group never boards";
    // Passengers may remain aboard at the end, but not a whole pair that one of these zones would
    // send out. One slot of a pair left over passes.
    for (const char* kind : {"Drop", "Drop_2", "Drop_3"}) {
        const std::vector<int> pair = dropSlots(kind, plan.count);
        const bool bothAboard =
            std::all_of(pair.begin(), pair.end(), [&](int s) { return aboard.count(s) > 0; });
        EXPECT_FALSE(bothAboard) << "slots still aboard at the end could have alighted at a " << kind
                                 << " zone";
    }
    // Projecting the route's last point gives the arc of its end, so the line has to run on beyond
    // the last zone.
    EXPECT_LT(stations.back().at.arc, project(route, route.back()).arc) << "the route reaches the last zone";
}

TEST_F(BusScene, EveryLevelsStationsFollowItsPassengerPlan) {
    // Both sizes are asserted before the loop indexes the lists; level n is entry n - 1.
    ASSERT_EQ(manager->levels.size(), 20);
    ASSERT_EQ(manager->startposition.size(), 20);
    for (int level = 1; level <= 20; ++level)
        checkLevel(level, *manager->levels[level - 1], *manager->startposition[level - 1]);
}

TEST_F(BusScene, LevelFifteensLateZonesAreTheControllersAndWaitForThePickUp) {
    auto* pc = manager->buses[0]->getComponent<game::PassengersController>();
    ASSERT_NE(pc, nullptr);
    EXPECT_FALSE(pc->drop_15->activeSelf());
    EXPECT_FALSE(pc->final_15->activeSelf());
    EXPECT_EQ(pc->final_15->tag(), "FinalDrop");
    EXPECT_EQ(pc->drop_15->tag(), "Drop_2");
    // The zone sits two steps below its level, and level 15 is entry 14.
    EXPECT_EQ(pc->drop_15->parent()->parent(), manager->levels[14].get());
}

TEST_F(BusScene, EveryBusSeatsEachSlotAtTheEndOfItsWalk) {
    ASSERT_EQ(manager->buses.size(), 6);
    for (int k = 0; k < 6; ++k) {
        SceneObject& bus = *manager->buses[k];
        SCOPED_TRACE(bus.name());
        EXPECT_EQ(bus.tag(), "Player");
        EXPECT_FALSE(bus.activeSelf());
        EXPECT_NE(bus.getComponent<engine::Rigidbody>(), nullptr);
        auto* pc = bus.getComponent<game::PassengersController>();
        ASSERT_NE(pc, nullptr);
        ASSERT_EQ(pc->sittingCubes.size(), 9);
        SceneObject* holder = nullptr;
        int anchors1 = 0, anchors2 = 0;
        for (SceneObject* o : descendants(bus)) {
            if (o->tag() == "PathManagerPassengers") holder = o;
            // Each comparison adds 0 or 1, so the totals show both a missing and a doubled anchor.
            anchors1 += o->tag() == "CamPos_1";
            anchors2 += o->tag() == "CamPos_2";
        }
        EXPECT_EQ(anchors1, 1);
        EXPECT_EQ(anchors2, 1);
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->childCount(), 9);
        // Works in the seat's own space, so the bus's position and heading do not matter. A point
        // exactly on a face counts as outside. With a box 1 high centred at 0.5, a path end at
        // local height 0 gives 0 + 0.8 - 0.5 = 0.3, under the half height of 0.5.
        auto inside = [](SceneObject& seat, const Vec3& p) {
            auto* box = seat.getComponent<engine::BoxCollider>();
            const Vec3 l = seat.inverseTransformPoint(p) + Vec3(0, 0.8f, 0) - box->center;
            return std::fabs(l.x) < box->size.x / 2 && std::fabs(l.y) < box->size.y / 2 &&
                   std::fabs(l.z) < box->size.z / 2;
        };
        auto* body = bus.getComponent<engine::BoxCollider>();
        for (int s = 0; s < 9; ++s) {
            // Path and seat are paired by index alone, so the order of the holder's children has
            // to match that of sittingCubes.
            const std::vector<Vec3> pts = holder->child(s)->getComponent<engine::Path>()->waypoints();
            ASSERT_GE(pts.size(), 2u);
            // A walker's box centre is 0.8 above its feet, on the path.
            EXPECT_TRUE(inside(*pc->sittingCubes[s], pts.back())) << "slot " << s << " ends outside its seat";
            // Seats may lie close together; the end of a walk must fall in its own seat and in
            // none of the other eight.
            for (int other = 0; other < 9; ++other) {
                if (other == s) continue;
                EXPECT_FALSE(inside(*pc->sittingCubes[other], pts.back()))
                    << "slot " << s << " in seat " << other;
            }
            // In the bus's own space the walk has to begin beyond the body box's +x face.
            const Vec3 first = bus.inverseTransformPoint(pts.front());
            EXPECT_GT(first.x, body->center.x + body->size.x / 2) << "slot " << s << " starts inside the bus";
        }
    }
}

// Each level from the menu's choice, with a different bus each time, in real physics.
class EveryBusLevel : public ::testing::TestWithParam<int> {};

// Each level gets a world of its own, because here the game really runs and changes the scene.
TEST_P(EveryBusLevel, LoadsAndRunsItsFirstSecondsCleanly) {
    const int level = GetParam();
    ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    w.world().setPhysics(engine::makePhysics(w.world()));
    setStatic("MenuManager.levelNumber", level);
    // The bus index wraps after six: level 6 takes bus 5, level 7 takes bus 0 and level 20 takes
    // bus 1, so all six are used.
    setStatic("MenuManager.carSelected", (level - 1) % 6);
    ASSERT_TRUE(w.world().loadNow("GamePlay_kestrow")) << ::testing::PrintToString(w.problems());
    w.advance(2.5);
    auto* manager = w.at("Game Manager").getComponent<game::GamePlayManager>();
    SceneObject& bus = *manager->buses[(level - 1) % 6];
    EXPECT_TRUE(bus.activeInHierarchy());
    EXPECT_EQ(manager->player.get(), &bus);
    EXPECT_LT(flat(bus.position(), manager->startposition[level - 1]->position()), 1.0f)
        << "the bus stands on its start marker";
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(manager->levels[n - 1]->activeSelf(), n == level) << n;

    const game::PassengerPlan plan = game::passengerPlan(level);
    auto* pc = bus.getComponent<game::PassengersController>();
    ASSERT_EQ(pc->passengers.size(), plan.count);
    // The scene has all passengers active, so it is the running game that has hidden the later
    // groups by now. With first 4 of 6, slots 0 to 3 show and 4 and 5 do not.
    for (int s = 0; s < plan.count; ++s)
        EXPECT_EQ(pc->passengers[s]->activeSelf(), s < plan.first) << "slot " << s << " at 2.5 s";
    EXPECT_EQ(pc->passengersPath.size(), 9);
    for (int i = 0; i < pc->trafficVehicles.size(); ++i) {
        auto* mover = pc->trafficVehicles[i]->getComponent<engine::PathMover>();
        EXPECT_TRUE(mover->moving()) << "traffic car " << i;
        ASSERT_TRUE(mover->path) << "traffic car " << i;
        std::vector<Vec3> loop = mover->path->waypoints();
        // Cars drive in a loop, so the stretch from the last waypoint back to the first is added;
        // without it a car on that stretch would seem to be off its path.
        loop.push_back(loop.front());
        EXPECT_LT(project(loop, pc->trafficVehicles[i]->position()).off, 0.1f)
            << "car " << i << " is off its path";
        // From the path's object up to its holder and then to the level, which must be the one
        // being played.
        SceneObject* pathHolder = mover->path->object().parent();
        EXPECT_EQ(pathHolder->parent(), manager->levels[level - 1].get())
            << "car " << i << " on another level's path";
    }
    w.advance(2.5);
    // Read after five seconds in all, so it covers the load as well as both stretches of play.
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
    EXPECT_GT(bus.position().y, -1.0f) << "the bus stands on the ground";
    EXPECT_LT(bus.position().y, 1.0f);
    EXPECT_FALSE(manager->failPanel->activeSelf());
    EXPECT_EQ(w.world().scene().name(), "GamePlay_kestrow");
}

// The range leaves out its upper end, so the levels are 1 to 20.
INSTANTIATE_TEST_SUITE_P(BusLevels, EveryBusLevel, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
