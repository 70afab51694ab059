/*
 * Checks that physics is repeatable down to the last bit. A level with a driven bus, traffic,
 * loose crates and trigger zones is built the same way each time and fed input computed from the
 * frame number alone. After 600 frames the transforms and the trigger events of two runs are
 * compared. A run with one altered frame confirms that the comparison can fail.
 */
#include <cmath>
#include <cstring>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// A busy little level: a bus driven through traffic on path movers, crates in
// its way, trigger zones along the road.
class BusyLevel {
  public:
    // Creation order is part of the setup: transforms and events are listed in the order in which
    // objects are added here, so both runs must add them alike.
    BusyLevel() {
        w.ground();
        bus = &w.vehicle("Bus", engine::VehicleTuning::cityBus());
        watched.push_back(bus);
        SceneObject& road = w.object("Road");
        auto& path = road.addComponent<engine::Path>();
        path.points = {{6, 1, -40}, {6, 1, 80}, {-6, 1, 80}, {-6, 1, -40}};
        for (int i = 0; i < 8; ++i) {
            SceneObject& car = w.object("Traffic", {6, 1, -40});
            car.setTag("Traffic");
            PhysicsWorld::box(car, {2, 1.6f, 4.5f});
            // A trigger reaching from 2 to 8 m ahead of the car's centre, which adds moving
            // trigger pairs to the load.
            PhysicsWorld::box(car, {2, 2, 6}, true, {0, 0, 5});
            PhysicsWorld::body(car, true);
            auto& m = car.addComponent<engine::PathMover>();
            m.path = &path;
            // All cars start on the same spot and spread out through their speeds, 4 to 11 m/s.
            m.speed = 4.0f + static_cast<float>(i);
            m.loopMode = engine::LoopMode::Loop;
            movers.push_back(&m);
            watched.push_back(&car);
        }
        for (int i = 0; i < 6; ++i) {
            // Two layers of three crates: i = 4 gives x = 0 and y = 1.5, on top of crate 1.
            SceneObject& crate =
                w.object("Crate", {static_cast<float>(i % 3) - 1.0f, 0.5f + static_cast<float>(i / 3), 30});
            PhysicsWorld::box(crate, {1, 1, 1});
            PhysicsWorld::body(crate, false, true, 40);
            watched.push_back(&crate);
        }
        for (int i = 0; i < 5; ++i) {
            SceneObject& zone = w.object("Zone", {0, 1.5f, 10.0f + 15.0f * static_cast<float>(i)});
            PhysicsWorld::box(zone, {8, 3, 3}, true);
            logs.push_back(&PhysicsWorld::listen(zone));
        }
        w.start();
        for (auto* m : movers) m->startMoving();
    }
    // Depends on nothing but f, so equal frame numbers give equal input. The input has to be
    // filled in before the step that reads it.
    void frame(int f) {
        engine::InputFrame& in = w.input().next();
        in.throttle = f < 300 ? 1.0f : 0.4f;
        in.steer = std::sin(static_cast<float>(f) * 0.02f) * 0.6f;
        in.brake = (f > 450 && f < 480) ? 1.0f : 0.0f;
        w.step();
    }
    std::vector<float> transforms() const {
        std::vector<float> out;
        for (const SceneObject* o : watched) {
            const Vec3 p = o->position();
            const engine::Quat q = o->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    }
    std::string events() const {
        std::string out;
        for (const TriggerLog* l : logs) out += summary(l->events) + "\n";
        return out;
    }

    // Owns the objects that the pointers below refer to, so they are valid only as long as this
    // world is.
    PhysicsWorld w;
    SceneObject* bus = nullptr;
    std::vector<SceneObject*> watched;
    std::vector<engine::PathMover*> movers;
    std::vector<TriggerLog*> logs;
};

// Compares bytes rather than values, so even 0 and -0 count as different. The size check comes
// first to keep memcmp inside both arrays.
bool bitIdentical(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(Determinism, SameInputsGiveBitIdenticalTransformsAfterTenSeconds) {
    std::vector<float> first, second;
    std::string firstEvents, secondEvents;
    {
        BusyLevel a;
        for (int f = 0; f < 600; ++f) a.frame(f);
        first = a.transforms();
        firstEvents = a.events();
        // Guards against an empty success: two runs in which nothing moved would be identical too.
        ASSERT_GT(a.bus->position().z, 30.0f) << "the bus got somewhere";
        ASSERT_NE(firstEvents.find("enter Bus"), std::string::npos);
    }
    {
        BusyLevel b;
        for (int f = 0; f < 600; ++f) b.frame(f);
        second = b.transforms();
        secondEvents = b.events();
    }
    EXPECT_TRUE(bitIdentical(first, second));
    EXPECT_EQ(firstEvents, secondEvents);
}

// Interleaving the steps would expose state shared between worlds, which runs one after the other
// might not show.
TEST(Determinism, TwoWorldsSteppedSideBySideStayIdentical) {
    BusyLevel a, b;
    for (int f = 0; f < 600; ++f) {
        a.frame(f);
        b.frame(f);
    }
    EXPECT_TRUE(bitIdentical(a.transforms(), b.transforms()));
    EXPECT_EQ(a.events(), b.events());
}

TEST(Determinism, DifferentInputsDiverge) {
    BusyLevel a, b;
    for (int f = 0; f < 600; ++f) {
        a.frame(f);
        // Only frame 100 differs: its steering of about 0.55 becomes 0, while throttle and brake
        // stay the same.
        b.frame(f == 100 ? 0 : f);
    }
    EXPECT_FALSE(bitIdentical(a.transforms(), b.transforms())) << "the comparison can tell runs apart";
}

}  // namespace
}  // namespace physics_test
