// Putting a stuck or overturned vehicle back on the road: where it goes on a
// route drawn here, and the real levels with real physics, through the app step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/ContentWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/App.h"
#include "game/LevelStart.h"
#include "game/Recovery.h"
#include "game/Route.h"

namespace {

// Drops the height, so distances and directions are measured on the ground.
glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

// Needs a forward axis that is not straight up or down: flattened, that would have no length and
// normalising it would give NaN.
glm::vec3 headingOf(const glm::quat& q) {
    return glm::normalize(flat(q * engine::kForward));
}

// A stop with a footprint of 2 x halfWidth across and 2 x halfLength along z.
game::Stop stopAt(glm::vec3 at, float halfWidth, float halfLength, bool open) {
    game::Stop s;
    s.point = at;
    // The footprint's axes lie along world x and z, which inside() relies on.
    s.footprint = {at, {halfWidth, 0, 0}, {0, 0, halfLength}, halfWidth, halfLength};
    s.open = open;
    return s;
}

// Compares along world x and z without turning the point into the stop's own axes, so it holds
// only for footprints made by stopAt. The margin widens each side, and a point exactly on the
// widened edge counts as inside.
bool inside(const game::Stop& s, glm::vec3 p, float margin) {
    const glm::vec3 d = flat(p - s.footprint.floor);
    return std::abs(d.x) <= s.footprint.halfWidth + margin &&
           std::abs(d.z) <= s.footprint.halfLength + margin;
}

// A straight road north 100 m then east 100 m; a served stop at z 20, the next at z 60.
game::Route cornerRoute() {
    game::Route r;
    r.line = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}};
    r.stops = {stopAt({0, 0, 20}, 3, 5, false), stopAt({0, 0, 60}, 3, 5, true)};
    // An index into stops: the open one at z 60.
    r.target = 1;
    return r;
}

