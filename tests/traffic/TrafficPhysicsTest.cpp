/*
 * Checks the traffic stop-and-go behaviour with contacts that come from a running physics world
 * and moving bodies, not from events sent by hand. PhysicsRoad builds the scene, a test adds the
 * body that will be met, and startPhysics then installs physics and starts the world. From there
 * each test steps frame by frame and compares the mover's speed, the wheels and the horn with the
 * frames noted by ZoneLog. Times are counted at 60 frames per second, so 4 s is 240 frames and 15
 * s is 900.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"
#include "support/TestWorld.h"
#include "traffic/NewTraffic.h"
#include "traffic/RotateTyre.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Notes the frames in which the physics pass reports a body of `tag` in the zone.
class ZoneLog : public engine::Behaviour {
  public:
    std::string tag;
    // One entry per callback, in call order, so the sizes count the contacts and the values date
    // them.
    std::vector<long long> enters, stays, exits;
    void onTriggerEnter(engine::BoxCollider& o) override { note(o, enters); }
    void onTriggerStay(engine::BoxCollider& o) override { note(o, stays); }
    void onTriggerExit(engine::BoxCollider& o) override { note(o, exits); }

  private:
    void note(engine::BoxCollider& o, std::vector<long long>& into) {
        if (o.object().tag() == tag) into.push_back(world().frameCount());
    }
};

// A road on Bullet with one path-moved traffic car heading +z from z = -5.
// Its detection zone covers 2 m to 10 m ahead of its centre.
struct PhysicsRoad {
    // Declared first and so destroyed last; the pointers below refer to objects made through it
    // and own nothing.
    testing_support::TestWorld tw;
    SceneObject* car;
    engine::PathMover* mover;
    SceneObject* detector;
    game::NewTraffic* traffic;
    ZoneLog* zoneLog;
    std::vector<SceneObject*> wheels;

    explicit PhysicsRoad(float speed, const std::string& watched) {
        // Has to come before the lookup by the same name that fills horn.clip below.
        tw.world().assets().addClip("horn").seconds = 0.5;
        SceneObject& road = tw.make("Road");
        auto& ground = tw.add<engine::BoxCollider>(road);
        ground.center = {0.0f, -0.5f, 0.0f};
        // Centred at y = -0.5 with a height of 1, the road has its top at y = 0, the height at
        // which the cars and the bus are placed.
        ground.size = {200.0f, 1.0f, 400.0f};
        auto& path = tw.add<engine::Path>(tw.make("Lane"));
        path.points = {{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1000.0f}};

        car = &tw.make("Car");
        car->setTag("Traffic");
        car->setPosition({0.0f, 0.0f, -5.0f});
        // Kinematic, so forces do not push the car and its motion comes from the PathMover.
        tw.add<engine::Rigidbody>(*car).setKinematic(true);
        auto& body = tw.add<engine::BoxCollider>(*car);
        body.center = {0.0f, 0.75f, 0.0f};
        body.size = {1.8f, 1.5f, 4.0f};
        mover = &tw.add<engine::PathMover>(*car);
        mover->path = &path;
        mover->speed = speed;
        mover->moveOnStart = true;

        detector = &tw.make("Detector", car);
        auto& zone = tw.add<engine::BoxCollider>(*detector);
        zone.isTrigger = true;
        // Along z the zone runs from 6 - 4 = 2 to 6 + 4 = 10. The car's own box ends at 4 / 2 = 2,
        // so the zone begins where the car's nose ends.
        zone.center = {0.0f, 1.0f, 6.0f};
        zone.size = {3.0f, 2.0f, 8.0f};
        traffic = &tw.add<game::NewTraffic>(*detector);
        auto& horn = tw.add<engine::AudioSource>(*detector);
        horn.clip = tw.world().assets().clip("horn");
        traffic->hornSound = &horn;
        zoneLog = &tw.add<ZoneLog>(*detector);
        zoneLog->tag = watched;
        for (int i = 0; i < 4; ++i) {
            wheels.push_back(&tw.make("Wheel" + std::to_string(i), detector));
            // Odd indices get positive x and the first two sit in front: wheel 0 is at (-0.8,
            // 0.35, 1.3), wheel 3 at (0.8, 0.35, -1.3).
            wheels.back()->setLocalPosition({i % 2 ? 0.8f : -0.8f, 0.35f, i < 2 ? 1.3f : -1.3f});
            tw.add<game::RotateTyre>(*wheels.back());
        }
    }
    // Kept apart from the constructor so that a test can add its bus or front car before the world
    // starts.
    void startPhysics() {
        tw.world().setPhysics(engine::makePhysics(tw.world()));
        tw.start();
    }
    int spinning() const {
        int n = 0;
        for (SceneObject* w : wheels) n += w->getComponent<game::RotateTyre>()->enabled();
        return n;
    }
    long long frame() { return tw.world().frameCount(); }
};

struct CrossingCase {
    std::string name;
    double staySeconds;  // < 0: drive straight through
};

void PrintTo(const CrossingCase& c, std::ostream* os) {
    *os << c.name;
}

class BusCrossing : public ::testing::TestWithParam<CrossingCase> {};

// The city bus crosses the lane just ahead of the car, from x = -25 at z = 12.
TEST_P(BusCrossing, StopsTheCarAndLetsItGoFourSecondsAfterTheBusLeft) {
    const CrossingCase& c = GetParam();
    PhysicsRoad r(2.0f, "Player");
    SceneObject& bus = r.tw.make("Bus");
    bus.setTag("Player");
    bus.setPosition({-25.0f, 0.0f, 12.0f});
    bus.setEulerAngles({0.0f, 90.0f, 0.0f});
    const engine::VehicleTuning tuning = engine::VehicleTuning::cityBus();
    auto& chassis = r.tw.add<engine::BoxCollider>(bus);
    chassis.center = tuning.chassisCenter;
    chassis.size = tuning.chassisSize;
    r.tw.add<engine::Vehicle>(bus).tuning = tuning;
    r.startPhysics();
    // Held by reference: the writes to the pedals inside the loop below must reach the input of
    // later steps.
    engine::InputFrame& pedals = r.tw.world().input().next();
    pedals.throttle = 1.0f;

    // Frame in which braking began; -1 until then, and for good in the drive-through case.
    long long braked = -1;
    // The 20 s limit ends the loop if the bus misses the zone; the size check after it then fails
    // with a clear message.
    while (r.zoneLog->enters.empty() && r.frame() < 20 * 60) {
        ASSERT_EQ(r.mover->speed, 2.0f);
        r.tw.step();
    }
    ASSERT_EQ(r.zoneLog->enters.size(), 1u) << "the bus never reached the zone";
    EXPECT_EQ(r.mover->speed, 0.0f);
    EXPECT_EQ(r.spinning(), 0);
    EXPECT_EQ(r.tw.sound().plays("Car/Detector"), 1);
    const Vec3 stoppedAt = r.car->position();
    const engine::Quat wheelAt = r.wheels[0]->localRotation();

    // Inside: the car stands, its wheels still, for as long as the bus stays.
    while (r.zoneLog->exits.empty() && r.frame() < 40 * 60) {
        if (c.staySeconds >= 0.0 && braked < 0 && bus.position().x > -3.0f) {
            pedals.throttle = 0.0f;
            pedals.brake = 1.0f;
            braked = r.frame();
        }
        // With staySeconds = 5 the brake is released once more than 300 frames have passed since
        // braking began.
        if (braked >= 0 && r.frame() - braked > std::llround(c.staySeconds * 60.0)) {
            pedals.brake = 0.0f;
            pedals.throttle = 1.0f;
        }
        r.tw.step();
        ASSERT_EQ(r.mover->speed, 0.0f) << "frame " << r.frame();
        ASSERT_EQ(r.car->position(), stoppedAt);
        ASSERT_EQ(r.wheels[0]->localRotation(), wheelAt);
    }
    ASSERT_EQ(r.zoneLog->exits.size(), 1u) << "the bus never left";
    EXPECT_EQ(r.tw.sound().plays("Car/Detector"), 1) << "one horn";
    if (c.staySeconds > 0.0) {
        // Braking starts only after the entry was noted, so the time in the zone has to be at
        // least the braked time.
        EXPECT_GE(r.zoneLog->exits[0] - r.zoneLog->enters[0], std::llround(c.staySeconds * 60.0));
    }

    const long long left = r.zoneLog->exits[0];
    // Ends at frame left + 239 with the car still standing, so the single step after it lands
    // exactly on left + 240.
    while (r.frame() < left + 240 - 1) {
        r.tw.step();
        ASSERT_EQ(r.mover->speed, 0.0f);
    }
    r.tw.step();
    EXPECT_EQ(r.mover->speed, 5.0f) << "4 s after the bus left";
    EXPECT_EQ(r.spinning(), 4);
    r.tw.step(30);
    // 29 of the 30 frames at 5 m/s give about 2.42 m. The tolerance of 0.2 m is a little over two
    // frames of travel.
    EXPECT_NEAR(r.car->position().z - stoppedAt.z, 5.0f * 29.0f / 60.0f, 0.2f);
    EXPECT_NE(r.wheels[0]->localRotation(), wheelAt);
}

INSTANTIATE_TEST_SUITE_P(Crossings, BusCrossing,
                         ::testing::Values(CrossingCase{"StopsInTheZone", 5.0},
                                           CrossingCase{"DrivesThrough", -1.0}),
                         [](const auto& info) { return info.param.name; });

// The front car rides along inside the rear car's zone, so the contact never
// breaks by itself; it ends when the front car is switched off after `contact`.
TEST(QueuedTraffic, RearCarMovesOnAfterFifteenSecondsAndGetsGoesForTheContactPlusFifteen) {
    PhysicsRoad r(2.0f, "Traffic");
    SceneObject& front = r.tw.make("FrontCar", r.car);
    front.setTag("Traffic");
    // The front car's box is 2 m long, so it spans 6 m to 8 m ahead, well inside the zone. As a
    // child of the rear car it keeps that distance when the rear car drives on.
    front.setLocalPosition({0.0f, 0.0f, 7.0f});
    r.tw.add<engine::Rigidbody>(front).setKinematic(true);
    r.tw.add<engine::BoxCollider>(front).size = {1.8f, 1.5f, 2.0f};
    r.startPhysics();

    r.tw.step();
    ASSERT_EQ(r.zoneLog->enters.size(), 1u);
    EXPECT_EQ(r.mover->speed, 0.0f);
    EXPECT_EQ(r.tw.sound().plays("Car/Detector"), 0) << "no horn for traffic";
    const Vec3 stoppedAt = r.car->position();

    const long long contactEnds = r.frame() + 40 * 60;
    std::set<long long> goes;
    std::size_t mostPending = 0;
    bool moving = false;
    while (r.frame() < contactEnds + 20 * 60) {
        if (r.frame() == contactEnds) front.setActive(false);  // gone without an exit
        // Only done once the car is moving: before that, setting a speed would move the car and
        // break the standstill check below.
        if (moving) r.mover->changeSpeed(4.0f);                // marks the speed, so that each go shows
        r.tw.step();
        if (r.mover->speed == 5.0f) {
            goes.insert(r.frame());
            moving = true;
        }
        if (!moving) {
            ASSERT_EQ(r.car->position(), stoppedAt) << "frame " << r.frame();
        }
        // The contact lasts 2400 frames and a sequence 900, so the count climbs to 900 and then
        // levels off as old sequences end while new ones start.
        mostPending = std::max(mostPending, static_cast<std::size_t>(r.traffic->runningSequences()));
    }
    const auto& stays = r.zoneLog->stays;
    ASSERT_FALSE(stays.empty());
    EXPECT_TRUE(r.zoneLog->exits.empty());
    std::set<long long> expected;
    // ZoneLog and this loop read the same frame counter, so a stay noted in frame s is due in
    // frame s + 900 with no correction.
    for (long long s : stays) expected.insert(s + 15 * 60);
    EXPECT_EQ(goes, expected);
    EXPECT_EQ(*goes.begin(), stays.front() + 15 * 60) << "moves on 15 s after the first stay step";
    EXPECT_EQ(stays.back(), contactEnds);
    EXPECT_EQ(*goes.rbegin(), contactEnds + 15 * 60) << "goes until the contact plus 15 s";
    EXPECT_EQ(mostPending, 15u * 60u) << "one 15 s sequence per physics step";
    // About 45 s of driving at 4 m/s or more makes some 180 m, so 50 m leaves a wide margin.
    EXPECT_GT(r.car->position().z, stoppedAt.z + 50.0f);
}

}  // namespace
