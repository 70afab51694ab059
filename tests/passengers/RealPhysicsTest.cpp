/*
 * Plays one boarding with simulated physics, from driving up to driving on. The rig lays out road,
 * bus, zone, seats and walkers so that the stopping place lines up with the walkers' paths. The
 * test then holds the throttle until the zone stops the bus, waits while both walkers reach their
 * seats, and drives off after the release. The positions depend on each other, so moving one means
 * recalculating the rest.
 */
#include <gtest/gtest.h>

#include "BusRig.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Vehicle.h"

using bus_rig::Options;
using bus_rig::Rig;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The rig on Bullet: a road, the city bus driven by its pedals towards a
// "Pickup" zone, two passengers standing beside the road whose paths end at
// two seat triggers inside the bus where it will stop.
struct DrivenRig : Rig {
    DrivenRig() : Rig(Options{.level = 1, .seatBehaviours = true}) {
        SceneObject& road = tw.make("Road");
        auto& ground = tw.add<engine::BoxCollider>(road);
        // The box is 1 high and centred at -0.5, so the road surface is at y = 0; along z it runs
        // from -50 to 250.
        ground.center = {0.0f, -0.5f, 100.0f};
        ground.size = {60.0f, 1.0f, 300.0f};

        busObject->setPosition({0.0f, 0.0f, 0.0f});
        busCollider->center = {0.0f, 1.85f, 0.0f};
        busCollider->size = {2.55f, 2.7f, 12.0f};
        tw.add<engine::Vehicle>(*busObject).tuning = engine::VehicleTuning::cityBus();

        // The zone's near edge at z = 37: the bus's front reaches it with its centre at z = 31.
        for (auto& [tag, zone] : zones) {
            auto* box = zone->getComponent<engine::BoxCollider>();
            box->size = {8.0f, 3.0f, 6.0f};
            // The other zones go far off the road, so the bus can only meet Pickup.
            zone->setPosition(tag == "Pickup" ? Vec3{0.0f, 1.5f, 40.0f} : Vec3{500.0f, -50.0f, 0.0f});
        }
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            auto* box = cubes[i]->getComponent<engine::BoxCollider>();
            box->size = {2.0f, 2.0f, 1.5f};
            // With the bus stopped at z = 31 the first two seats come to 29.5 and 32.5, the
            // walkers' own z. The others are lifted by 26 or more, out of a walker's reach.
            cubes[i]->setLocalPosition(i < 2 ? Vec3{0.0f, 1.5f, i == 0 ? -1.5f : 1.5f}
                                             : Vec3{0.0f, 20.0f + 3.0f * static_cast<float>(i), 0.0f});
        }
        for (int i = 0; i < 2; ++i) {
            const float z = i == 0 ? 29.5f : 32.5f;
            SceneObject& w = *walkers[static_cast<std::size_t>(i)];
            w.setPosition({7.0f, 0.9f, z});
            // Kinematic, so the mover and not gravity decides where the walker is.
            tw.add<engine::Rigidbody>(w).setKinematic(true);
            tw.add<engine::BoxCollider>(w).size = {0.6f, 1.8f, 0.6f};
            pathManagerPassengers->child(i)->getComponent<engine::Path>()->points = {{4.0f, 0.9f, z},
                                                                                     {0.0f, 1.5f, z}};
        }
        tw.world().setPhysics(engine::makePhysics(tw.world()));
    }
};

TEST(RealPhysics, ADrivenBusBoardsTwoWalkingPassengersWhoAreSeated) {
    DrivenRig r;
    r.start();
    r.runToPrepared(2.0);
    ASSERT_EQ(r.shown(), "0,1");

    r.tw.world().input().next().throttle = 1.0f;
    // Gives up after 1800 steps, 30 s at 60 Hz, so a bus that never arrives fails the assertion
    // below instead of looping forever.
    int frames = 0;
    while (!r.body->isKinematic() && frames++ < 30 * 60) r.tw.step();
    ASSERT_TRUE(r.body->isKinematic())
        << "the bus never reached the zone; it is at z = " << r.busObject->position().z;
    r.tw.world().input().next().throttle = 0.0f;
    const Vec3 heldAt = r.busObject->position();
    EXPECT_NEAR(heldAt.z, 31.0f, 0.5f);
    EXPECT_FALSE(r.zones["Pickup"]->activeSelf());

    r.tw.advance(1.0);
    EXPECT_EQ(r.walking(), "0,1");
    r.tw.advance(14.0);
    EXPECT_EQ(r.busObject->position(), heldAt) << "held while boarding";
    EXPECT_EQ(r.shown(), "") << "both walkers reached a seat";
    // Walker i carries model name i, whose seated figure is slot i.
    EXPECT_EQ(r.walkers[0]->name(), "Model_M_Salesman_01");
    EXPECT_TRUE(r.seated[0]->activeSelf());
    EXPECT_TRUE(r.seated[1]->activeSelf());
    EXPECT_FALSE(r.cubes[0]->activeSelf());
    EXPECT_FALSE(r.cubes[1]->activeSelf());
    EXPECT_TRUE(r.cubes[2]->activeSelf()) << "untouched seats wait for the station's end";

    // 1 + 14 + 2.5 = 17.5 s since the hold, just past the release.
    r.tw.advance(2.5);
    EXPECT_FALSE(r.body->isKinematic()) << "released at 17 s";
    r.tw.world().input().next().throttle = 1.0f;
    r.tw.advance(3.0);
    EXPECT_GT(r.busObject->position().z, heldAt.z + 1.0f) << "drives on after the release";
}

}  // namespace
