// The junctions fit the buses: the longest bus's turning circle at walking
// pace is measured by driving it round at full lock in real physics, and its
// body, with a margin all round, swept round every corner of every bus route
// from its lane into the next lane, stays on the paved road.
#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ContentWorld.h"
#include "Paving.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"
#include "engine/scene/Registry.h"

using content_testing::ContentWorld;
using content_testing::setStatic;
using engine::SceneObject;
using engine::Vec3;

namespace {


const engine::BoxCollider& bodyBox(const SceneObject& o) {
    for (const engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (!c->isTrigger) return *c;
    throw std::runtime_error(o.path() + " has no body box");
}

constexpr float kWalkingKmh = 5.0f;
constexpr float kMargin = 0.5f;  // metres kept between the bus's body and the road's edge

// A bus turning steadily turns about one point fixed in its own frame.
struct TurningCircle {
    int bus = -1;
    Vec3 centre{0.0f};  // in the bus's own frame, on the right for a right turn
    float halfWidth = 0.0f, front = 0.0f, back = 0.0f;  // its body box, in its own frame
};

// The longest bus of the gameplay scene, driven round at full right lock on open ground.
TurningCircle measureLongestBus() {
    TurningCircle out;
    ContentWorld w;
    w.world().setPhysics(engine::makePhysics(w.world()));
    setStatic("MenuManager.levelNumber", 11);
    setStatic("MenuManager.carSelected", 0);
    if (!w.world().loadNow("GamePlay_kestrow")) return out;
    float longest = 0.0f;
    const std::vector<SceneObject*> buses = w.at("Buses").children();
    for (std::size_t k = 0; k < buses.size(); ++k)
        if (bodyBox(*buses[k]).size.z > longest)
            longest = bodyBox(*buses[k]).size.z, out.bus = static_cast<int>(k);
    setStatic("MenuManager.levelNumber", 11);
    setStatic("MenuManager.carSelected", out.bus);
    if (!w.world().loadNow("GamePlay_kestrow")) return out;
    w.step(1);
    // A field of the off-road grid cleared of its mound and trees: flat ground far from any track.
    for (const char* clear : {"Off-road/Hills", "Off-road/Trees", "Off-road Signs", "Extra Market"})
        w.at(clear).setActive(false);
    SceneObject& bus = *w.world().scene().findWithTag("Player");
    bus.setPosition(Vec3(50.0f, 0.3f, 620.0f));
    w.world().physics()->halt(*bus.getComponent<engine::Rigidbody>());
    auto* vehicle = bus.getComponent<engine::Vehicle>();
    std::vector<Vec3> track;
    std::vector<engine::Quat> turns;
    for (int frame = 0; frame < 60 * 70; ++frame) {
        engine::InputFrame& in = w.world().input().next();
        const float kmh = vehicle->speedKmh();
        in.steer = 1.0f;
        in.throttle = kmh < kWalkingKmh - 0.5f ? 0.35f : 0.0f;
        in.brake = kmh > kWalkingKmh + 0.5f ? 0.2f : 0.0f;
        w.step(1);
        // Past the first 25 s it turns steadily; more than a whole circle is kept.
        if (frame >= 60 * 25 && frame % 10 == 0) {
            track.push_back(bus.position());
            turns.push_back(bus.rotation());
        }
    }
    // The circle through the track (least squares on x, z), then its centre seen from the bus.
    double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0, sxr = 0, szr = 0, sr = 0;
    const double n = static_cast<double>(track.size());
    for (const Vec3& p : track) {
        const double x = p.x, z = p.z, r = x * x + z * z;
        sx += x, sz += z, sxx += x * x, szz += z * z, sxz += x * z, sxr += x * r, szr += z * r, sr += r;
    }
    // Solve [sxx sxz sx; sxz szz sz; sx sz n] [a b c] = [sxr szr sr] for x² + z² = a x + b z + c.
    const glm::dmat3 m(sxx, sxz, sx, sxz, szz, sz, sx, sz, n);
    const glm::dvec3 abc = glm::inverse(m) * glm::dvec3(sxr, szr, sr);
    const Vec3 centre(static_cast<float>(abc.x / 2), 0.0f, static_cast<float>(abc.y / 2));
    Vec3 sum(0.0f);
    for (std::size_t i = 0; i < track.size(); ++i) sum += glm::inverse(turns[i]) * (centre - track[i]);
    out.centre = sum / static_cast<float>(track.size());
    out.centre.y = 0.0f;
    const engine::BoxCollider& box = bodyBox(bus);
    out.halfWidth = box.size.x / 2;
    out.front = box.center.z + box.size.z / 2;
    out.back = box.center.z - box.size.z / 2;
    return out;
}

const TurningCircle& longestBus() {
    static const TurningCircle c = measureLongestBus();
    return c;
}

TEST(TurningCircle, TheLongestBusTurnsTightAtWalkingPaceAndNeverAboutItsMiddle) {
    const TurningCircle& c = longestBus();
    ASSERT_GE(c.bus, 0);
    // Turning right about a point on its right, near the rear axle, a few bus widths out.
    EXPECT_GT(c.centre.x, 3.0f * c.halfWidth);
    EXPECT_LT(c.centre.x, 20.0f);
    EXPECT_LT(std::abs(c.centre.z), c.front);
    std::cout << "bus " << c.bus + 1 << " turns about (" << c.centre.x << ", " << c.centre.z
              << ") of its own frame\n";
}

Vec3 rightOf(const Vec3& h) {
    return Vec3(h.z, 0.0f, -h.x);
}

class JunctionFit : public ::testing::TestWithParam<int> {};

TEST_P(JunctionFit, TheLongestBusTurnsFromItsLaneIntoTheNextAtEveryCornerOnThePavedRoad) {
    const int level = GetParam();
    const TurningCircle& c = longestBus();
    ASSERT_GE(c.bus, 0);
    ContentWorld w;
    setStatic("MenuManager.levelNumber", level);
    setStatic("MenuManager.carSelected", c.bus);
    ASSERT_TRUE(w.world().loadNow("GamePlay_kestrow"));
    w.step(1);
    const content_testing::Paving road(w.world().scene());
    ASSERT_FALSE(road.empty());
    const std::vector<Vec3> line =
        w.at("Levels/Level " + std::to_string(level) + "/Route").getComponent<engine::Path>()->waypoints();
    // The body with the margin all round, a point every half metre of its outline.
    std::vector<glm::vec2> outline;
    const float x0 = -c.halfWidth - kMargin, x1 = c.halfWidth + kMargin, z0 = c.back - kMargin,
                z1 = c.front + kMargin;
    for (float x = x0; x <= x1; x += 0.5f) outline.push_back({x, z0}), outline.push_back({x, z1});
    for (float z = z0; z <= z1; z += 0.5f) outline.push_back({x0, z}), outline.push_back({x1, z});
    std::ostringstream faults;
    int corners = 0;
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        Vec3 in = line[i] - line[i - 1], out = line[i + 1] - line[i];
        in.y = out.y = 0.0f;
        in = glm::normalize(in), out = glm::normalize(out);
        const float turn = std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f));
        if (glm::degrees(turn) < 30.0f) continue;
        ++corners;
        const bool right = in.x * out.z - in.z * out.x < 0.0f;
        const float side = right ? 1.0f : -1.0f;
        // At full lock, and a little wider as a driver turns.
        for (const float widen : {1.0f, 1.15f}) {
            const float radius = c.centre.x * widen;
            const Vec3 entry = line[i] - in * (radius * std::tan(turn / 2));
            const Vec3 centre = entry + rightOf(in) * (side * radius);
            int off = 0;
            Vec3 first(0.0f);
            const int steps = 60;
            for (int s = -15; s <= steps + 15; ++s) {
                // Straight in the lane before and after, turning about the centre between.
                const float t = std::clamp(static_cast<float>(s) / steps, 0.0f, 1.0f);
                const float a = turn * t * side;
                const Vec3 h(in.x * std::cos(a) + in.z * std::sin(a), 0.0f,
                             -in.x * std::sin(a) + in.z * std::cos(a));
                Vec3 tracker = centre - rightOf(h) * (side * radius);
                if (s < 0) tracker += in * (static_cast<float>(s) * 0.5f);
                if (s > steps) tracker += out * (static_cast<float>(s - steps) * 0.5f);
                const Vec3 origin = tracker - h * c.centre.z;
                for (const glm::vec2& p : outline) {
                    const Vec3 at = origin + rightOf(h) * p.x + h * p.y;
                    if (!road.holds(at) && off++ == 0) first = at;
                }
            }
            if (off > 0)
                faults << "level " << level << ", the " << (right ? "right" : "left") << " turn at ("
                       << line[i].x << ", " << line[i].z << "), radius " << radius << " m: " << off
                       << " points of the body off the road, the first at (" << first.x << ", " << first.z
                       << ")\n";
        }
    }
    EXPECT_GT(corners, 0);
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(BusLevels, JunctionFit, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
