// The figures a rating reads, gathered from the real bus level as the world
// shows them: what the bus ran into, and how hard it braked with passengers
// aboard.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "content/ContentWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/App.h"
#include "game/LevelStart.h"
#include "game/Route.h"
#include "passengers/PassengerSitting.h"
#include "tools/Autopilot.h"

namespace {

// Drives the real bus level with fixed pedal inputs, or with the autopilot, and compares the
// counts in the app's run record with what the bus was made to do. Each test builds its own Level,
// so its figures start from a fresh app and world. The bus is placed or given a passenger first.
// Frames are stepped after that, because the record gathers its figures only while the app is
// stepped. The record is read last.
struct Level {
    content_testing::ContentWorld w;
    game::App app{w.world()};
    engine::SceneObject* bus = nullptr;

    // Physics goes in before the level starts, and the bus is looked up only after 60 frames have
    // settled the scene. The EXPECT does not stop a failed start, so each test asserts that bus is
    // not null before using it.
    explicit Level(int level) {
        w.world().setPhysics(engine::makePhysics(w.world()));
        std::string error;
        EXPECT_TRUE(game::startBusLevel(w.world(), level, 0, error)) << error;
        frames(60);
        bus = w.world().scene().findWithTag("Player");
    }
    void frames(int n, const engine::InputFrame& input = {}) {
        for (int i = 0; i < n; ++i) app.step(input, testing_support::TestWorld::kFrame);
    }
    // Puts the bus down at `at` facing `towards`, standing.
    void place(glm::vec3 at, glm::vec3 towards) {
        // Only the heading is taken, since a height difference must not tilt the bus. Yaw 0 faces
        // +z: with d = (5, 0, 0), atan2(5, 0) is 90 degrees, which turns the bus to +x.
        const glm::vec3 d = towards - at;
        bus->setPosition(at);
        bus->setRotation(glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0)));
        bus->getComponent<engine::Rigidbody>()->halt();
    }
    // A seated figure of the shown bus comes on, as a seat shows one that boarded.
    void seatPassenger() {
        for (const auto& o : w.world().scene().objects()) {
            const auto* seat = o->getComponent<game::PassengerSitting>();
            // Walks up from each seated figure to see whether this bus is among its ancestors,
            // since the scene may hold seats of other buses. The first match is switched on and
            // ends the search: one passenger is enough to be aboard.
            for (int i = 0; seat && i < seat->passengers.size(); ++i)
                for (engine::SceneObject* p = seat->passengers[i].get(); p; p = p->parent())
                    if (p == bus) {
                        seat->passengers[i]->setActive(true);
                        return;
                    }
        }
        ADD_FAILURE() << "no seated figure in the shown bus";
    }
};

engine::InputFrame pedals(float throttle, float brake) {
    engine::InputFrame in;
    in.throttle = throttle;
    in.brake = brake;
    return in;
}

TEST(RunFigures, DrivingIntoABuildingIsOneCollisionWithABuildingHoweverLongTheBusPushes) {
    Level l(1);
    ASSERT_NE(l.bus, nullptr);
    // The building nearest the bus's start, approached head on from the bus's side.
    const engine::SceneObject* building = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const auto& o : l.w.world().scene().objects()) {
        // rfind with position 0 is a prefix test: "Building 2" gives 0 and is kept, while a name
        // with the word further on is skipped.
        if (o->name().rfind("Building", 0) != 0 || !o->activeInHierarchy()) continue;
        const auto* box = o->getComponent<engine::BoxCollider>();
        if (!box || box->isTrigger) continue;
        const float d = glm::length(o->position() - l.bus->position());
        if (d < nearest) {
            nearest = d;
            building = o.get();
        }
    }
    ASSERT_NE(building, nullptr);
    // Taking the bus's own height keeps the approach level, so the bus is set down at the height
    // it stood at.
    const glm::vec3 target(building->position().x, l.bus->position().y, building->position().z);
    const glm::vec3 away = glm::normalize(l.bus->position() - target);
    // Half the box's diagonal reaches its farthest corner, so the start lies clear whichever side
    // faces the bus. A 12 by 4 by 3 box has a diagonal of 13, giving a reach of 6.5 and a start
    // 18.5 from the centre.
    const float reach = glm::length(building->getComponent<engine::BoxCollider>()->size) * 0.5f;
    l.place(target + away * (reach + 12.0f), target);
    l.frames(240, pedals(1.0f, 0.0f));
    const game::RunRecord& run = l.app.run();
    EXPECT_EQ(run.buildingHits, 1) << "pushing on against the wall is the same collision";
    EXPECT_EQ(run.kerbHits, 0);
    EXPECT_EQ(run.hardBrakes, 0) << "no one aboard";
}

