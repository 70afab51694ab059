#include "tools/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"
#include "traffic/TrafficLight.h"

namespace tools {
namespace {

constexpr float kLookAhead = 9.0f;       // metres, plus a little per km/h
constexpr float kStopWidth = 3.0f;       // a volume this close to the line is on it
constexpr float kSlowBefore = 30.0f;     // metres before a stop or corner
constexpr float kCornerDegrees = 30.0f;  // a turn sharper than this is a corner
constexpr float kKeepBack = 4.0f;        // metres left to a traffic car ahead when standing behind it
constexpr float kTrafficBrake = 3.0f;    // m/s², the gentle braking the distance to a car allows for
constexpr float kLaneMargin = 0.5f;      // beyond each side of the vehicle, the lane it keeps clear
constexpr float kForeseeSeconds = 3.0f;  // how far ahead a moving car's course is foreseen
// A corner is driven a little wider than the tightest circle the front wheels allow,
// so the steering has room left to correct on it.
constexpr float kCornerWidening = 1.15f;
constexpr float kCarBlind = 5.5f;  // metres ahead of a traffic car's front its detection zone misses
constexpr float kArcStep = 1.0f;   // metres between the points of a rounded corner
// The firmest braking it uses for a light that changes in front of it; beyond
// that it drives on through the amber.
constexpr float kLightBrake = 5.0f;        // m/s²
constexpr float kCrossingWidth = 3.0f;     // metres of crossing before a junction: the bus stops short of it
constexpr float kStraightAhead = 0.9f;     // the route's way within about 25 degrees of a street
constexpr float kLightsLookAhead = 90.0f;  // metres

engine::Vec3 flat(engine::Vec3 v) {
    v.y = 0.0f;
    return v;
}

// A box collider's outline on the ground, in the space of `frame`: x to its
// right, y ahead.
using Outline = std::array<glm::vec2, 4>;

Outline outline(const engine::BoxCollider& box, const engine::SceneObject& frame) {
    Outline out;
    const engine::Vec3 h = box.size * 0.5f;
    const float xs[4] = {-h.x, h.x, h.x, -h.x};
    const float zs[4] = {-h.z, -h.z, h.z, h.z};
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 world = box.object().transformPoint(box.center + engine::Vec3(xs[i], 0.0f, zs[i]));
        const engine::Vec3 local = frame.inverseTransformPoint(world);
        out[static_cast<std::size_t>(i)] = {local.x, local.z};
    }
    return out;
}

// Separating axes: two convex outlines overlap unless an edge normal of one
// of them parts their shadows.
bool overlap(const Outline& a, const Outline& b) {
    for (const Outline* shape : {&a, &b}) {
        for (std::size_t i = 0; i < 4; ++i) {
            const glm::vec2 e = (*shape)[(i + 1) % 4] - (*shape)[i];
            const glm::vec2 n(-e.y, e.x);
            float aMin = 1e9f, aMax = -1e9f, bMin = 1e9f, bMax = -1e9f;
            for (const glm::vec2& p : a) {
                aMin = std::min(aMin, glm::dot(p, n));
                aMax = std::max(aMax, glm::dot(p, n));
            }
            for (const glm::vec2& p : b) {
                bMin = std::min(bMin, glm::dot(p, n));
                bMax = std::max(bMax, glm::dot(p, n));
            }
            if (aMax < bMin || bMax < aMin) return false;
        }
    }
    return true;
}

// The vehicle's solid box: its own body's first collider that is not a trigger.
const engine::BoxCollider* solidBox(const engine::SceneObject& o) {
    for (const engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (!c->isTrigger && c->enabled()) return c;
    return nullptr;
}

// Points a metre apart along the mover's path from `from` onwards, `distance` in all.
std::vector<engine::Vec3> pathAhead(const engine::PathMover& mover, const engine::Vec3& from,
                                    float distance) {
    std::vector<engine::Vec3> pts = mover.path->waypoints();
    if (mover.reverse) std::reverse(pts.begin(), pts.end());
    const bool loop = mover.loopMode == engine::LoopMode::Loop;
    if (loop && pts.size() > 1) pts.push_back(pts.front());
    std::vector<engine::Vec3> out;
    if (pts.size() < 2) return out;
    std::size_t seg = 0;
    float bestT = 0.0f, best = 1e9f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const engine::Vec3 a = flat(pts[i]), d = flat(pts[i + 1]) - a;
        const float len2 = glm::dot(d, d);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(flat(from) - a, d) / len2, 0.0f, 1.0f) : 0.0f;
        const float dist = glm::length(a + d * t - flat(from));
        if (dist < best) {
            best = dist;
            seg = i;
            bestT = t;
        }
    }
    engine::Vec3 at = pts[seg] + (pts[seg + 1] - pts[seg]) * bestT;
    float left = distance;
    for (std::size_t n = 0; n < pts.size() && left > 0.0f; ++n) {
        const engine::Vec3 end = pts[seg + 1];
        const float len = glm::length(flat(end - at));
        for (float s = 1.0f; s <= std::min(len, left); s += 1.0f) out.push_back(at + (end - at) * (s / len));
        left -= len;
        at = end;
        if (++seg + 1 >= pts.size()) {
            if (!loop) break;
            seg = 0;
        }
    }
    return out;
}

