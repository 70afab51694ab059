/*
 * Works out each frame which lamps are lit on the player's vehicle and the traffic cars, and
 * writes them to their model renderers. update is the entry: it calls find when another scene has
 * started, joins rain and dusk into one automatic state, then handles the player and after that
 * the traffic. turnAhead makes an indicator from a line of points and a pose, and blinkLit makes
 * lit or dark from the time since that indicator last changed. The cached object pointers belong
 * to one scene, so find must run before they are used.
 */
#include "game/VehicleLamps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/Vehicle.h"
#include "engine/services/Input.h"
#include "freedrive/rainmanage.h"

namespace game {
namespace {

glm::vec2 flat(const glm::vec3& v) {
    return {v.x, v.z};
}

// Negative when b points to the right of a, with x right and z forward: ahead (0, 1) and right (1,
// 0) give -1.
float cross(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.y - a.y * b.x;
}

engine::Lamps indicatorLamps(Indicator way, bool lit) {
    engine::Lamps l;
    l.indicatorLeft = lit && way == Indicator::Left;
    l.indicatorRight = lit && way == Indicator::Right;
    return l;
}

}  // namespace

Indicator turnAhead(const std::vector<glm::vec3>& line, const glm::vec3& position, const glm::vec3& forward,
                    float reach, float minDegrees) {
    // Fewer than three points hold no bend; the empty line of a car without a path also ends here,
    // before anything is indexed.
    if (line.size() < 3) return Indicator::Off;
    const glm::vec2 at = flat(position);
    // The nearest segment is the one being driven.
    std::size_t nearest = 0;
    float best = 1e30f;
    float along = 0.0f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a = flat(line[i]), d = flat(line[i + 1]) - a;
        const float len2 = glm::dot(d, d);
        // The clamp keeps the foot on the segment, and a segment of no length uses its start
        // instead of dividing by zero.
        const float t = len2 > 0.0f ? std::clamp(glm::dot(at - a, d) / len2, 0.0f, 1.0f) : 0.0f;
        const float dist = glm::length(at - (a + t * d));
        // Strictly nearer, so the earlier of two equally near segments wins, as where a loop's
        // line repeats its first points.
        if (dist < best) {
            best = dist;
            nearest = i;
            along = t;
        }
    }
    const glm::vec2 segment = flat(line[nearest + 1]) - flat(line[nearest]);
    const bool backwards = glm::dot(segment, flat(forward)) < 0.0f;
    // Walk the points ahead in the way of travel, adding up how far the line turns.
    std::vector<glm::vec2> ahead;
    if (!backwards) {
        ahead.push_back(flat(line[nearest]) + along * segment);
        for (std::size_t i = nearest + 1; i < line.size(); ++i) ahead.push_back(flat(line[i]));
    } else {
        ahead.push_back(flat(line[nearest]) + along * segment);
        // Counts down to 0: with nearest at 2, points 2, 1 and 0 follow the foot.
        for (std::size_t i = nearest + 1; i-- > 0;) ahead.push_back(flat(line[i]));
    }
    float left = reach;
    // Radians; positive turns to the right (x right, z forward seen from above).
    float turned = 0.0f;
    // Starting from the vehicle's own forward makes its angle to the line part of the turn.
    glm::vec2 heading = flat(forward);
    for (std::size_t i = 0; i + 1 < ahead.size() && left > 0.0f; ++i) {
        const glm::vec2 d = ahead[i + 1] - ahead[i];
        const float len = glm::length(d);
        if (len < 1e-3f) continue;
        // The minus makes right positive. Signed angles add up, so 40 degrees right and then 40
        // left come to 0 and signal nothing.
        if (glm::length(heading) > 1e-6f) turned += std::atan2(-cross(heading, d), glm::dot(heading, d));
        heading = d;
        // Taken off after the turn is counted: with a reach of 35, a corner 34 metres ahead counts
        // in full and one 36 metres ahead is not looked at.
        left -= len;
    }
    const float degrees = glm::degrees(turned);
    if (degrees > minDegrees) return Indicator::Right;
    if (degrees < -minDegrees) return Indicator::Left;
    return Indicator::Off;
}

bool isDusk(const engine::Scene& scene) {
    const engine::Material* sky = scene.skybox;
    if (!sky) return false;
    const float luminance = 0.2126f * sky->color.r + 0.7152f * sky->color.g + 0.0722f * sky->color.b;
    return luminance < kDuskSky;
}

