/*
 * Drives vehicles built from the city bus and jeep presets and checks how they behave. The pedal
 * and steering rules are tested by calling Vehicle::drive() directly with no world; whole drives
 * then run in a Bullet world, and the last tests read tunings from JSON. A world test builds its
 * scene, calls start(), mostly lets the vehicle settle, then sets pedals through input().next()
 * and steps. A pedal set there stays down over the following steps until it is changed. Speeds are
 * signed: below zero means rolling backwards.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::DriveInput;
using engine::Vehicle;
using engine::VehicleTuning;

// ---------------------------------------------------------------- the driver's logic

struct DriveCase {
    const char* name;
    bool reversingBefore;
    float kmh;
    // In order: throttle, brake, steer, handbrake. So {0, 1, 0, false} is the brake pedal alone.
    DriveInput input;
    bool reversingAfter;
    int engine;  // sign of the engine force per driven wheel
    // Whether brakeForce is above zero. The handbrake row has false here because its force shows
    // up in rearBrakeForce instead.
    bool brakes;
};

// The same pedal means different things depending on speed and current direction, so rows come in
// contrasting pairs: throttle at -10 km/h brakes and stays in reverse, while at -0.5 km/h it
// counts as standing and drives forward.
const DriveCase kDriveCases[] = {
    {"throttle at rest drives forward", false, 0.0f, {1, 0, 0, false}, false, +1, false},
    {"brake at rest selects reverse", false, 0.0f, {0, 1, 0, false}, true, -1, false},
    {"brake while rolling forward brakes", false, 30.0f, {0, 1, 0, false}, false, 0, true},
    {"brake and throttle together brake", false, 30.0f, {1, 1, 0, false}, false, 0, true},
    {"throttle while reversing brakes", true, -10.0f, {1, 0, 0, false}, true, 0, true},
    {"throttle at rest after reversing drives forward", true, -0.5f, {1, 0, 0, false}, false, +1, false},
    {"brake held while reversing keeps reversing", true, -10.0f, {0, 1, 0, false}, true, -1, false},
    {"no pedal coasts with a small brake", false, 30.0f, {0, 0, 0, false}, false, 0, true},
    {"no pedal at rest holds", false, 0.0f, {0, 0, 0, false}, false, 0, true},
    {"handbrake cuts the engine", false, 30.0f, {1, 0, 0, true}, false, 0, false},
    {"no more engine at top speed", false, 80.0f, {1, 0, 0, false}, false, 0, false},
};

class DriveLogic : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DriveLogic, PedalsAndDirection) {
    const DriveCase& c = GetParam();
    Vehicle v;
    v.tuning = VehicleTuning::cityBus();
    // Reverse can't be set directly, so it is reached as a driver would: one frame of brake at
    // standstill. The assertion below stops the case if that did not give the wanted starting
    // state.
    if (c.reversingBefore) v.drive({0, 1, 0, false}, 0.0f, 1.0f / 60);
    ASSERT_EQ(v.reversing(), c.reversingBefore);
    const engine::DriveCommand cmd = v.drive(c.input, c.kmh, 1.0f / 60);
    EXPECT_EQ(v.reversing(), c.reversingAfter);
    // Reduces the force to its sign: a negative force gives 0 - 1 = -1, zero gives 0, a positive
    // one +1.
    EXPECT_EQ((cmd.engineForce > 0) - (cmd.engineForce < 0), c.engine) << cmd.engineForce;
    EXPECT_EQ(cmd.brakeForce > 0, c.brakes) << cmd.brakeForce;
    if (std::string(c.name) == "no pedal coasts with a small brake") {
        // The command's force is per wheel and the tuning's is for the vehicle, hence the factor
        // of four. The 1 % leaves room for rounding. Coasting may use at most the small coast
        // force, while standing must use at least the full brake force.
        EXPECT_LT(cmd.brakeForce * 4, VehicleTuning::cityBus().coastBrakeForce * 1.01f);
    }
    if (std::string(c.name) == "no pedal at rest holds") {
        EXPECT_GT(cmd.brakeForce * 4, VehicleTuning::cityBus().brakeForce * 0.99f);
    }
    if (c.input.handbrake) {
        EXPECT_GT(cmd.rearBrakeForce, cmd.brakeForce + 1000.0f);
    }
}

// Test names may hold only letters, digits and underscores, so "brake at rest selects reverse"
// becomes "brake_at_rest_selects_reverse". The cast matters because std::isalnum is undefined for
// negative char values.
INSTANTIATE_TEST_SUITE_P(Vehicle, DriveLogic, ::testing::ValuesIn(kDriveCases), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(DriveLogic, SteeringTurnsAtItsRateAndNarrowsWithSpeed) {
    Vehicle v;
    v.tuning = VehicleTuning::cityBus();
    const float dt = 1.0f / 60;
    // From straight ahead, one frame may turn the wheels by no more than rate times dt, even with
    // full steer input.
    EXPECT_NEAR(v.drive({0, 0, 1, false}, 0.0f, dt).steerDegrees, v.tuning.steerRate * dt, 1e-4f);
    for (int i = 0; i < 120; ++i) v.drive({0, 0, 1, false}, 0.0f, dt);
    EXPECT_FLOAT_EQ(v.steerDegrees(), v.tuning.steerAngle);
    // Two simulated seconds are enough to swing from full right lock across to the left. At 100
    // km/h the swing must end at the narrower limit for speed, not at steerAngle.
    for (int i = 0; i < 120; ++i) v.drive({0, 0, -1, false}, 100.0f, dt);
    EXPECT_FLOAT_EQ(v.steerDegrees(), -v.tuning.steerAngleAtSpeed);
}

// ---------------------------------------------------------------- in real physics

class BusDrive : public ::testing::Test {
  protected:
    void SetUp() override {
        w.ground();
        bus = &w.vehicle("Bus", VehicleTuning::cityBus());
        w.start();
        // Looked up only after start(), because the scene adds no Rigidbody of its own: the
        // vehicle brings it. These pointers are borrowed from the world and are valid only while
        // it lives.
        vehicle = bus->getComponent<Vehicle>();
        body = bus->getComponent<engine::Rigidbody>();
        w.advance(1.0);  // settle on the springs
    }
    // Full throttle until the bus goes at least `kmh`; false if it never gets there.
    bool speedUpTo(float kmh) {
        // The throttle is still fully down when this returns, so a test that wants to brake or
        // coast must release it first. The loop gives up after 30 simulated seconds.
        w.input().next().throttle = 1.0f;
        for (int f = 0; f < 60 * 30; ++f) {
            if (vehicle->speedKmh() >= kmh) return true;
            w.step();
        }
        return false;
    }
    PhysicsWorld w;
    SceneObject* bus = nullptr;
    Vehicle* vehicle = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(BusDrive, SettlesOnItsWheels) {
    EXPECT_NEAR(bus->position().y, 0.0f, 0.05f);
    // An up vector with y above 0.999 means a tilt of less than about 2.6 degrees.
    EXPECT_GT(bus->up().y, 0.999f);
    for (const auto& wheel : vehicle->wheels()) EXPECT_TRUE(wheel.onGround);
    EXPECT_NEAR(vehicle->speedKmh(), 0.0f, 0.05f);
}

TEST_F(BusDrive, AcceleratesFromRestStraightAndUpright) {
    w.input().next().throttle = 1.0f;
    // The bus faces +z and nobody steers, so distance shows in z and any drift to the side shows
    // in x.
    w.advance(5.0);
    EXPECT_GT(vehicle->speedKmh(), 30.0f);
    EXPECT_LT(vehicle->speedKmh(), 60.0f);  // a loaded bus, not a sports car
    EXPECT_GT(bus->position().z, 20.0f);
    EXPECT_NEAR(bus->position().x, 0.0f, 0.05f);
    EXPECT_GT(bus->up().y, 0.995f);
    w.advance(15.0);
    EXPECT_NEAR(vehicle->speedKmh(), VehicleTuning::cityBus().maxSpeed, 3.0f);
}

TEST_F(BusDrive, BrakesToAStopAndStaysStopped) {
    ASSERT_TRUE(speedUpTo(50.0f));
    w.input().next().throttle = 0.0f;
    w.input().next().brake = 1.0f;
    const float z0 = bus->position().z;
    int frames = 0;
    // The pedal must come up near standstill, since a brake held at rest selects reverse and would
    // drive the bus backwards. The cap of 600 frames turns a bus that never stops into a failed
    // check instead of an endless loop.
    while (vehicle->speedKmh() > 0.5f && frames < 600) {
        w.step();
        ++frames;
    }
    EXPECT_LT(frames, 4 * 60) << "50 km/h to rest";
    EXPECT_LT(bus->position().z - z0, 35.0f);
    // With no pedal pressed, the holding brake alone has to keep the bus in place.
    w.input().next().brake = 0.0f;
    const Vec3 stopped = bus->position();
    w.advance(3.0);
    EXPECT_LT(flatDistance(bus->position(), stopped), 0.2f);
    EXPECT_LT(std::fabs(vehicle->speedKmh()), 0.5f);
}

TEST_F(BusDrive, HeldByItsKinematicBodyItStaysPutUnderFullThrottleAndDrivesWhenReleased) {
    ASSERT_TRUE(speedUpTo(20.0f));
    body->setKinematic(true);
    const Vec3 heldAt = bus->position();
    const engine::Quat heldRot = bus->rotation();
    w.input().next().throttle = 1.0f;
    w.advance(3.0);
    // Compared exactly, with no tolerance: a held bus must not creep even by a rounding error
    // while the engine is asked to pull.
    EXPECT_EQ(bus->position(), heldAt);
    EXPECT_EQ(bus->rotation(), heldRot);
    EXPECT_EQ(body->velocity, Vec3(0.0f));
    EXPECT_EQ(vehicle->speedKmh(), 0.0f) << "a held bus stands, whatever speed it was held at";

    // The throttle is still down, so the first frame after release shows whether the old 20 km/h
    // came back, and the next three seconds show that the bus really drives off.
    body->setKinematic(false);
    w.step();
    EXPECT_LT(vehicle->speedKmh(), 1.0f) << "released from rest, not with the speed it had";
    w.advance(3.0);
    EXPECT_GT(bus->position().z - heldAt.z, 5.0f);
    EXPECT_GT(vehicle->speedKmh(), 10.0f);
    EXPECT_GT(bus->up().y, 0.995f);
}

TEST_F(BusDrive, ADriverOfItsOwnDrivesItWhateverThePlayerPresses) {
    vehicle->playerDriven = false;
    // With playerDriven off, drive input comes from this field, which the test fills itself. With
    // it on, the player's input overwrites the field, as the last check here shows.
    vehicle->controls = {1.0f, 0.0f, 0.0f, false};
    w.input().next().brake = 1.0f;  // the player's pedals reach nobody now
    w.advance(3.0);
    EXPECT_GT(vehicle->speedKmh(), 15.0f);
    vehicle->playerDriven = true;  // the player takes the wheel: the brake pedal holds it
    w.advance(4.0);
    // Only an upper bound, because a brake held past standstill selects reverse and the speed may
    // then be negative.
    EXPECT_LT(vehicle->speedKmh(), 1.0f);
    EXPECT_EQ(vehicle->controls.brake, 1.0f);
}

// A sleeping Bullet body isn't moved by the simulation until something wakes it, so a parked bus
// could ignore its throttle. With the second spent settling, this one has rested for seven.
TEST_F(BusDrive, NeverFallsAsleep) {
    w.advance(6.0);  // Bullet would put a resting body to sleep after two seconds
    w.input().next().throttle = 1.0f;
    w.advance(2.0);
    EXPECT_GT(bus->position().z, 2.0f);
}

TEST_F(BusDrive, SteeringRightTurnsTowardsItsRight) {
    ASSERT_TRUE(speedUpTo(20.0f));
    w.input().next().throttle = 0.3f;
    w.input().next().steer = 1.0f;
    w.advance(2.0);
    EXPECT_GT(bus->position().x, 2.0f);
    // A forward x above 0.3 means the nose has swung more than about 17 degrees to the right.
    EXPECT_GT(bus->forward().x, 0.3f);
    EXPECT_GT(bus->up().y, 0.99f);
}

// The same drive twice, with and without a trigger zone on the road.
struct Trace {
    // The position after each step, kept so that two runs can be compared frame by frame.
    std::vector<Vec3> positions;
    std::string zoneHeard, busHeard;
};
// Each run gets its own world, so nothing carries over and the zone is the only difference between
// two calls. The logs belong to that world, so they are folded into strings before it goes away.
Trace driveAlongTheRoad(bool withZone) {
    PhysicsWorld w;
    w.ground();
    SceneObject& bus = w.vehicle("Bus", VehicleTuning::cityBus());
    TriggerLog& busLog = PhysicsWorld::listen(bus);
    TriggerLog* zoneLog = nullptr;
    if (withZone) {
        // The box spans z = 23 to 27 and y = 0 to 3, right across the path of a bus starting at
        // the origin.
        SceneObject& zone = w.object("Pickup", {0.0f, 1.5f, 25.0f});
        PhysicsWorld::box(zone, {6.0f, 3.0f, 4.0f}, true);
        zoneLog = &PhysicsWorld::listen(zone);
    }
    w.start();
    w.input().next().throttle = 1.0f;
    Trace t;
    for (int f = 0; f < 8 * 60; ++f) {
        w.step();
        t.positions.push_back(bus.position());
    }
    if (zoneLog) t.zoneHeard = summary(zoneLog->events);
    t.busHeard = summary(busLog.events);
    return t;
}

TEST(BusThroughZone, DrivesThroughATriggerZoneWithoutTouchingIt) {
    const Trace plain = driveAlongTheRoad(false);
    const Trace zoned = driveAlongTheRoad(true);
    // The zone ends at z = 27. Going past 40 leaves room for the tail to clear it, which the exit
    // events below depend on.
    ASSERT_GT(plain.positions.back().z, 40.0f) << "the bus must get past the zone";
    // Neither the chassis nor a wheel ray met the zone: the drive is the same to the bit.
    EXPECT_EQ(zoned.positions, plain.positions);
    // summary() writes " x" only for repeated events, so this needs one enter followed by at least
    // two stays. For the same reason, an ending of exactly "exit Bus" means the last run of events
    // is a single exit.
    EXPECT_NE(zoned.zoneHeard.find("enter Bus, stay Bus x"), std::string::npos) << zoned.zoneHeard;
    EXPECT_EQ(zoned.zoneHeard.substr(zoned.zoneHeard.size() - 8), "exit Bus");
    EXPECT_EQ(zoned.busHeard.substr(0, 13), "enter Pickup,");
    EXPECT_EQ(zoned.busHeard.substr(zoned.busHeard.size() - 11), "exit Pickup");
}

// Flat for 40 m, then 10 % up for 150 m, 40 m wide.
SceneObject& slope(PhysicsWorld& w) {
    // The grid starts at this corner: 8 cells of 5 m cover x = -20 to 20, and 42 cells cover z =
    // -20 to 190. The bus at the origin thus has flat ground behind it as well.
    SceneObject& hill = w.object("Hill", {-20.0f, 0.0f, -20.0f});
    auto& t = hill.addComponent<engine::TerrainCollider>();
    t.columns = 9;
    t.rows = 43;
    t.cellSize = 5.0f;
    // Heights are stored row by row, each row at one z. Row 12 lies at z = 40 with height 0, row
    // 32 at z = 140 with height 10, and the last at z = 190 with height 15.
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c) {
            const float z = -20.0f + 5.0f * static_cast<float>(r);
            t.heights.push_back(std::max(0.0f, (z - 40.0f) * 0.1f));
        }
    return hill;
}

TEST(BusOnTerrain, ClimbsATenPercentSlope) {
    PhysicsWorld w;
    slope(w);
    SceneObject& bus = w.vehicle("Bus", VehicleTuning::cityBus());
    w.start();
    auto& v = *bus.getComponent<Vehicle>();
    w.advance(1.0);
    EXPECT_NEAR(bus.position().y, 0.0f, 0.05f) << "stands on the height field";
    w.input().next().throttle = 1.0f;
    // On the slope: from 60 m to 120 m up the road, 2 m to 8 m up.
    float speedAt60 = 0.0f;
    for (int f = 0; f < 60 * 60 && bus.position().z < 120.0f; ++f) {
        w.step();
        // Zero stands for "not recorded yet", so only the first frame at or beyond 60 m is kept.
        if (speedAt60 == 0.0f && bus.position().z >= 60.0f) speedAt60 = v.speedKmh();
    }
    ASSERT_GE(bus.position().z, 120.0f) << "stalled on the slope at z = " << bus.position().z;
    // At z = 120 the road has climbed (120 - 40) * 0.1 = 8 m.
    EXPECT_NEAR(bus.position().y, 8.0f, 0.3f);
    EXPECT_GT(v.speedKmh(), 20.0f);
    EXPECT_GT(v.speedKmh(), speedAt60 * 0.8f) << "keeps its pace up the grade";
    EXPECT_NEAR(bus.eulerAngles().x, 360.0f - 5.71f, 1.0f);  // nose up by atan(0.1), plus squat
    // Braked to a stop on the grade and left alone, it holds.
    w.input().next().throttle = 0.0f;
    w.input().next().brake = 1.0f;
    // Ends at walking pace or slower, before the held brake can turn into reverse and back the bus
    // down the hill.
    for (int f = 0; f < 600 && v.speedKmh() > 0.5f; ++f) w.step();
    w.input().next().brake = 0.0f;
    const Vec3 parked = bus.position();
    w.advance(3.0);
    EXPECT_LT(flatDistance(bus.position(), parked), 0.2f) << "a standing vehicle holds on 10 %";
}

TEST(JeepDrive, AcceleratesTurnsAndReversesAtStandstill) {
    PhysicsWorld w;
    w.ground();
    SceneObject& jeep = w.vehicle("Jeep", VehicleTuning::jeep());
    w.start();
    auto& v = *jeep.getComponent<Vehicle>();
    w.advance(1.0);
    EXPECT_NEAR(jeep.position().y, 0.0f, 0.1f);
    w.input().next().throttle = 1.0f;
    w.advance(4.0);
    EXPECT_GT(v.speedKmh(), 50.0f) << "quicker than the bus";
    w.input().next().throttle = 0.4f;
    w.input().next().steer = -1.0f;
    w.advance(1.5);
    EXPECT_LT(jeep.position().x, -1.0f) << "steer -1 turns left";
    EXPECT_GT(jeep.up().y, 0.98f);
    // Clears throttle and steering together, so that the brake is the only input left.
    w.input().next() = engine::InputFrame{};
    w.input().next().brake = 1.0f;
    // One held pedal does both jobs here: it brakes the jeep to a stop, then selects reverse and
    // drives it backwards.
    w.advance(4.0);
    EXPECT_TRUE(v.reversing());
    EXPECT_LT(v.speedKmh(), -5.0f);
    w.input().next().brake = 0.0f;
    w.input().next().throttle = 1.0f;
    // The throttle first brakes the backward roll and drives forward only once the jeep is almost
    // standing, so these seconds cover both phases.
    w.advance(3.0);
    EXPECT_FALSE(v.reversing());
    EXPECT_GT(v.speedKmh(), 5.0f);
}

// ---------------------------------------------------------------- tuning from data

TEST(VehicleTuningData, StartsFromAPresetAndTakesOverrides) {
    PhysicsWorld w;
    std::string error;
    ASSERT_TRUE(w.loadJson(R"({"objects": [{"name": "Jeep", "components": [
        {"type": "Vehicle", "tuning": {"preset": "jeep", "engineForce": 5000, "drive": "rear",
                                       "wheelPositions": [[1, 0.8, 1.2], [-1, 0.8, 1.2], [1, 0.8, -1.2], [-1, 0.8, -1.2]]}}]}]})",
                           &error))
        << error;
    auto* v = w.scene().find("Jeep")->getComponent<Vehicle>();
    ASSERT_NE(v, nullptr);
    // The JSON gives no mass, so the preset's value must survive beside the overridden keys.
    EXPECT_EQ(v->tuning.mass, VehicleTuning::jeep().mass);
    EXPECT_EQ(v->tuning.engineForce, 5000.0f);
    EXPECT_EQ(v->tuning.drive, engine::DriveWheels::Rear);
    EXPECT_EQ(v->tuning.wheelPositions[0], Vec3(1.0f, 0.8f, 1.2f));
    w.start();
    auto* body = w.scene().find("Jeep")->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr) << "a vehicle brings its own body";
    EXPECT_EQ(body->mass, VehicleTuning::jeep().mass);
}

struct BadTuning {
    const char* tuning;
    // Only a part of the expected error text, so the wording around it is free to change.
    const char* message;
};

class VehicleTuningErrors : public ::testing::TestWithParam<BadTuning> {};

TEST_P(VehicleTuningErrors, NameTheKey) {
    PhysicsWorld w;
    std::string error;
    // The fragment is pasted in as the value of "tuning", and the tail closes the component, its
    // list, the object, its list and the root. Each fragment is valid JSON, even the bare 42, so
    // the failure comes from reading the tuning and not from parsing.
    const std::string scene =
        std::string(R"({"objects": [{"name": "Bus", "components": [{"type": "Vehicle", "tuning": )") +
        GetParam().tuning + "}]}]}";
    EXPECT_FALSE(w.loadJson(scene, &error));
    // The error must say where the problem is as well as what it is, so that a mistake in a scene
    // can be found.
    EXPECT_NE(error.find("Vehicle.tuning"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Vehicle, VehicleTuningErrors,
                         ::testing::Values(BadTuning{R"({"preset": "tank"})", "\"preset\" must be"},
                                           BadTuning{R"({"horsepower": 300})", "no key \"horsepower\""},
                                           BadTuning{R"({"mass": -5})", "\"mass\" must be greater than 0"},
                                           BadTuning{R"({"wheelRadius": 0})", "\"wheelRadius\""},
                                           BadTuning{R"({"engineForce": "lots"})", "expected float"},
                                           BadTuning{R"({"drive": "sideways"})", "\"drive\" must be"},
                                           BadTuning{R"({"wheelPositions": []})", "at least one wheel"},
                                           BadTuning{R"(42)", "a tuning object"}));

}  // namespace
}  // namespace physics_test
