// The autopilot in real physics: its answer to whether the bus is held, and
// how it drives among traffic: it keeps its distance from a car in its lane,
// waits for one crossing ahead, and drives on past a car that stands waiting
// for the bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"
#include "support/TestWorld.h"
#include "tools/Autopilot.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kCarLength = 4.2f, kCarWidth = 1.8f;

// A straight road north (+z) with the bus's route along x = 0 and the city bus
// standing on it at z = 10.
struct Road {
    testing_support::TestWorld tw;
    SceneObject* bus;
    engine::Vehicle* vehicle;
    engine::VehicleTuning tuning = engine::VehicleTuning::cityBus();

    Road() {
        SceneObject& ground = tw.make("Ground");
        auto& box = tw.add<engine::BoxCollider>(ground);
        box.center = {0.0f, -0.5f, 150.0f};
        box.size = {200.0f, 1.0f, 400.0f};
        tw.add<engine::Path>(tw.make("Route")).points = {{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 320.0f}};

        bus = &tw.make("Bus");
        bus->setTag("Player");
        bus->setPosition({0.0f, 0.0f, 10.0f});
        tw.add<engine::Rigidbody>(*bus).mass = 10000.0f;
        auto& chassis = tw.add<engine::BoxCollider>(*bus);
        chassis.center = tuning.chassisCenter;
        chassis.size = tuning.chassisSize;
        vehicle = &tw.add<engine::Vehicle>(*bus);
        vehicle->tuning = tuning;
    }

    // A traffic car: kinematic body, moved along `lane` at `speed` (0: it stands at the lane's start).
    SceneObject& car(const std::vector<Vec3>& lane, float speed) {
        SceneObject& c = tw.make("Car");
        c.setTag("Traffic");
        c.setPosition(lane.front());
        tw.add<engine::Rigidbody>(c).setKinematic(true);
        auto& body = tw.add<engine::BoxCollider>(c);
        body.center = {0.0f, 0.75f, 0.0f};
        body.size = {kCarWidth, 1.5f, kCarLength};
        auto& path = tw.add<engine::Path>(tw.make("Car Lane"));
        path.points = lane;
        auto& mover = tw.add<engine::PathMover>(c);
        mover.path = &path;
        mover.speed = speed;
        mover.moveOnStart = true;
        return c;
    }

    void start() {
        tw.world().setPhysics(engine::makePhysics(tw.world()));
        tw.start();
    }

    float front() const { return bus->position().z + tuning.chassisSize.z * 0.5f; }
};

// Whether the bus's box and the car's, both upright, meet on the ground.
bool touching(const SceneObject& bus, const engine::VehicleTuning& t, const SceneObject& car) {
    const Vec3 local = bus.inverseTransformPoint(car.position());
    const Vec3 along = bus.inverseTransformPoint(car.position() + car.forward()) - local;
    const float c = std::abs(along.z), s = std::abs(along.x);
    const float halfX = 0.5f * (kCarWidth * c + kCarLength * s),
                halfZ = 0.5f * (kCarLength * c + kCarWidth * s);
    return std::abs(local.x) < t.chassisSize.x * 0.5f + halfX &&
           std::abs(local.z) < t.chassisSize.z * 0.5f + halfZ;
}

// Headless and desktop runs report "stopped at a station" from this one answer,
// read after each frame: it is the bus's hold as it stands, not as it stood
// when the pedals were last set.
TEST(Autopilot, WaitingIsTheHoldAsItStandsNow) {
    Road r;
    r.start();
    tools::Autopilot pilot(r.tw.world());
    auto* body = r.bus->getComponent<engine::Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        pilot.drive(r.tw.world().input().next());
        r.tw.step();
    }
    EXPECT_FALSE(pilot.waiting());
    EXPECT_GT(r.tw.world().input().next().throttle, 0.0f);
    body->setKinematic(true);
    EXPECT_TRUE(pilot.waiting()) << "from the moment of the hold";
    pilot.drive(r.tw.world().input().next());
    EXPECT_EQ(r.tw.world().input().next().throttle, 0.0f) << "pedals up while held";
    r.tw.step();
    EXPECT_TRUE(pilot.waiting());
    body->setKinematic(false);
    EXPECT_FALSE(pilot.waiting()) << "from the moment of the release";
    r.bus->setActive(false);
    EXPECT_FALSE(pilot.waiting()) << "no bus, nothing held";
}

struct LaneCase {
    const char* name;
    float carSpeed;  // m/s along the bus's lane, from 60 m ahead of the bus's centre
};

void PrintTo(const LaneCase& c, std::ostream* os) {
    *os << c.name;
}

class CarInTheLane : public ::testing::TestWithParam<LaneCase> {};