// The stretch just ahead of a car's front that its detection zone does not see, in the space of `frame`.
Outline blindAhead(const engine::BoxCollider& car, const engine::SceneObject& frame) {
    const engine::Vec3 h = car.size * 0.5f;
    const float xs[4] = {-h.x, h.x, h.x, -h.x};
    const float zs[4] = {h.z, h.z, h.z + kCarBlind, h.z + kCarBlind};
    Outline out;
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 world = car.object().transformPoint(car.center + engine::Vec3(xs[i], 0.0f, zs[i]));
        const engine::Vec3 local = frame.inverseTransformPoint(world);
        out[static_cast<std::size_t>(i)] = {local.x, local.z};
    }
    return out;
}

// Whether one of the car's trigger volumes (its detection zone) holds `outline`.
bool zoneHolds(const engine::SceneObject& car, const engine::Rigidbody& carBody, const Outline& shape,
               const engine::SceneObject& frame) {
    for (const engine::BoxCollider* c : car.getComponentsInChildren<engine::BoxCollider>(false))
        if (c->isTrigger && c->enabled() && c->attachedBody() == &carBody &&
            overlap(outline(*c, frame), shape))
            return true;
    return false;
}

}  // namespace

void Autopilot::release(engine::InputFrame& in) {
    in.throttle = 0.0f;
    in.brake = 0.0f;
    in.steer = 0.0f;
    in.hold(engine::Action::Handbrake, false);
}

const Autopilot::Candidates& Autopilot::candidates() {
    if (candidates_.scene == world_.scenesStarted()) return candidates_;
    candidates_ = {};
    candidates_.scene = world_.scenesStarted();
    for (const auto& o : world_.scene().objects()) {
        if (o->tag() == "Traffic") candidates_.traffic.push_back(o.get());
        if (const auto* light = o->getComponent<game::TrafficLight>()) candidates_.lights.push_back(light);
    }
    return candidates_;
}

