#include "game/Recovery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"

namespace game {
namespace {

// Beyond the body's own reach, so that a trigger volume's edge is not grazed.
constexpr float kClearance = 1.5f;
constexpr float kStepBack = 0.5f;
// Lying this far over (about 72 degrees) is on its side, whatever the slope.
constexpr float kTippedUp = 0.3f;
// Put down just above the road, so that the wheels settle rather than start inside it.
constexpr float kDropHeight = 0.3f;
constexpr float kGroundSearchAbove = 10.0f;
constexpr float kGroundSearchBelow = 20.0f;
constexpr float kGroundProbe = 0.25f;

glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

glm::quat facing(glm::vec3 direction, glm::quat otherwise) {
    const glm::vec3 d = flat(direction);
    if (glm::length(d) < 1e-4f) {
        // No way to face: keep its heading, upright.
        const glm::vec3 f = flat(otherwise * engine::kForward);
        if (glm::length(f) < 1e-4f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return facing(f, otherwise);
    }
    return glm::angleAxis(std::atan2(d.x, d.z), engine::kUp);
}

// A body reaching `reach` around `p` would touch the stop's volume.
bool touches(const Stop& stop, glm::vec3 p, float reach) {
    const Footprint& f = stop.footprint;
    const glm::vec3 d = flat(p - f.floor);
    const float r = reach + kClearance;
    if (f.halfWidth <= 0.0f || f.halfLength <= 0.0f) return glm::length(d) <= r;
    const float s = std::abs(glm::dot(d, flat(f.across))) / f.halfWidth;
    const float t = std::abs(glm::dot(d, flat(f.along))) / f.halfLength;
    return s <= f.halfWidth + r && t <= f.halfLength + r;
}

// A traffic car's centre this near a placed vehicle's reach would be in it, or
// behind it too close for the car's look-ahead (from about 7.5 m before its
// centre) to stop it before it runs into the vehicle.
constexpr float kTrafficGap = 7.5f;

bool clear(const Route& route, const std::vector<glm::vec3>& traffic, glm::vec3 p, float reach) {
    return std::none_of(route.stops.begin(), route.stops.end(),
                        [&](const Stop& s) { return touches(s, p, reach); }) &&
           std::none_of(traffic.begin(), traffic.end(),
                        [&](glm::vec3 car) { return glm::length(flat(car - p)) < reach + kTrafficGap; });
}

struct OnLine {
    float arc = 0.0f;
    float distance = 0.0f;
};

// The nearest point of the line to `p` no further on than `limit` (in metres along it).
OnLine nearest(const std::vector<glm::vec3>& line, const std::vector<float>& arcs, glm::vec3 p, float limit) {
    OnLine best{0.0f, glm::length(flat(p - line.front()))};
    for (std::size_t i = 1; i < line.size() && arcs[i - 1] <= limit; ++i) {
        const glm::vec3 a = flat(line[i - 1]), ab = flat(line[i]) - a;
        const float len2 = glm::dot(ab, ab);
        float u = len2 > 0.0f ? std::clamp(glm::dot(flat(p) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float len = arcs[i] - arcs[i - 1];
        if (arcs[i - 1] + u * len > limit) u = len > 0.0f ? (limit - arcs[i - 1]) / len : 0.0f;
        const float d = glm::length(flat(p) - (a + ab * u));
        if (d < best.distance) best = {arcs[i - 1] + u * len, d};
    }
    return best;
}

struct LinePoint {
    glm::vec3 position;
    glm::vec3 direction;
};

LinePoint pointAt(const std::vector<glm::vec3>& line, const std::vector<float>& arcs, float arc) {
    std::size_t i = 1;
    while (i + 1 < line.size() && arcs[i] < arc) ++i;
    const float len = arcs[i] - arcs[i - 1];
    const float u = len > 0.0f ? std::clamp((arc - arcs[i - 1]) / len, 0.0f, 1.0f) : 0.0f;
    return {glm::mix(line[i - 1], line[i], u), line[i] - line[i - 1]};
}

float reachOf(const engine::SceneObject& vehicle) {
    glm::vec3 center{0.0f}, size{0.0f};
    bool found = false;
    for (const engine::BoxCollider* c : vehicle.getComponents<engine::BoxCollider>())
        if (!c->isTrigger) {
            center = c->center;
            size = c->size;
            found = true;
            break;
        }
    if (!found)
        if (const auto* v = vehicle.getComponent<engine::Vehicle>()) {
            center = v->tuning.chassisCenter;
            size = v->tuning.chassisSize;
        }
    const glm::vec3 scale = glm::abs(vehicle.lossyScale());
    const float x = (std::abs(center.x) + size.x * 0.5f) * scale.x;
    const float z = (std::abs(center.z) + size.z * 0.5f) * scale.z;
    return std::sqrt(x * x + z * z);
}

}  // namespace

Placement placeOnRoute(const Route& route, glm::vec3 at, glm::quat rotation, float reach,
                       const std::vector<glm::vec3>& traffic) {
    const Stop* next = route.next();
    // Where it stands, facing the next stop, moved back out of any stop's volume.
    auto inPlace = [&] {
        Placement p{at, facing(next ? next->point - at : glm::vec3(0.0f), rotation)};
        const glm::vec3 back = -(p.rotation * engine::kForward);
        for (float moved = 0.0f; moved < 100.0f && !clear(route, traffic, p.position, reach);
             moved += kStepBack)
            p.position += back * kStepBack;
        return p;
    };
    if (route.line.size() < 2) return inPlace();
    const std::vector<glm::vec3>& line = route.line;
    std::vector<float> arcs(line.size(), 0.0f);
    for (std::size_t i = 1; i < line.size(); ++i)
        arcs[i] = arcs[i - 1] + glm::length(flat(line[i] - line[i - 1]));
    // Never past the stop the vehicle is to serve next, and never nearer it
    // than the vehicle was: a reset gets it going again, it takes it no further.
    const float limit = next ? nearest(line, arcs, next->point, arcs.back()).arc : arcs.back();
    const float away = next ? glm::length(flat(next->point - at)) : 0.0f;
    auto nearer = [&](glm::vec3 p) { return next && glm::length(flat(next->point - p)) < away; };
    const float from = nearest(line, arcs, at, limit).arc;
    // Clear of the traffic where the line behind allows it (not at a level's
    // start with a car close behind the vehicle), else of the stops alone.
    const std::vector<glm::vec3> none;
    for (const std::vector<glm::vec3>* cars : {&traffic, &none})
        for (float arc = from; arc >= 0.0f; arc -= kStepBack) {
            const LinePoint on = pointAt(line, arcs, arc);
            if (clear(route, *cars, on.position, reach) && !nearer(on.position))
                return {on.position, facing(on.direction, rotation)};
        }
    // Further from the next stop than any of the line behind it (gone far past
    // it): righted where it stands, turned towards the stop.
    return inPlace();
}

engine::SceneObject* Recovery::vehicle(engine::World& world) {
    if (!world.hasScene()) return nullptr;
    if (world.scenesStarted() != sceneNumber_) {
        sceneNumber_ = world.scenesStarted();
        vehicle_ = nullptr;
        framesToLookup_ = 0;
        tippedSince_ = -1.0;
    }
    if (vehicle_ && vehicle_->activeInHierarchy()) return vehicle_;
    // Looked up again when the one known is gone from play (a vehicle swapped in
    // the garage), and only now and then in a scene without one (a menu), which
    // would otherwise be walked whole every frame.
    vehicle_ = nullptr;
    if (framesToLookup_ > 0) {
        --framesToLookup_;
        return nullptr;
    }
    vehicle_ = world.scene().findWithTag("Player");
    if (!vehicle_) framesToLookup_ = kLookupEvery;
    return vehicle_;
}

void Recovery::reset(engine::World& world) {
    framesToLookup_ = 0;  // a press is worth a fresh look
    if (engine::SceneObject* v = vehicle(world)) putBack(world, *v);
}

void Recovery::watch(engine::World& world) {
    engine::SceneObject* v = vehicle(world);
    if (!v || v->up().y >= kTippedUp) {
        tippedSince_ = -1.0;
        return;
    }
    if (tippedSince_ < 0.0) tippedSince_ = world.time();
    if (world.time() - tippedSince_ >= kTippedSeconds) putBack(world, *v);
}

void Recovery::putBack(engine::World& world, engine::SceneObject& vehicle) {
    engine::Rigidbody* body = vehicle.getComponent<engine::Rigidbody>();
    // A held vehicle (boarding, a finished level) is the game's to move; a paused one waits.
    if (!body || body->isKinematic() || world.timeScale() <= 0.0f) return;
    std::vector<glm::vec3> traffic;
    for (const auto& o : world.scene().objects())
        if (o->tag() == "Traffic" && o->activeInHierarchy()) traffic.push_back(o->position());
    const Placement p = placeOnRoute(route_.read(world.scene()), vehicle.position(), vehicle.rotation(),
                                     reachOf(vehicle), traffic);
    float ground = p.position.y;
    if (const engine::PhysicsSystem* physics = world.physics()) {
        const glm::vec3 from = p.position + engine::kUp * kGroundSearchAbove;
        const glm::vec3 to = p.position - engine::kUp * kGroundSearchBelow;
        const float f = physics->castSphere(from, to, kGroundProbe);
        if (f > 0.0f && f < 1.0f) ground = glm::mix(from, to, f).y - kGroundProbe;
    }
    vehicle.setPosition({p.position.x, ground + kDropHeight, p.position.z});
    vehicle.setRotation(p.rotation);
    body->halt();
    tippedSince_ = -1.0;
}

}  // namespace game