TEST(PlaceOnRoute, OnTheLineBehindTheNextStopOutsideEveryFootprintFacingAlongIt) {
    // The margin kept around footprints. For the next stop, whose near edge is at 60 - 5 = 55, the
    // vehicle may stand no further on than z 49.
    constexpr float kReach = 6.0f;
    struct Case {
        const char* what;
        glm::vec3 at;
        float maxZ;  // where on the line it may end up at the most
        float minZ;
    };
    // At z 40 the vehicle is clear of both stops, whose widened footprints end at 31 and begin at
    // 49, so it must stay level with where it was. The others have to go back: z 52 is outside the
    // next footprint but within its margin, and z 22 lies in the served stop, which is kept clear
    // too, giving at most 20 - 5 - 6 = 9.
    const Case cases[] = {
        {"beside the road between the stops", {4, 0, 40}, 40.01f, 39.99f},
        {"past the next stop, on the far leg", {80, 0, 104}, 60 - 5 - kReach, 30},
        {"inside the next stop", {0.5f, 0, 61}, 60 - 5 - kReach, 30},
        {"on the served stop behind", {0, 0, 22}, 20 - 5 - kReach, 0},
        {"just ahead of the next stop's edge", {0, 0, 52}, 60 - 5 - kReach, 40},
    };
    const game::Route route = cornerRoute();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lying on its side, facing anywhere.
        const glm::quat tipped = glm::angleAxis(1.4f, glm::vec3(0, 0, 1)) * glm::angleAxis(2.0f, engine::kUp);
        const game::Placement p = game::placeOnRoute(route, c.at, tipped, kReach);
        EXPECT_NEAR(p.position.x, 0.0f, 1e-3f) << "on the line";
        EXPECT_LE(p.position.z, c.maxZ);
        EXPECT_GE(p.position.z, c.minZ);
        // inside() takes in its edge, so a placement at exactly z 49 would fail here; it must stop
        // a little short.
        for (const game::Stop& s : route.stops) EXPECT_FALSE(inside(s, p.position, kReach)) << p.position.z;
        // All the expected places are on the first leg, so the heading is north, even for the
        // vehicle that had reached the eastward leg.
        EXPECT_NEAR(glm::dot(headingOf(p.rotation), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
        EXPECT_NEAR((p.rotation * engine::kUp).y, 1.0f, 1e-4f) << "upright";
    }
}

TEST(PlaceOnRoute, WithoutALineItFacesTheNextStopAndBacksOutOfIt) {
    game::Route route;
    route.stops = {stopAt({0, 0, 50}, 4, 2, true)};
    route.target = 0;
    // The widened footprint reaches 4 + 3 = 7 m across and 2 + 3 = 5 m along. 30 m to the side is
    // clear of it, so the vehicle stays; (3, 51) is within it and has to move.
    const struct {
        glm::vec3 at;
        bool moved;
    } cases[] = {{{30, 0, 50}, false}, {{3, 0, 51}, true}};
    for (const auto& c : cases) {
        const game::Placement p = game::placeOnRoute(route, c.at, glm::quat(1, 0, 0, 0), 3.0f);
        // The direction is taken from where the vehicle was, not from where it was put, so backing
        // out must not change the heading.
        EXPECT_GT(glm::dot(headingOf(p.rotation), glm::normalize(flat(route.stops[0].point - c.at))), 0.99f);
        EXPECT_EQ(glm::length(p.position - c.at) > 0.1f, c.moved);
        EXPECT_FALSE(inside(route.stops[0], p.position, 3.0f));
    }
}

struct LevelCase {
    bool bus;
    int level;
};

// Starts a real level for each parameter and steps it through the app, so recovery acts as it does
// in play. The player and body pointers belong to the scene and are valid only once SetUp has
// passed.
class RecoveryOnRealLevels : public testing::TestWithParam<LevelCase> {
  protected:
    void SetUp() override {
        w.world().setPhysics(engine::makePhysics(w.world()));
        std::string error;
        const LevelCase& c = GetParam();
        const bool started = c.bus ? game::startBusLevel(w.world(), c.level, 0, error)
                                   : game::startFreeDriveLevel(w.world(), c.level, 0, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use player
        // and body without checking them.
        ASSERT_TRUE(started) << error;
        drive(c.bus ? 2.5 : 1.0, 0.0f);
        player = w.world().scene().findWithTag("Player");
        ASSERT_NE(player, nullptr);
        body = player->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
    }

    // Steps whole frames at 60 to the second, cutting off any fraction; 1.0 / 60.0 gives one step.
    // Each frame gets a new input, so no press carries over.
    void drive(double seconds, float throttle) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            engine::InputFrame in;
            in.throttle = throttle;
            app.step(in, testing_support::TestWorld::kFrame);
        }
    }

    // Read from the scene again at each call. The tests copy the target index before stepping on,
    // to compare it with the later one.
    const game::Route& route() { return query.read(w.world().scene()); }

    // Where along the line a point lies (its nearest point), in metres from the start.
    float arcOf(glm::vec3 p, float* distance = nullptr, glm::vec3* direction = nullptr) {
        // Projects the point onto each piece, clamped to its ends, and keeps the nearest; the arc
        // is the length of the pieces before it plus the part covered on it. A line of fewer than
        // two points leaves the distance at 1e9.
        const std::vector<glm::vec3>& line = route().line;
        float best = 1e9f, bestArc = 0.0f, arc = 0.0f;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const glm::vec3 a = flat(line[i - 1]), ab = flat(line[i]) - a;
            const float len = glm::length(ab);
            // A repeated point makes a piece of no length; u is then 0 instead of a division by
            // zero.
            const float u =
                len > 0.0f ? glm::clamp(glm::dot(flat(p) - a, ab) / (len * len), 0.0f, 1.0f) : 0.0f;
            const float d = glm::length(flat(p) - (a + ab * u));
            // On a tie the earlier piece wins, so a point nearest to a corner gets the direction
            // of the leg leading into it.
            if (d < best) {
                best = d;
                bestArc = arc + u * len;
                if (direction && len > 0.0f) *direction = ab / len;
            }
            arc += len;
        }
        if (distance) *distance = best;
        return bestArc;
    }

    // Back on its wheels on the road, no further on than before and behind the
    // next stop, facing along the route, with no stop served or passed on the way.
    void expectPutBack(glm::vec3 before, std::size_t target, int served) {
        // Within about 18 degrees of upright, which leaves room for a sloping road.
        EXPECT_GT(player->up().y, 0.95f) << "upright";
        EXPECT_LT(glm::length(flat(body->velocity)), 0.5f) << "at rest";
        const game::Route& r = route();
        // Leaves only this method when it fails; the calling test goes on.
        ASSERT_TRUE(r.target.has_value());
        EXPECT_EQ(*r.target, target) << "the next stop is still the next stop";
        EXPECT_EQ(app.run().stopsServed, served);
        const glm::vec3 at = player->position();
        if (r.line.size() >= 2) {
            float off = 0.0f;
            glm::vec3 along{0.0f};
            const float arc = arcOf(at, &off, &along);
            EXPECT_LT(off, 0.5f) << "on the line";
            // The half metre allows for settling after being set down.
            EXPECT_LE(arc, arcOf(before) + 0.5f) << "behind where it was";
            EXPECT_LT(arc, arcOf(r.stops[target].point)) << "behind the next stop";
            EXPECT_GT(glm::dot(headingOf(player->rotation()), along), 0.98f) << "facing along the line";
        } else {
            // With no line to follow, the vehicle must face the next stop instead.
            EXPECT_GT(
                glm::dot(headingOf(player->rotation()), glm::normalize(flat(r.stops[target].point - at))),
                0.98f);
        }
    }

    // Declared before app, which is built from its world: members are made in this order and
    // destroyed in reverse.
    content_testing::ContentWorld w;
    game::App app{w.world()};
    game::RouteQuery query;
    engine::SceneObject* player = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_P(RecoveryOnRealLevels, OnItsSideForThreeSecondsItIsRightedBehindTheNextStop) {
    drive(3.0, 1.0f);
    ASSERT_TRUE(route().target.has_value());
    const std::size_t target = *route().target;
    const int served = app.run().stopsServed;
    // Lifted first, so that rolling it over doesn't push its side into the ground.
    player->setPosition(player->position() + glm::vec3(0, 1.5f, 0));
    // Multiplied on the left, the turn is about the vehicle's forward axis in world space: it
    // rolls over without changing its heading.
    player->setRotation(glm::angleAxis(glm::radians(90.0f), player->forward()) * player->rotation());
    drive(game::Recovery::kTippedSeconds - 0.5, 0.0f);
    // Upright gives 1 and flat on its side 0; below 0.3 is a tilt of more than about 72 degrees.
    ASSERT_LT(player->up().y, 0.3f) << "still on its side before its time";
    // It may still slide on its side; what counts is where it lies when it is righted.
    glm::vec3 before = player->position();
    // Looks for up to a second, one frame at a time, so before ends as the position just ahead of
    // the frame that righted it. If that never happens, the upright check below fails.
    for (int frame = 0; frame < 60 && player->up().y < 0.3f; ++frame) {
        before = player->position();
        drive(1.0 / 60.0, 0.0f);
    }
    expectPutBack(before, target, served);
    // It stays put where it was set down: nothing it lands in serves anything.
    drive(1.0, 0.0f);
    expectPutBack(before, target, served);
}