const game::Route* Autopilot::findRoute() {
    if (!world_.hasScene()) return nullptr;
    engine::Scene& scene = world_.scene();
    engine::SceneObject* player = scene.findWithTag("Player");
    candidates();
    const game::Route& route = route_.read(scene);
    if (!player || !route.lineObject) return nullptr;
    if (player == vehicle_ && route.lineObject == routeObject_) return &route;
    vehicle_ = player;
    routeObject_ = route.lineObject;
    // The turning circle of the front-wheel geometry: wheelbase over the tangent of full lock.
    float radius = 0.0f;
    if (const auto* vehicle = player->getComponent<engine::Vehicle>()) {
        const auto& wheels = vehicle->tuning.wheelPositions;
        float front = 0.0f, rear = 0.0f;
        if (!wheels.empty()) front = rear = wheels.front().z;
        for (const engine::Vec3& w : wheels) front = std::max(front, w.z), rear = std::min(rear, w.z);
        const float lock = glm::radians(vehicle->tuning.steerAngle);
        if (front - rear > 0.5f && lock > 0.01f) radius = (front - rear) / std::tan(lock) * kCornerWidening;
    }
    roundCorners(route.line, radius);
    progress_ = 0.0f;
    return line_.size() >= 2 ? &route : nullptr;
}

void Autopilot::roundCorners(const std::vector<engine::Vec3>& line, float radius) {
    line_.clear();
    corners_.clear();
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // first and last point of each arc
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i == 0 || i + 1 == line.size() || radius <= 0.0f) {
            line_.push_back(line[i]);
            continue;
        }
        const engine::Vec3 in = flat(line[i] - line[i - 1]), out = flat(line[i + 1] - line[i]);
        const float inLength = glm::length(in), outLength = glm::length(out);
        if (inLength < 1e-3f || outLength < 1e-3f) {
            line_.push_back(line[i]);
            continue;
        }
        const engine::Vec3 a = in / inLength, b = out / outLength;
        const float turn = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
        if (glm::degrees(turn) <= kCornerDegrees) {
            line_.push_back(line[i]);
            continue;
        }
        // The arc touches both legs; on short legs it shrinks to fit between their middles.
        const float tangent = std::min(radius * std::tan(turn / 2.0f), 0.45f * std::min(inLength, outLength));
        const float r = tangent / std::tan(turn / 2.0f);
        const engine::Vec3 start = line[i] - a * tangent;
        const engine::Vec3 right(a.z, 0.0f, -a.x);
        const float side = a.x * b.z - a.z * b.x < 0.0f ? 1.0f : -1.0f;  // +1 turning right
        const engine::Vec3 centre = start + right * (side * r);
        const int steps = std::max(2, static_cast<int>(std::ceil(r * turn / kArcStep)));
        const std::size_t first = line_.size();
        for (int s = 0; s <= steps; ++s) {
            const float angle = turn * static_cast<float>(s) / static_cast<float>(steps) * side;
            const engine::Vec3 h(a.x * std::cos(angle) + a.z * std::sin(angle), 0.0f,
                                 -a.x * std::sin(angle) + a.z * std::cos(angle));
            engine::Vec3 p = centre - engine::Vec3(h.z, 0.0f, -h.x) * (side * r);
            p.y = line[i].y;
            line_.push_back(p);
        }
        spans.emplace_back(first, line_.size() - 1);
    }
    arcs_.assign(line_.size(), 0.0f);
    for (std::size_t i = 1; i < line_.size(); ++i)
        arcs_[i] = arcs_[i - 1] + glm::length(flat(line_[i] - line_[i - 1]));
    for (const auto& [first, last] : spans) corners_.push_back({arcs_[first], arcs_[last]});
}

float Autopilot::desiredSpeed(float arc) const {
    float want = cruiseKmh;
    const float end = arcs_.back();
    if (arc > end - 4.0f) return 0.0f;
    if (arc > end - kSlowBefore) want = std::min(want, stationKmh);
    for (float s : stops_)
        if (s > arc - 2.0f && s < arc + kSlowBefore) want = std::min(want, stationKmh);
    // Slowed from as far before the corner's middle as a sharp corner would be, until out of its arc.
    for (const Corner& c : corners_) {
        const float middle = (c.from + c.to) / 2.0f;
        if (arc > middle - kSlowBefore && arc < std::max(middle + 6.0f, c.to + 2.0f))
            want = std::min(want, cornerKmh);
    }
    return want;
}

