/*
 * Drives the player's vehicle along a route by setting steering and pedals on each call of
 * drive(). A call confirms the route, finds how far along the line the vehicle is, lists nearby
 * stops, steers at a point farther on and then sets the pedals. Progress, stops and corners are
 * all horizontal distances from the start of the line, so they compare directly. desiredSpeed()
 * reads the progress and stops found earlier in the same call, so it has to come after them.
 */
#include "engine/tools/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"

namespace tools {
namespace {

constexpr float kLookAhead = 9.0f;       // metres, plus a little per km/h
constexpr float kStopWidth = 3.0f;       // a volume this close to the line is on it
constexpr float kSlowBefore = 30.0f;     // metres before a stop or corner
constexpr float kCornerDegrees = 30.0f;  // a turn sharper than this is a corner

// Dropping the height keeps slopes and the vehicle's height above the line out of the distances.
engine::Vec3 flat(engine::Vec3 v) {
    v.y = 0.0f;
    return v;
}

}  // namespace

// Held controls carry over from frame to frame, so they have to be zeroed to let go.
void Autopilot::release() {
    engine::Input& in = world_.input();
    in.throttle = 0.0f;
    in.brake = 0.0f;
    in.steer = 0.0f;
    in.handbrake = false;
}

bool Autopilot::findRoute() {
    if (!world_.hasScene()) return false;
    engine::Scene& scene = world_.scene();
    engine::SceneObject* player = scene.findWithTag("Player");
    engine::SceneObject* route = nullptr;
    for (const auto& o : scene.objects()) {
        if (o->name() == "Route" && o->activeInHierarchy() && o->getComponent<engine::Path>()) {
            route = o.get();
            break;
        }
    }
    if (!player || !route) return false;
    // The same pair keeps its line and progress; rebuilding on each call would set progress_ back
    // to 0.
    if (player == vehicle_ && route == routeObject_) return true;
    vehicle_ = player;
    routeObject_ = route;
    line_ = route->getComponent<engine::Path>()->waypoints();
    // Distance from the start to each waypoint: gaps of 10 m and 5 m give 0, 10, 15.
    arcs_.assign(line_.size(), 0.0f);
    for (std::size_t i = 1; i < line_.size(); ++i)
        arcs_[i] = arcs_[i - 1] + glm::length(flat(line_[i] - line_[i - 1]));
    progress_ = 0.0f;
    return line_.size() >= 2;
}

float Autopilot::desiredSpeed(float arc) const {
    float want = cruiseKmh;
    const float end = arcs_.back();
    if (arc > end - 4.0f) return 0.0f;
    if (arc > end - kSlowBefore) want = std::min(want, stationKmh);
    // A stop at 100 m slows the vehicle from 70 m until 102 m along the line.
    for (float s : stops_)
        if (s > arc - 2.0f && s < arc + kSlowBefore) want = std::min(want, stationKmh);
    for (std::size_t i = 1; i + 1 < line_.size(); ++i) {
        // A corner at 100 m counts from 70 m to 106 m, so the speed stays down until the vehicle
        // is through it.
        if (arcs_[i] < arc - 6.0f || arcs_[i] > arc + kSlowBefore) continue;
        const engine::Vec3 a = glm::normalize(flat(line_[i] - line_[i - 1]));
        const engine::Vec3 b = glm::normalize(flat(line_[i + 1] - line_[i]));
        // Rounding can push the dot product of two unit vectors just past 1, where acos has no
        // answer; hence the clamp.
        const float turn = glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
        if (turn > kCornerDegrees) want = std::min(want, cornerKmh);
    }
    return want;
}

void Autopilot::drive() {
    engine::Input& in = world_.input();
    waiting_ = false;
    if (!findRoute()) {
        release();
        return;
    }
    auto* vehicle = vehicle_->getComponent<engine::Vehicle>();
    auto* body = vehicle_->getComponent<engine::Rigidbody>();
    waiting_ = body && body->isKinematic();
    if (!vehicle || !body || body->isKinematic()) {
        // Held at a station (or not a vehicle): wait with the pedals up.
        release();
        return;
    }

    // Where the vehicle is along the line; never backwards, so a crossing of the line is not mistaken.
    const engine::Vec3 pos = vehicle_->position();
    float bestArc = progress_, bestDist = 1e9f;
    for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
        // Searches from 1 m behind to 60 m ahead of the progress so far, so a distant part of the
        // route that passes close by is not picked.
        if (arcs_[i + 1] < progress_ - 1.0f || arcs_[i] > progress_ + 60.0f) continue;
        const engine::Vec3 a = flat(line_[i]), b = flat(line_[i + 1]), q = flat(pos);
        const float len = arcs_[i + 1] - arcs_[i];
        // The fraction of the segment nearest the vehicle, held to its two ends. A segment of no
        // length uses its start, which avoids dividing by zero.
        const float t = len > 0.0f ? std::clamp(glm::dot(q - a, b - a) / (len * len), 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(a + (b - a) * t - q);
        if (d < bestDist) {
            bestDist = d;
            bestArc = arcs_[i] + t * len;
        }
    }
    progress_ = std::max(progress_, bestArc);

    // The stops still ahead: tagged static trigger volumes on the line.
    stops_.clear();
    for (const auto& o : world_.scene().objects()) {
        if (o->tag() == "Untagged" || o->tag() == "Player" || !o->activeInHierarchy()) continue;
        auto* box = o->getComponent<engine::BoxCollider>();
        if (!box || !box->isTrigger || !box->enabled() || box->attachedBody()) continue;
        const engine::Vec3 c = flat(o->position());
        // Skips the segment search for volumes over 50 m away. That is 20 m more than
        // desiredSpeed() looks ahead, as the distance here is to the centre and not the near edge.
        if (glm::length(c - flat(pos)) > kSlowBefore + 20.0f) continue;
        for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
            const engine::Vec3 a = flat(line_[i]), b = flat(line_[i + 1]);
            const float len = arcs_[i + 1] - arcs_[i];
            const float t = len > 0.0f ? std::clamp(glm::dot(c - a, b - a) / (len * len), 0.0f, 1.0f) : 0.0f;
            if (glm::length(a + (b - a) * t - c) < kStopWidth) {
                // The stop begins where the volume's near edge meets the line.
                stops_.push_back(arcs_[i] + t * len - box->size.z * 0.5f);
                // The first segment close enough settles it, so a volume is listed once.
                break;
            }
        }
    }