TEST_P(RecoveryOnRealLevels, TheResetActionWhileDrivingPutsItBackTheSameWay) {
    drive(4.0, 1.0f);
    ASSERT_TRUE(route().target.has_value());
    const std::size_t target = *route().target;
    const int served = app.run().stopsServed;
    const glm::vec3 before = player->position();
    // Without real speed here, the at rest check afterwards would prove nothing.
    ASSERT_GT(glm::length(flat(body->velocity)), 1.0f) << "moving when reset";
    engine::InputFrame in;
    in.press(engine::Action::Reset);
    // The press lives in this one input, and a single step has to be enough for the whole
    // recovery.
    app.step(in, testing_support::TestWorld::kFrame);
    expectPutBack(before, target, served);
    drive(1.0, 0.0f);
    expectPutBack(before, target, served);
}

INSTANTIATE_TEST_SUITE_P(BusAndFreeDrive, RecoveryOnRealLevels,
                         testing::Values(LevelCase{true, 1}, LevelCase{true, 11}, LevelCase{false, 1}),
                         [](const testing::TestParamInfo<LevelCase>& i) {
                             // Gives the names Bus1, Bus11 and Free1; they must be unique and hold
                             // only letters, digits or underscores.
                             return std::string(i.param.bus ? "Bus" : "Free") + std::to_string(i.param.level);
                         });

}  // namespace