bool Autopilot::waiting() const {
    if (!world_.hasScene()) return false;
    const engine::SceneObject* player = world_.scene().findWithTag("Player");
    const auto* body = player ? player->getComponent<engine::Rigidbody>() : nullptr;
    return body && body->isKinematic();
}

// The distance from the vehicle's front to the nearest traffic car in its way
// within `reach`, negative when there is none. The way is the lane just ahead of
// the vehicle's nose and, further on, the route itself, so that on a turn the
// street being turned into counts, not the one straight ahead. A moving car
// counts where its path takes it in the next seconds too. A car whose
// detection zone holds the vehicle stands for it and does not count, so the two
// never wait for each other.
float Autopilot::trafficAhead(float reach) const {
    const engine::BoxCollider* own = solidBox(*vehicle_);
    if (!own) return -1.0f;
    const Outline self = outline(*own, *vehicle_);
    float front = -1e9f, half = 0.0f;
    for (const glm::vec2& p : self) {
        front = std::max(front, p.y);
        half = std::max(half, std::abs(p.x));
    }
    half += kLaneMargin;
    const Outline nose = {glm::vec2(-half, front), glm::vec2(half, front), glm::vec2(half, front + kKeepBack),
                          glm::vec2(-half, front + kKeepBack)};
    // The route ahead, a metre apart, with each point's distance from the nose.
    std::vector<std::pair<engine::Vec3, float>> way;
    const float frontArc = progress_ + front;
    for (float s = 0.0f; s <= reach && frontArc + s <= arcs_.back(); s += 1.0f)
        way.emplace_back(pointAt(frontArc + s), s);
    const engine::Vec3 here = flat(vehicle_->position());
    const auto gapTo = [&](const engine::Vec3& p, float radius) {
        const engine::Vec3 local = vehicle_->inverseTransformPoint(p);
        if (std::abs(local.x) < half + radius && local.z > front - radius &&
            local.z < front + kKeepBack + radius)
            return std::max(local.z - radius - front, 0.0f);
        for (const auto& [q, s] : way)
            if (glm::length(flat(p) - flat(q)) < half + radius) return std::max(s - radius, 0.0f);
        return -1.0f;
    };
    float nearest = -1.0f;
    const auto note = [&](float gap) {
        if (gap >= 0.0f && (nearest < 0.0f || gap < nearest)) nearest = gap;
    };
    for (engine::SceneObject* o : candidates_.traffic) {
        if (!o->activeInHierarchy()) continue;
        if (glm::length(flat(o->position()) - here) > reach + front + 30.0f) continue;
        const auto* carBody = o->getComponent<engine::Rigidbody>();
        const engine::BoxCollider* car = solidBox(*o);
        if (!carBody || !car || zoneHolds(*o, *carBody, self, *vehicle_)) continue;
        const float radius = 0.5f * std::hypot(car->size.x, car->size.z);
        // A moving car with the vehicle already in the stretch just ahead of it, nearer than
        // its detection zone reaches back, does not stop for it: waiting there would be run
        // into, so the vehicle drives on out of its way.
        const auto* moving = o->getComponent<engine::PathMover>();
        if (moving && moving->enabled() && moving->moving() && moving->speed > 0.0f &&
            overlap(blindAhead(*car, *vehicle_), self))
            continue;
        if (overlap(outline(*car, *vehicle_), nose)) {
            note(0.0f);
            continue;
        }
        const float now = gapTo(car->object().transformPoint(car->center), radius);
        if (now >= 0.0f) {
            note(now);
            continue;
        }
        // A car about to drive into the way counts where it will be, along its own path.
        const auto* mover = o->getComponent<engine::PathMover>();
        if (!mover || !mover->enabled() || !mover->moving() || mover->speed <= 0.0f || !mover->path) continue;
        for (const engine::Vec3& p : pathAhead(*mover, o->position(), mover->speed * kForeseeSeconds)) {
            const float later = gapTo(p, radius);
            if (later >= 0.0f) {
                note(later);
                break;
            }
        }
    }
    return nearest;
}

