/*
 * Turns a path into a list of world points and moves an object along it by a distance budget each
 * frame. Starting copies the waypoints, so later edits to the path have no effect until the next
 * start, and picks the first target. Each update then walks towards the target and on to the
 * points after it, with the loop mode deciding what happens at the ends.
 */
#include "engine/physics/PathMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Describe.h"

namespace engine {

std::vector<Vec3> Path::waypoints() const {
    std::vector<Vec3> out;
    if (object().childCount() > 0) {
        for (SceneObject* c : object().children()) out.push_back(c->position());
    } else {
        for (const Vec3& p : points) out.push_back(object().transformPoint(p));
    }
    return out;
}

void Path::describe(ClassBuilder<Path>& c) {
    c.field("points", &Path::points);
}
REGISTER_CLASS(Path)

void PathMover::startMoving() {
    finished_ = false;
    if (!path) {
        moving_ = false;
        world().log().warning("PathMover on '" + object().path() + "' has no path to follow");
        return;
    }
    route_ = path->waypoints();
    if (reverse) std::reverse(route_.begin(), route_.end());
    if (route_.empty()) {
        moving_ = false;
        world().log().warning("PathMover on '" + object().path() + "': its path has no points");
        return;
    }
    // Forwards even for a reversed path, because the route itself has already been turned round.
    step_ = 1;
    moving_ = true;
    if (approach) {
        // The object stays where it is and travels to the first point; startDistance plays no part
        // here.
        target_ = 0;
    } else {
        object().setPosition(route_[0]);
        // A route of one point keeps target 0, so the first update with a positive budget arrives
        // there and finishes.
        target_ = route_.size() > 1 ? 1 : 0;
        if (route_.size() > 1) face(route_[1] - route_[0]);
        if (startDistance > 0.0f) placeAlong(startDistance);
    }
}

// Subtracts leg lengths until the distance falls inside a leg. With points at 0, 10 and 30 on a
// line and a distance of 15, the first leg takes 10 and the remaining 5 of 20 gives t = 0.25, so
// the object stands at 15 with point 2 as its target.
void PathMover::placeAlong(float distance) {
    const int last = static_cast<int>(route_.size()) - 1;
    const bool looped = loopMode == LoopMode::Loop;
    // A loop has one more leg, from the last point back to the first.
    const int legs = looped ? last + 1 : last;
    if (last < 1) return;
    float total = 0.0f;
    for (int i = 0; i < legs; ++i)
        total += glm::length(route_[static_cast<std::size_t>((i + 1) % (last + 1))] -
                             route_[static_cast<std::size_t>(i)]);
    // When the points all coincide there is no leg to stand on, and the fmod below would divide by
    // zero.
    if (total <= 0.0f) return;
    if (looped) distance = std::fmod(distance, total);
    for (int i = 0; i < legs; ++i) {
        const Vec3 a = route_[static_cast<std::size_t>(i)];
        const int next = (i + 1) % (last + 1);
        const Vec3 b = route_[static_cast<std::size_t>(next)];
        const float leg = glm::length(b - a);
        // The last leg takes whatever is left, and t is capped at 1, so a distance beyond an open
        // route ends on its last point.
        if (distance < leg || i == legs - 1) {
            const float t = leg > 0.0f ? std::min(distance / leg, 1.0f) : 1.0f;
            object().setPosition(a + (b - a) * t);
            face(b - a);
            target_ = next;
            if (!looped && t >= 1.0f) {
                moving_ = false;
                finished_ = true;
            }
            return;
        }
        distance -= leg;
    }
}

void PathMover::onStart() {
    if (moveOnStart) startMoving();
}

// Yaw 0 looks along +Z, so a direction of (1, 0, 0) gives 90 degrees, and climbing gives a
// negative pitch. Directions shorter than 0.00001 keep the present rotation, as they have no
// usable heading.
void PathMover::face(const Vec3& direction) {
    const Vec3 flat{direction.x, 0.0f, direction.z};
    if (glm::dot(direction, direction) < 1e-10f) return;
    const float yaw = glm::degrees(std::atan2(direction.x, direction.z));
    const float len = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    const float pitch = glm::degrees(std::atan2(-direction.y, len));
    object().setRotation(quatFromEuler({pitch, yaw, 0.0f}));
}

void PathMover::update() {
    if (!moving_ || route_.empty()) return;
    float budget = speed * world().deltaTime();
    if (budget <= 0.0f) return;
    Vec3 pos = object().position();
    // Walk through as many points as this frame's distance covers.
    for (int guard = 0; budget > 0.0f && guard < 1024; ++guard) {
        const Vec3 goal = route_[static_cast<std::size_t>(target_)];
        const Vec3 to = goal - pos;
        const float dist = glm::length(to);
        if (dist > budget) {
            pos += to * (budget / dist);
            face(to);
            break;
        }
        pos = goal;
        // Coinciding points take nothing from the budget; on a loop made of them, the limit of
        // 1024 passes is what ends the walk.
        budget -= dist;
        if (dist > 0.0f) face(to);
        const int last = static_cast<int>(route_.size()) - 1;
        int next = target_ + step_;
        // Past an end: with three points in ping-pong, target 2 would lead to 3, so step_ becomes
        // -1 and the target 1. A route of one point finishes in every loop mode.
        if (next < 0 || next > last) {
            if (loopMode == LoopMode::Loop && last > 0) {
                next = 0;
            } else if (loopMode == LoopMode::PingPong && last > 0) {
                step_ = -step_;
                next = target_ + step_;
            } else {
                moving_ = false;
                finished_ = true;
                break;
            }
        }
        target_ = next;
    }
    object().setPosition(pos);
}

void PathMover::describe(ClassBuilder<PathMover>& c) {
    c.field("path", &PathMover::path)
        .field("speed", &PathMover::speed)
        .field("approach", &PathMover::approach)
        .field("reverse", &PathMover::reverse)
        .field("loopMode", &PathMover::loopMode)
        .field("moveOnStart", &PathMover::moveOnStart)
        .field("startDistance", &PathMover::startDistance)
        .op("startMoving", &PathMover::startMoving)
        .op("changeSpeed", &PathMover::changeSpeed);
}
REGISTER_CLASS(PathMover)

}  // namespace engine