TEST_P(CarInTheLane, KeepsItsDistanceBehindIt) {
    const LaneCase& k = GetParam();
    Road r;
    SceneObject& car = r.car({{0.0f, 0.0f, 70.0f}, {0.0f, 0.0f, 400.0f}}, k.carSpeed);
    r.start();
    tools::Autopilot pilot(r.tw.world());
    float closest = 1e9f;
    for (int i = 0; i < 40 * 60; ++i) {
        pilot.drive(r.tw.world().input().next());
        r.tw.step();
        const float gap = car.position().z - kCarLength * 0.5f - r.front();
        closest = std::min(closest, gap);
        ASSERT_FALSE(touching(*r.bus, r.tuning, car)) << "frame " << i;
    }
    EXPECT_GT(closest, 1.5f) << "too close behind the car";
    const float gap = car.position().z - kCarLength * 0.5f - r.front();
    EXPECT_LT(gap, 15.0f) << "stays back, not following";
    EXPECT_GE(pilot.trafficGap(), 0.0f) << "the car is what it keeps its distance from";
    // Behind a standing car it stands; behind a moving one it goes at the car's pace.
    EXPECT_NEAR(r.vehicle->speedKmh(), k.carSpeed * 3.6f, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Autopilot, CarInTheLane,
                         ::testing::Values(LaneCase{"Standing", 0.0f}, LaneCase{"DrivingSlower", 5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A car drives across the road 70 m ahead at 5 m/s, timed to reach the bus's
// lane when the bus at full pace would.
TEST(Autopilot, WaitsForACarCrossingAheadAndDrivesOnWhenItHasPassed) {
    Road r;
    SceneObject& car = r.car({{-45.0f, 0.0f, 80.0f}, {60.0f, 0.0f, 80.0f}}, 5.0f);
    r.start();
    tools::Autopilot pilot(r.tw.world());
    bool slowed = false;
    float fastest = 0.0f;
    for (int i = 0; i < 40 * 60; ++i) {
        pilot.drive(r.tw.world().input().next());
        r.tw.step();
        fastest = std::max(fastest, r.vehicle->speedKmh());
        if (std::abs(car.position().x) < 3.5f && fastest - r.vehicle->speedKmh() > 10.0f) slowed = true;
        ASSERT_FALSE(touching(*r.bus, r.tuning, car)) << "frame " << i;
        if (car.position().x < 0.0f) {
            ASSERT_LT(r.front(), car.position().z - 2.0f) << "crossed ahead of the car, frame " << i;
        }
    }
    EXPECT_TRUE(slowed) << "never gave way";
    EXPECT_GT(r.bus->position().z, 150.0f) << "drives on after the car has passed";
}

// A car stands with its nose just inside the margin the autopilot keeps clear
// beside the bus, a little ahead of its front. When the car's detection zone
// holds the bus the car is waiting for it, and the bus drives on; with the zone
// switched off the car is simply in the way, and the bus waits.
class CarBesideTheLane : public ::testing::TestWithParam<bool> {};

TEST_P(CarBesideTheLane, DrivesOnOnlyWhenTheCarIsWaitingForIt) {
    const bool zoneOn = GetParam();
    Road r;
    const float nose = r.tuning.chassisSize.x * 0.5f + 0.3f;  // clear of the bus's side, within the margin
    SceneObject& car = r.car(
        {{nose + kCarLength * 0.5f, 0.0f, 20.0f}, {nose + kCarLength * 0.5f - 1.0f, 0.0f, 20.0f}}, 0.0f);
    SceneObject& zone = r.tw.make("Detection Zone", &car);
    auto& box = r.tw.add<engine::BoxCollider>(zone);
    box.isTrigger = true;
    box.center = {0.0f, 1.0f, 0.0f};
    box.size = {3.0f, 2.0f, 24.0f};
    box.setEnabled(zoneOn);
    r.start();
    // The zone lies along the road over the bus, whatever way the car faces.
    zone.setPosition({0.0f, 0.0f, 12.0f});
    zone.setRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    tools::Autopilot pilot(r.tw.world());
    for (int i = 0; i < 12 * 60; ++i) {
        pilot.drive(r.tw.world().input().next());
        r.tw.step();
        if (r.front() > 30.0f) break;
    }
    if (zoneOn) {
        EXPECT_GT(r.front(), 30.0f) << "waited for a car that waits for the bus";
    } else {
        EXPECT_LT(r.front(), car.position().z) << "drove on past a car in the way";
        EXPECT_GE(pilot.trafficGap(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Autopilot, CarBesideTheLane, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WaitingForTheBus" : "InTheWay"; });

}  // namespace