float Autopilot::lightAhead(float mps) {
    const engine::BoxCollider* own = solidBox(*vehicle_);
    if (!own) return -1.0f;
    float front = 0.0f;
    for (const glm::vec2& p : outline(*own, *vehicle_)) front = std::max(front, p.y);
    const engine::Vec3 here = flat(vehicle_->position());
    const auto gapTo = [&](const game::TrafficLight& light, glm::vec2 axis) {
        const engine::Vec3 c = flat(light.object().position());
        return glm::dot(glm::vec2(c.x - here.x, c.z - here.z), axis) - front -
               (light.boxEdge + kCrossingWidth);
    };
    if (stoppingAt_) {
        if (stoppingAt_->object().activeInHierarchy() &&
            stoppingAt_->aspectFor({stoppingWay_.x, 0.0f, stoppingWay_.y}) != game::Aspect::Green)
            return std::max(gapTo(*stoppingAt_, stoppingWay_), 0.0f);
        stoppingAt_ = nullptr;
    }
    // The way the route goes at the vehicle, along one street or the other; on
    // a corner already, it is in the junction.
    const engine::Vec3 d = flat(pointAt(progress_ + 1.0f) - pointAt(progress_));
    if (glm::length(d) < 1e-3f) return -1.0f;
    const glm::vec2 way = glm::normalize(glm::vec2(d.x, d.z));
    const glm::vec2 axis = std::abs(way.y) >= std::abs(way.x) ? glm::vec2(0.0f, way.y < 0.0f ? -1.0f : 1.0f)
                                                              : glm::vec2(way.x < 0.0f ? -1.0f : 1.0f, 0.0f);
    if (glm::dot(way, axis) < kStraightAhead) return -1.0f;
    const float stopping = mps * mps / (2.0f * kLightBrake);
    float nearest = -1.0f;
    for (const game::TrafficLight* light : candidates_.lights) {
        if (!light->object().activeInHierarchy()) continue;
        const engine::Vec3 c = flat(light->object().position());
        const glm::vec2 toCentre(c.x - here.x, c.z - here.z);
        if (glm::length(toCentre) > kLightsLookAhead) continue;
        if (std::abs(toCentre.x * axis.y - toCentre.y * axis.x) > light->approachWidth) continue;
        if (light->aspectFor({axis.x, 0.0f, axis.y}) == game::Aspect::Green) continue;
        const float gap = gapTo(*light, axis);
        // Over the line already, or too close to stop: through it goes.
        if (gap < -0.5f || gap + 0.5f < stopping) continue;
        if (nearest < 0.0f || gap < nearest) {
            nearest = gap;
            stoppingAt_ = light;
            stoppingWay_ = axis;
        }
    }
    return nearest;
}

engine::Vec3 Autopilot::pointAt(float arc) const {
    for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
        if (arc <= arcs_[i + 1]) {
            const float len = arcs_[i + 1] - arcs_[i];
            return line_[i] +
                   (line_[i + 1] - line_[i]) * (len > 0.0f ? std::max(arc - arcs_[i], 0.0f) / len : 0.0f);
        }
    }
    return line_.back();
}