bool blinkLit(double seconds) {
    return std::fmod(std::max(seconds, 0.0), 2.0 * kBlinkHalfSeconds) < kBlinkHalfSeconds;
}

void VehicleLamps::find(const engine::World& world) {
    scene_ = world.scenesStarted();
    traffic_.clear();
    rain_.clear();
    playerObject_ = nullptr;
    playerModels_.clear();
    // A new scene drops the player's own choice, and the head lamps follow light and weather
    // again.
    byHand_.reset();
    for (const auto& o : world.scene().objects()) {
        if (o->getComponent<rainmanage>()) rain_.push_back(o.get());
        const auto* mover = o->getComponent<engine::PathMover>();
        if (!mover || o->tag() != "Traffic") continue;
        Car car;
        car.object = o.get();
        car.mover = mover;
        car.models = o->getComponentsInChildren<engine::ModelRenderer>(true);
        if (!car.models.empty()) traffic_.push_back(std::move(car));
    }
}

void VehicleLamps::update(const engine::World& world, const engine::InputFrame& input,
                          const DrivingSounds& sounds, bool routeSignals, double seconds) {
    clock_ += std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    if (!world.hasScene()) {
        // Forgetting the scene makes the next one go through find before the old pointers can be
        // used.
        scene_ = 0;
        return;
    }
    if (world.scenesStarted() != scene_) find(world);
    const engine::Scene& scene = world.scene();

    bool raining = false;
    for (const engine::SceneObject* r : rain_) raining = raining || r->activeInHierarchy();
    automatic_ = raining || isDusk(scene);

    // The player's vehicle can change within a scene (the garage's choice).
    const engine::SceneObject* player = nullptr;
    if (const engine::SceneObject* p = scene.findWithTag("Player"); p && p->getComponent<engine::Vehicle>())
        player = p;
    if (player != playerObject_) {
        playerObject_ = player;
        playerModels_ = player ? player->getComponentsInChildren<engine::ModelRenderer>(true)
                               : std::vector<engine::ModelRenderer*>{};
    }
    // The first press flips what the automatic state shows; from then on the player's choice wins,
    // even when dusk or rain changes.
    if (input.wasPressed(engine::Action::Lights)) byHand_ = !(byHand_ ? *byHand_ : automatic_);
    const bool head = byHand_ ? *byHand_ : automatic_;

    player_ = indicatorLamps(sounds.indicator(), sounds.indicatorLit());
    // The route signals only while the player's own indicator is off.
    if (routeSignals && sounds.indicator() == Indicator::Off && player) {
        const Indicator way = turnAhead(route_.read(scene).line, player->position(), player->forward());
        if (way != routeShowing_) {
            routeShowing_ = way;
            routeSince_ = clock_;
        }
        player_ = indicatorLamps(way, blinkLit(clock_ - routeSince_));
    } else {
        // Cleared so that the next route turn counts as a change and its blink starts lit.
        routeShowing_ = Indicator::Off;
    }
    player_.head = head;
    for (engine::ModelRenderer* m : playerModels_) m->lamps = player_;

    for (Car& car : traffic_) {
        // A car is given its path as the level starts; editor paths stand
        // still, so their points are read once.
        if (car.mover->path.get() != car.path) {
            car.path = car.mover->path.get();
            car.line = car.path ? car.path->waypoints() : std::vector<glm::vec3>{};
            // Round a loop the line runs on into its start.
            if (car.mover->loopMode == engine::LoopMode::Loop && car.line.size() > 2)
                for (std::size_t i = 0; i < 3 && i < car.line.size(); ++i) car.line.push_back(car.line[i]);
        }
        // An inactive or standing car keeps its last indicator, so one that stops before a
        // junction goes on signalling.
        const Indicator way = car.object->activeInHierarchy() && car.mover->speed > 0.0f
                                  ? turnAhead(car.line, car.object->position(), car.object->forward())
                                  : car.showing;
        if (way != car.showing) {
            car.showing = way;
            car.since = clock_;
        }
        engine::Lamps lamps = indicatorLamps(car.showing, blinkLit(clock_ - car.since));
        lamps.head = automatic_;
        for (engine::ModelRenderer* m : car.models) m->lamps = lamps;
    }
}

}  // namespace game
