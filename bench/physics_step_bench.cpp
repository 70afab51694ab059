// One fixed physics step of a busy bus level: the player's bus, 20 kinematic
// traffic cars with their detection zones, 9 walking passengers and 30 trigger
// zones, on the real Bullet world.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

engine::BoxCollider& box(SceneObject& o, Vec3 size, bool trigger = false, Vec3 center = Vec3(0.0f)) {
    auto c = std::make_unique<engine::BoxCollider>();
    c->size = size;
    c->center = center;
    c->isTrigger = trigger;
    return static_cast<engine::BoxCollider&>(o.attach(std::move(c)));
}

// Kinematic bodies are moved by code rather than by forces, so place() sets where these objects
// stand at each step.
void kinematic(SceneObject& o) {
    auto b = std::make_unique<engine::Rigidbody>();
    b->setKinematic(true);
    o.attach(std::move(b));
}

struct Level {
    engine::World world;
    // Borrowed pointers into the scene. place() uses the index as the phase on the circle, so
    // creation order decides who stands where.
    std::vector<SceneObject*> traffic, walkers;

    Level() {
        world.setPhysics(engine::makePhysics(world));
        auto scene = std::make_unique<engine::Scene>(world, "Bench");
        SceneObject& ground = scene->createObject("Ground");
        // The slab is 1 thick and centred at -0.5, which puts its top at y = 0, the height at
        // which place() sets cars and walkers.
        ground.setLocalPosition({0, -0.5f, 0});
        box(ground, {600, 1, 600});
        for (int i = 0; i < 12; ++i) {  // buildings along the roads
            SceneObject& b = scene->createObject("Building");
            b.setLocalPosition({-100.0f + 18.0f * static_cast<float>(i), 6, 60});
            box(b, {12, 12, 12});
        }
        SceneObject& bus = scene->createObject("Bus");
        bus.setTag("Player");
        auto v = std::make_unique<engine::Vehicle>();
        v->tuning = engine::VehicleTuning::cityBus();
        bus.attach(std::move(v));
        for (int i = 0; i < 20; ++i) {
            SceneObject& car = scene->createObject("Traffic");
            car.setTag("Traffic");
            box(car, {2, 1.6f, 4.5f}, false, {0, 0.8f, 0});
            kinematic(car);
            SceneObject& zone = scene->createObject("NewTraffic", &car);
            // Covers local z from 2 to 8, starting just inside the car's front at 2.25. As a child
            // of the car it follows the ring without being placed itself.
            box(zone, {2.5f, 2, 6}, true, {0, 1, 5});
            traffic.push_back(&car);
        }
        for (int i = 0; i < 9; ++i) {
            SceneObject& p = scene->createObject("Passenger");
            box(p, {0.5f, 1.8f, 0.5f}, false, {0, 0.9f, 0});
            kinematic(p);
            walkers.push_back(&p);
        }
        for (int i = 0; i < 30; ++i) {
            SceneObject& z = scene->createObject(i % 3 == 0 ? "Pickup" : "Seat");
            // Boxes 6 wide stand 4 apart in x and 2 apart in z, so neighbours overlap until i % 7
            // wraps and z drops from -8 back to -20.
            z.setLocalPosition(
                {-60.0f + 4.0f * static_cast<float>(i), 1.5f, -20.0f + 2.0f * static_cast<float>(i % 7)});
            box(z, {6, 3, 4}, true);
        }
        world.setScene(std::move(scene));
        world.input().next().throttle = 0.6f;
        world.input().next().steer = 0.4f;  // the bus drives in circles through the zones
        for (int i = 0; i < 60; ++i) {
            place(i);
            world.physics()->fixedStep(1.0 / 60, world.input().current());
        }
    }

    // Traffic on a ring road, passengers walking in a small circle: what path movers do.
    void place(long step) {
        const float t = static_cast<float>(step) / 60.0f;
        for (std::size_t i = 0; i < traffic.size(); ++i) {
            // 20 cars at 0.314 rad fill the circle once (6.28 rad), about 22 units apart at radius
            // 70, and move at 0.1 * 70 = 7 units per second.
            const float a = 0.1f * t + static_cast<float>(i) * 0.314f;
            traffic[i]->setPosition({70.0f * std::cos(a), 0, 70.0f * std::sin(a)});
            // At a = 0 the car is at (70, 0, 0) heading for +z with yaw 0. The yaw falls as a
            // grows, which keeps the zone ahead of the car.
            traffic[i]->setEulerAngles({0, -glm::degrees(a), 0});
        }
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const float a = 0.5f * t + static_cast<float>(i) * 0.7f;
            walkers[i]->setPosition({20.0f + 3.0f * std::cos(a), 0, 3.0f * std::sin(a)});
        }
    }
};

void BM_FixedStep(benchmark::State& state) {
    Level level;
    // The constructor has already run steps 0 to 59. Starting at 60 carries the motion on, where a
    // restart at 0 would make the bodies jump back within one step.
    long step = 60;
    for (auto _ : state) {
        level.place(step++);
        level.world.physics()->fixedStep(1.0 / 60, level.world.input().current());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
