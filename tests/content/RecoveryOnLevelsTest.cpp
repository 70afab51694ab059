// Putting a stuck or overturned vehicle back on the road, on the real levels
// with real physics, through the app step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/ContentWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/App.h"
#include "game/GroundHeading.h"
#include "game/LevelStart.h"
#include "game/Recovery.h"
#include "game/Route.h"

namespace {

using game_testing::flat;
using game_testing::headingOf;

struct LevelCase {
    bool bus;
    int level;
};

class RecoveryOnRealLevels : public testing::TestWithParam<LevelCase> {
  protected:
    void SetUp() override {
        w.world().setPhysics(engine::makePhysics(w.world()));
        std::string error;
        const LevelCase& c = GetParam();
        const bool started = c.bus ? game::startBusLevel(w.world(), c.level, 0, error)
                                   : game::startFreeDriveLevel(w.world(), c.level, 0, error);
        ASSERT_TRUE(started) << error;
        drive(c.bus ? 2.5 : 1.0, 0.0f);
        player = w.world().scene().findWithTag("Player");
        ASSERT_NE(player, nullptr);
        body = player->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
    }

    void drive(double seconds, float throttle) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            engine::InputFrame in;
            in.throttle = throttle;
            app.step(in, testing_support::TestWorld::kFrame);
        }
    }

    const game::Route& route() { return query.read(w.world().scene()); }

    // Where along the line a point lies (its nearest point), in metres from the start.
    float arcOf(glm::vec3 p, float* distance = nullptr, glm::vec3* direction = nullptr) {
        const std::vector<glm::vec3>& line = route().line;
        float best = 1e9f, bestArc = 0.0f, arc = 0.0f;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const glm::vec3 a = flat(line[i - 1]), ab = flat(line[i]) - a;
            const float len = glm::length(ab);
            const float u =
                len > 0.0f ? glm::clamp(glm::dot(flat(p) - a, ab) / (len * len), 0.0f, 1.0f) : 0.0f;
            const float d = glm::length(flat(p) - (a + ab * u));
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
        EXPECT_GT(player->up().y, 0.95f) << "upright";
        EXPECT_LT(glm::length(flat(body->velocity)), 0.5f) << "at rest";
        const game::Route& r = route();
        ASSERT_TRUE(r.target.has_value());
        EXPECT_EQ(*r.target, target) << "the next stop is still the next stop";
        EXPECT_EQ(app.run().stopsServed, served);
        const glm::vec3 at = player->position();
        if (r.line.size() >= 2) {
            float off = 0.0f;
            glm::vec3 along{0.0f};
            const float arc = arcOf(at, &off, &along);
            EXPECT_LT(off, 0.5f) << "on the line";
            EXPECT_LE(arc, arcOf(before) + 0.5f) << "behind where it was";
            EXPECT_LT(arc, arcOf(r.stops[target].point)) << "behind the next stop";
            EXPECT_GT(glm::dot(headingOf(player->rotation()), along), 0.98f) << "facing along the line";
        } else {
            EXPECT_GT(
                glm::dot(headingOf(player->rotation()), glm::normalize(flat(r.stops[target].point - at))),
                0.98f);
        }
    }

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
    player->setPosition(player->position() + glm::vec3(0, 1.5f, 0));
    player->setRotation(glm::angleAxis(glm::radians(90.0f), player->forward()) * player->rotation());
    drive(game::Recovery::kTippedSeconds - 0.5, 0.0f);
    ASSERT_LT(player->up().y, 0.3f) << "still on its side before its time";
    // It may still slide on its side; what counts is where it lies when it is righted.
    glm::vec3 before = player->position();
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
    ASSERT_GT(glm::length(flat(body->velocity)), 1.0f) << "moving when reset";
    engine::InputFrame in;
    in.press(engine::Action::Reset);
    app.step(in, testing_support::TestWorld::kFrame);
    expectPutBack(before, target, served);
    drive(1.0, 0.0f);
    expectPutBack(before, target, served);
}

// Wherever the player is stuck (off the road, on a pavement, on a street the
// route comes back along later), a reset never brings it nearer the next stop
// or gate, and the vehicle stays at rest where it is put while no key is held.
TEST_P(RecoveryOnRealLevels, AResetOffTheRouteIsNoShortcutAndTheVehicleStaysAtRest) {
    const game::Route& r = route();
    ASSERT_TRUE(r.target.has_value());
    ASSERT_GE(r.line.size(), 2u);
    const std::size_t target = *r.target;
    const glm::vec3 stop = r.stops[target].point;
    const glm::vec3 start = player->position();
    const glm::quat heading = player->rotation();
    int tried = 0;
    for (std::size_t i = 1; i < r.line.size() && tried < 12; i += std::max<std::size_t>(1, r.line.size() / 6)) {
        const glm::vec3 a = r.line[i - 1], b = r.line[i];
        if (glm::length(flat(b - a)) < 1.0f) continue;
        const glm::vec3 across = glm::normalize(glm::cross(flat(b - a), glm::vec3(0, 1, 0)));
        for (const float side : {-9.0f, 7.0f}) {
            const glm::vec3 at = glm::mix(a, b, 0.5f) + across * side + glm::vec3(0, 2.0f, 0);
            SCOPED_TRACE("line point " + std::to_string(i) + ", " + std::to_string(side) + " m aside");
            ++tried;
            player->setPosition(at);
            player->setRotation(heading);
            body->halt();
            drive(1.0, 0.0f);
            // Set down inside the next stop's volume, which counts as reaching it: done here.
            if (route().target != target) break;
            const glm::vec3 before = player->position();
            engine::InputFrame in;
            in.press(engine::Action::Reset);
            app.step(in, testing_support::TestWorld::kFrame);
            const glm::vec3 after = player->position();
            EXPECT_GE(glm::length(flat(stop - after)), glm::length(flat(stop - before)) - 0.5f)
                << "nearer the next stop after the reset: from " << glm::length(flat(stop - before))
                << " m to " << glm::length(flat(stop - after)) << " m";
            drive(3.0, 0.0f);
            EXPECT_LT(glm::length(flat(body->velocity)) * 3.6f, 1.0f) << "rolls off by itself (km/h)";
            EXPECT_LT(glm::length(flat(player->position() - after)), 1.0f)
                << "moved with no key held: " << glm::length(flat(player->position() - after)) << " m from "
                << after.x << "," << after.y << "," << after.z << " to " << player->position().x << ","
                << player->position().y << "," << player->position().z;
        }
    }
    EXPECT_GE(tried, 4);
    player->setPosition(start);
}

INSTANTIATE_TEST_SUITE_P(BusAndFreeDrive, RecoveryOnRealLevels,
                         testing::Values(LevelCase{true, 1}, LevelCase{true, 5}, LevelCase{true, 11},
                                         LevelCase{true, 13}, LevelCase{false, 1}, LevelCase{false, 7}),
                         [](const testing::TestParamInfo<LevelCase>& i) {
                             return std::string(i.param.bus ? "Bus" : "Free") + std::to_string(i.param.level);
                         });

}  // namespace
