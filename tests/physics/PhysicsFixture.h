#pragma once

// Shared pieces of the physics tests: a test world with the real Bullet
// physics installed, recorders of trigger events and builders of small scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/Vehicle.h"
#include "support/TestWorld.h"

namespace physics_test {

using engine::SceneObject;
using engine::Vec3;

// Writes down every trigger event its object hears: "enter Zone", "stay Zone", "exit Zone".
class TriggerLog : public engine::Behaviour {
  public:
    std::vector<std::string> events;
    void onTriggerEnter(engine::BoxCollider& other) override {
        events.push_back("enter " + other.object().name());
    }
    void onTriggerStay(engine::BoxCollider& other) override {
        events.push_back("stay " + other.object().name());
    }
    void onTriggerExit(engine::BoxCollider& other) override {
        events.push_back("exit " + other.object().name());
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }
};

// "enter Box, stay Box x3, exit Box": runs of the same event folded.
inline std::string summary(const std::vector<std::string>& events) {
    std::string out;
    for (std::size_t i = 0; i < events.size();) {
        std::size_t j = i;
        while (j < events.size() && events[j] == events[i]) ++j;
        if (!out.empty()) out += ", ";
        out += events[i];
        if (j - i > 1) out += " x" + std::to_string(j - i);
        i = j;
    }
    return out;
}

class PhysicsWorld : public testing_support::TestWorld {
  public:
    PhysicsWorld() { world().setPhysics(engine::makePhysics(world())); }

    SceneObject& object(const std::string& name, Vec3 position = Vec3(0.0f), SceneObject* parent = nullptr) {
        SceneObject& o = make(name, parent);
        o.setLocalPosition(position);
        return o;
    }
    static engine::BoxCollider& box(SceneObject& o, Vec3 size, bool trigger = false,
                                    Vec3 center = Vec3(0.0f)) {
        auto& c = o.addComponent<engine::BoxCollider>();
        c.size = size;
        c.center = center;
        c.isTrigger = trigger;
        return c;
    }
    static engine::Rigidbody& body(SceneObject& o, bool kinematic, bool gravity = true, float mass = 1.0f) {
        auto& b = o.addComponent<engine::Rigidbody>();
        b.setKinematic(kinematic);
        b.useGravity = gravity;
        b.mass = mass;
        return b;
    }
    static TriggerLog& listen(SceneObject& o) { return o.addComponent<TriggerLog>(); }

    // A flat road: a static box whose top is at y = 0.
    SceneObject& ground(float size = 2000.0f) {
        SceneObject& g = object("Ground", {0.0f, -0.5f, 0.0f});
        box(g, {size, 1.0f, size});
        return g;
    }

    // A vehicle on the given preset, its origin at road level.
    SceneObject& vehicle(const std::string& name, const engine::VehicleTuning& tuning,
                         Vec3 position = Vec3(0.0f)) {
        SceneObject& o = object(name, position);
        o.setTag("Player");
        o.addComponent<engine::Vehicle>().tuning = tuning;
        return o;
    }

    engine::Input& input() { return world().input(); }
};

inline float flatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z));
}

}  // namespace physics_test