void Autopilot::drive(engine::InputFrame& in) {
    if (scene_ != world_.scenesStarted()) {
        // A new scene: nothing of the old one's route is followed, even at a reused address.
        vehicle_ = nullptr;
        routeObject_ = nullptr;
        line_.clear();
        arcs_.clear();
        stops_.clear();
        progress_ = 0.0f;
        stoppingAt_ = nullptr;
        scene_ = world_.scenesStarted();
    }
    trafficGap_ = -1.0f;
    const game::Route* route = findRoute();
    if (!route) {
        release(in);
        return;
    }
    auto* vehicle = vehicle_->getComponent<engine::Vehicle>();
    auto* body = vehicle_->getComponent<engine::Rigidbody>();
    if (!vehicle || !body || body->isKinematic()) {
        // Held at a station (or not a vehicle): wait with the pedals up.
        release(in);
        return;
    }

    // Where the vehicle is along the line; never backwards, so a crossing of the line is not mistaken.
    const engine::Vec3 pos = vehicle_->position();
    float bestArc = progress_, bestDist = 1e9f;
    for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
        if (arcs_[i + 1] < progress_ - 1.0f || arcs_[i] > progress_ + 60.0f) continue;
        const engine::Vec3 a = flat(line_[i]), b = flat(line_[i + 1]), q = flat(pos);
        const float len = arcs_[i + 1] - arcs_[i];
        const float t = len > 0.0f ? std::clamp(glm::dot(q - a, b - a) / (len * len), 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(a + (b - a) * t - q);
        if (d < bestDist) {
            bestDist = d;
            bestArc = arcs_[i] + t * len;
        }
    }
    progress_ = std::max(progress_, bestArc);

    // The stops still ahead: the open stations on the line.
    stops_.clear();
    for (const game::Stop& stop : route->stops) {
        if (!stop.open || (stop.kind != game::StopKind::PickUp && stop.kind != game::StopKind::DropOff))
            continue;
        const engine::Vec3 c = flat(stop.point);
        if (glm::length(c - flat(pos)) > kSlowBefore + 20.0f) continue;
        for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
            const engine::Vec3 a = flat(line_[i]), b = flat(line_[i + 1]);
            const float len = arcs_[i + 1] - arcs_[i];
            const float t = len > 0.0f ? std::clamp(glm::dot(c - a, b - a) / (len * len), 0.0f, 1.0f) : 0.0f;
            if (glm::length(a + (b - a) * t - c) < kStopWidth) {
                // The stop begins where the volume's near edge meets the line.
                stops_.push_back(arcs_[i] + t * len - stop.footprint.halfLength);
                break;
            }
        }
    }

    const float speed = vehicle->speedKmh();
    const float look = progress_ + kLookAhead + std::max(speed, 0.0f) * 0.25f;
    const engine::Vec3 local = vehicle_->inverseTransformPoint(pointAt(look));
    in.steer = std::clamp(glm::degrees(std::atan2(local.x, local.z)) / 25.0f, -1.0f, 1.0f);
    in.hold(engine::Action::Handbrake, false);

    float want = desiredSpeed(progress_);
    // Room to stop gently behind a car ahead, and a little more.
    const float mps = std::max(speed, 0.0f) / 3.6f;
    trafficGap_ = trafficAhead(kKeepBack + mps * mps / (2.0f * kTrafficBrake) + 12.0f);
    if (trafficGap_ >= 0.0f)
        want =
            std::min(want, 3.6f * std::sqrt(2.0f * kTrafficBrake * std::max(trafficGap_ - kKeepBack, 0.0f)));
    const float toLight = lightAhead(mps);
    if (toLight >= 0.0f)
        want = std::min(want, 3.6f * std::sqrt(2.0f * kTrafficBrake * std::max(toLight - 1.0f, 0.0f)));
    if (want <= 0.5f) {
        in.throttle = 0.0f;
        in.brake = speed > 0.5f ? 1.0f : 0.0f;
        return;
    }
    if (speed < want - 1.0f) {
        in.throttle = std::clamp((want - speed) / 8.0f, 0.2f, 1.0f);
        in.brake = 0.0f;
    } else if (speed > want + 4.0f) {
        in.throttle = 0.0f;
        in.brake = std::clamp((speed - want) / 15.0f, 0.1f, 0.8f);
    } else {
        in.throttle = 0.0f;
        in.brake = 0.0f;
    }
}

}  // namespace tools
