/*
 * Runs a junction's six-phase cycle and applies it to lamps, cars and a count of red lights run.
 * Cycle advances phase_ in fixed ticks, while update holds or frees cars and tracks the player
 * each frame. The two sides meet in phase_ and busWants_: the phase length is worked out again at
 * every tick, so a bus that turns up during a green changes the green already running. approachOf
 * and aspectFor turn a position and heading into a street and its colour, for cars and player
 * alike.
 */
#include "traffic/TrafficLight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/PathMover.h"
#include "engine/scene/Describe.h"

namespace game {
namespace {

// A car this far past the line when the light stops its way is caught still
// before the crossing; one further on is let through.
constexpr float kCatchDepth = 2.5f;
// The cycle looks at the bus this often; every phase lasts a whole number of these.
constexpr double kTick = 0.25;
// Travel within about 25 degrees of a street's line keeps to that street; a
// vehicle turning more than that is in the junction already.
constexpr float kStraight = 0.9f;

bool northSouth(LightPhase p) {
    return p == LightPhase::NorthSouthGo || p == LightPhase::NorthSouthAmber;
}

}  // namespace

// In the two Clear phases neither axis matches, so both ways get Red. A perfectly diagonal travel
// counts as along z.
Aspect TrafficLight::aspectFor(const engine::Vec3& travel) const {
    const bool alongZ = std::abs(travel.z) >= std::abs(travel.x);
    const bool mine = alongZ ? northSouth(phase_)
                             : (phase_ == LightPhase::EastWestGo || phase_ == LightPhase::EastWestAmber);
    if (!mine) return Aspect::Red;
    return phase_ == LightPhase::NorthSouthGo || phase_ == LightPhase::EastWestGo ? Aspect::Green
                                                                                  : Aspect::Amber;
}

// With the centre at the origin, a vehicle at x 3, z -20 heading along +z gets axis (0, 1) and
// toCentre (-3, 20). Its across is -3, inside the 7 metre width, and its ahead is 20. Past the
// centre, ahead turns negative.
std::optional<TrafficLight::Approach> TrafficLight::approachOf(const engine::Vec3& position,
                                                               const engine::Vec3& heading) const {
    glm::vec2 h(heading.x, heading.z);
    const float len = glm::length(h);
    // A heading that is almost vertical has no direction on the ground, and dividing by its length
    // would give a meaningless axis.
    if (len < 1e-4f) return std::nullopt;
    h /= len;
    const glm::vec2 axis = std::abs(h.y) >= std::abs(h.x) ? glm::vec2(0.0f, h.y < 0.0f ? -1.0f : 1.0f)
                                                          : glm::vec2(h.x < 0.0f ? -1.0f : 1.0f, 0.0f);
    if (glm::dot(h, axis) < kStraight) return std::nullopt;
    const engine::Vec3 c = object().position();
    const glm::vec2 toCentre(c.x - position.x, c.z - position.z);
    const float across = toCentre.x * axis.y - toCentre.y * axis.x;
    if (std::abs(across) > approachWidth) return std::nullopt;
    return Approach{{axis.x, 0.0f, axis.y}, glm::dot(toCentre, axis)};
}

// Each enable restarts the cycle from firstPhase, clamped so that a bad scene value still names a
// phase. The old player distance is dropped, or a jump since the last enable could count as
// running a red.
void TrafficLight::onEnable() {
    phase_ = static_cast<LightPhase>(std::clamp(firstPhase, 0, kLightPhases - 1));
    ticks_ = 0;
    playerAhead_.reset();
    busWants_ = Way::None;
    showLamps();
    start(Cycle());
}

// A light switched off holds nobody.
void TrafficLight::onDisable() {
    releaseAll();
}

void TrafficLight::update() {
    if (!carsFound_) findCars();
    holdCars();
    watchPlayer();
}

// With the defaults a green lasts 9 seconds, 21 when the bus comes along the same street and 3
// when it comes along the other. If that crossing bus appears 5 seconds in, the green ends at the
// next tick, as 5 is already past 3. Amber and clear times ignore the bus.
double TrafficLight::phaseSeconds() const {
    switch (phase_) {
        case LightPhase::NorthSouthGo:
        case LightPhase::EastWestGo: {
            const Way mine = phase_ == LightPhase::NorthSouthGo ? Way::NorthSouth : Way::EastWest;
            if (busWants_ == Way::None) return greenSeconds;
            if (busWants_ == mine) return greenSeconds + extendSeconds;
            // The min keeps a minGreenSeconds set above greenSeconds from lengthening the green.
            return std::min(greenSeconds, minGreenSeconds);
        }
        case LightPhase::NorthSouthAmber:
        case LightPhase::EastWestAmber:
            return amberSeconds;
        case LightPhase::NorthSouthClear:
        case LightPhase::EastWestClear:
            break;
    }
    return clearSeconds;
}

engine::Sequence TrafficLight::Cycle() {
    for (;;) {
        co_await engine::wait(kTick);
        ++ticks_;
        // Amber at 2.5 seconds ends on tick 10, since 10 * 0.25 is no longer below 2.5. The small
        // margin lets a boundary tick count despite rounding.
        if (static_cast<double>(ticks_) * kTick + 1e-9 < phaseSeconds()) continue;
        ticks_ = 0;
        phase_ = static_cast<LightPhase>((static_cast<int>(phase_) + 1) % kLightPhases);
        showLamps();
    }
}

void TrafficLight::showLamps() {
    for (const auto& head : signals) {
        if (!head) continue;
        // A head faces the traffic it serves, so that traffic travels against the head's forward
        // direction.
        const Aspect a = aspectFor(-head->object().forward());
        head->lamps.red = a == Aspect::Red;
        head->lamps.amber = a == Aspect::Amber;
        head->lamps.green = a == Aspect::Green;
    }
}

// Once, when the light first looks: the traffic of the scene does not change while it plays.
void TrafficLight::findCars() {
    carsFound_ = true;
    for (const auto& o : object().scene().objects()) {
        auto* zone = o->getComponent<NewTraffic>();
        engine::SceneObject* root = zone ? o->parent() : nullptr;
        const auto* mover = root ? root->getComponent<engine::PathMover>() : nullptr;
        // holdForLight throws when the zone's parent has no PathMover, so such zones are left out.
        if (mover) cars_.push_back({root, zone, mover});
    }
}

void TrafficLight::holdCars() {
    for (const Car& car : cars_) {
        // The default frees a car that went inactive, turned off its approach or passed the line,
        // so no hold outlives its reason.
        bool hold = false;
        if (car.root->activeInHierarchy()) {
            const auto at = approachOf(car.root->position(), car.root->forward());
            // The half metre keeps a car that stopped slightly over the line: with stopLine 13.5,
            // cars from 13 metres out can be held. Amber holds them as red does.
            if (at && at->ahead >= stopLine - 0.5f && aspectFor(at->travel) != Aspect::Green) {
                const float behind = at->ahead - stopLine;
                // Held already, it stays held; a newcomer is stopped at the line, or
                // further back when it already stands in the queue.
                const bool standing = car.mover->speed <= 0.0f;
                // A moving car 20 metres out is 6.5 behind the line and rolls on until it is 2.5
                // behind. One already standing 30 metres out is 16.5 behind and is held where it
                // is.
                hold =
                    behind <= queueLength && (car.zone->heldForLight() || behind <= kCatchDepth || standing);
            }
        }
        car.zone->holdForLight(hold);
    }
}

void TrafficLight::watchPlayer() {
    const engine::SceneObject* player = object().scene().findWithTag("Player");
    const auto at = player ? approachOf(player->position(), player->forward()) : std::nullopt;
    busWants_ = Way::None;
    if (!at) {
        playerAhead_.reset();
        return;
    }
    // With the defaults the bus is heard from 93.5 down to 8 metres before the centre, and its
    // request lapses once it is inside the junction.
    if (at->ahead >= boxEdge && at->ahead <= stopLine + busReach)
        busWants_ = std::abs(at->travel.z) > 0.5f ? Way::NorthSouth : Way::EastWest;
    // Counts the one frame in which the distance drops through boxEdge, say from 8.3 to 7.9, so
    // waiting inside the junction adds nothing. Entering on amber is not counted.
    if (playerAhead_ && *playerAhead_ >= boxEdge && at->ahead < boxEdge &&
        aspectFor(at->travel) == Aspect::Red)
        ++redLightsRun;
    playerAhead_ = at->ahead;
}

void TrafficLight::releaseAll() {
    for (const Car& car : cars_) car.zone->holdForLight(false);
}

void TrafficLight::describe(engine::ClassBuilder<TrafficLight>& c) {
    c.field("greenSeconds", &TrafficLight::greenSeconds)
        .field("amberSeconds", &TrafficLight::amberSeconds)
        .field("clearSeconds", &TrafficLight::clearSeconds)
        .field("firstPhase", &TrafficLight::firstPhase)
        .field("stopLine", &TrafficLight::stopLine)
        .field("boxEdge", &TrafficLight::boxEdge)
        .field("queueLength", &TrafficLight::queueLength)
        .field("approachWidth", &TrafficLight::approachWidth)
        .field("minGreenSeconds", &TrafficLight::minGreenSeconds)
        .field("extendSeconds", &TrafficLight::extendSeconds)
        .field("busReach", &TrafficLight::busReach)
        .field("signals", &TrafficLight::signals);
    c.sequence("Cycle", &TrafficLight::Cycle);
}
REGISTER_CLASS(TrafficLight)

}  // namespace game