TEST(RunFigures, AHardBrakeCountsOnlyWithPassengersAboard) {
    for (const bool aboard : {false, true}) {
        Level l(1);
        ASSERT_NE(l.bus, nullptr);
        if (aboard) l.seatPassenger();
        l.frames(240, pedals(1.0f, 0.0f));
        const glm::vec3 v = l.bus->getComponent<engine::Rigidbody>()->velocity;
        // Speed is measured on the ground plane, leaving out vertical bounce. Without this check,
        // a bus that never got going would give the empty case its expected 0 for the wrong
        // reason.
        ASSERT_GT(glm::length(glm::vec2(v.x, v.z)), 8.0f) << "up to speed";
        l.frames(120, pedals(0.0f, 1.0f));
        EXPECT_EQ(l.app.run().hardBrakes, aboard ? 1 : 0) << (aboard ? "aboard" : "empty");
        EXPECT_EQ(l.app.run().sharpTurns, 0);
    }
}

TEST(RunFigures, EasingToAStopIsNoHardBrake) {
    Level l(1);
    ASSERT_NE(l.bus, nullptr);
    l.seatPassenger();
    l.frames(240, pedals(1.0f, 0.0f));
    // A light brake held five times as long as the full one above, so the bus slows gently with a
    // passenger aboard.
    l.frames(600, pedals(0.0f, 0.15f));
    EXPECT_EQ(l.app.run().hardBrakes, 0);
}

TEST(RunFigures, ASharpTurnAtSpeedCountsWithPassengersAboard) {
    Level l(1);
    ASSERT_NE(l.bus, nullptr);
    l.seatPassenger();
    l.frames(240, pedals(1.0f, 0.0f));
    // Some throttle stays on through the turn, so the figure comes from steering alone and
    // hardBrakes can be expected to stay 0.
    engine::InputFrame turn = pedals(0.6f, 0.0f);
    turn.steer = 1.0f;
    l.frames(90, turn);
    EXPECT_EQ(l.app.run().sharpTurns, 1);
    EXPECT_EQ(l.app.run().hardBrakes, 0);
}

// The first station's doors: the autopilot slows into the zone and stops in
// it; a bus sent in at speed is caught by the zone going too fast.
TEST(RunFigures, TheFirstStopsDoorsOpenInTheZoneOnlyWhenTheBusComesInAtAStoppingPace) {
    for (const bool rushed : {false, true}) {
        Level l(1);
        ASSERT_NE(l.bus, nullptr);
        if (rushed) {
            const game::Route route = game::routeOf(l.w.world().scene());
            ASSERT_FALSE(route.stops.empty());
            const game::Stop& first = route.stops[0];
            ASSERT_EQ(first.kind, game::StopKind::PickUp);
            const glm::vec3 along =
                glm::normalize(glm::vec3(first.footprint.along.x, 0, first.footprint.along.z));
            const glm::vec3 at(first.point.x, l.bus->position().y, first.point.z);
            // Sets the bus back along the zone's axis, 30 short of its near edge. With a
            // halfLength of 10 it starts 40 from the stop's point, which leaves a run-up at full
            // throttle.
            l.place(at - along * (first.footprint.halfLength + 30.0f), at);
        }
        tools::Autopilot pilot(l.w.world());
        engine::InputFrame in;
        // Stops at the first frame that settles firstStop, or after 2400 frames. A bus that never
        // arrives leaves NotReached, which fails the comparison below in both passes.
        for (int i = 0; i < 60 * 40 && l.app.run().firstStop == game::FirstStop::NotReached; ++i) {
            if (rushed)
                in = pedals(1.0f, 0.0f);
            else
                pilot.drive(in);
            l.app.step(in, testing_support::TestWorld::kFrame);
        }
        EXPECT_EQ(l.app.run().firstStop, rushed ? game::FirstStop::OutsideZone : game::FirstStop::InZone)
            << (rushed ? "rushed in" : "the autopilot");
    }
}

}  // namespace