    const float speed = vehicle->speedKmh();
    // At 40 km/h the aim point lies 19 m ahead; looking farther at speed makes the steering
    // gentler.
    const float look = progress_ + kLookAhead + std::max(speed, 0.0f) * 0.25f;
    // Stays the target when the look-ahead runs past the end of the line.
    engine::Vec3 target = line_.back();
    for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
        if (look <= arcs_[i + 1]) {
            const float len = arcs_[i + 1] - arcs_[i];
            target = line_[i] + (line_[i + 1] - line_[i]) * (len > 0.0f ? (look - arcs_[i]) / len : 0.0f);
            break;
        }
    }
    const engine::Vec3 local = vehicle_->inverseTransformPoint(target);
    const float angle = glm::degrees(std::atan2(local.x, local.z));
    // An angle of 10 degrees steers 0.4, and 25 degrees or more gives full lock.
    in.steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
    in.handbrake = false;

    const float want = desiredSpeed(progress_);
    if (want <= 0.0f) {
        in.throttle = 0.0f;
        // Full brake until the speed is down to 0.5 km/h, then both pedals are up.
        in.brake = speed > 0.5f ? 1.0f : 0.0f;
        return;
    }
    // For a wanted 30 km/h it accelerates below 29, brakes above 34 and coasts between, so the
    // pedals do not alternate around the target.
    if (speed < want - 1.0f) {
        // At 28 of a wanted 30 this gives 0.25; from 8 km/h short it is full throttle.
        in.throttle = std::clamp((want - speed) / 8.0f, 0.2f, 1.0f);
        in.brake = 0.0f;
    } else if (speed > want + 4.0f) {
        in.throttle = 0.0f;
        // 10 km/h too fast gives about 0.67, and from 12 over it stays at 0.8.
        in.brake = std::clamp((speed - want) / 15.0f, 0.1f, 0.8f);
    } else {
        in.throttle = 0.0f;
        in.brake = 0.0f;
    }
}

}  // namespace tools
