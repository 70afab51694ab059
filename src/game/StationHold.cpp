/*
 * Works out from the bus's body and its passengers which phase of a station stop is under way. A
 * kinematic body means the bus is held; the frame in which a hold starts fixes the kind of station
 * and who was showing, and later frames compare the passengers with that. When the hold ends, a Go
 * cue runs for a set time. observe() has to run each frame to catch both changes, and it keeps its
 * state between calls.
 */
#include "game/StationHold.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "flow/Timer.h"
#include "passengers/PassengersController.h"

namespace game {
namespace {

bool contains(const std::vector<int>& slots, int slot) {
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

}  // namespace

float outside(const Footprint& f, const glm::vec3& at) {
    const glm::vec2 d(at.x - f.floor.x, at.z - f.floor.z);
    const glm::vec2 across(f.across.x, f.across.z), along(f.along.x, f.along.z);
    // A stop with no volume is only its point.
    if (glm::length(across) < 1e-6f || glm::length(along) < 1e-6f) return glm::length(d);
    // Both axes have a length here, so normalizing them cannot divide by zero. A negative result
    // means within the edge on that axis and is raised to 0 below.
    const float sideways = std::abs(glm::dot(d, glm::normalize(across))) - f.halfWidth;
    const float lengthways = std::abs(glm::dot(d, glm::normalize(along))) - f.halfLength;
    return glm::length(glm::vec2(std::max(0.0f, sideways), std::max(0.0f, lengthways)));
}

void StationHoldTracker::find(const engine::World& world) {
    const std::uint64_t number = world.scenesStarted();
    if (number != scene_) {
        scene_ = number;
        controllers_.clear();
        controller_ = nullptr;
        for (const auto& o : world.scene().objects())
            if (const auto* c = o->getComponent<PassengersController>()) controllers_.push_back(c);
    }
    // The first active controller in scene order is the bus in play.
    const PassengersController* shown = nullptr;
    for (const PassengersController* c : controllers_)
        if (c->object().activeInHierarchy()) {
            shown = c;
            break;
        }
    // While the bus stays the same the hold carries on; a change of bus drops the hold and any cue
    // still running.
    if (shown == controller_) return;
    controller_ = shown;
    body_ = shown ? shown->object().getComponent<engine::Rigidbody>() : nullptr;
    holding_ = false;
    kind_ = HoldPhase::None;
    goUntil_ = 0.0;
}

// Needs controller_ to be set. Slots out of range and empty slots count as not shown.
bool StationHoldTracker::shown(int slot) const {
    const engine::Array<engine::Ref<engine::SceneObject>>& passengers = controller_->passengers;
    if (slot < 0 || slot >= passengers.size()) return false;
    const engine::SceneObject* p = passengers[slot].get();
    return p && p->activeInHierarchy();
}

std::vector<int> StationHoldTracker::shownPassengers() const {
    std::vector<int> slots;
    for (int i = 0; i < controller_->passengers.size(); ++i)
        if (shown(i)) slots.push_back(i);
    return slots;
}

// Picks the nearest served pick-up or drop-off within kStationReach; at equal distances the
// earlier one on the route wins. None means the hold belongs to no station, and then it gets
// neither a phase nor a Go cue.
HoldPhase StationHoldTracker::stationKind(const engine::SceneObject& bus, const engine::World& world) {
    const Route& route = route_.read(world.scene());
    float nearest = std::numeric_limits<float>::max();
    HoldPhase kind = HoldPhase::None;
    for (const Stop& stop : route.stops) {
        if (!stop.served || (stop.kind != StopKind::PickUp && stop.kind != StopKind::DropOff)) continue;
        const float d = outside(stop.footprint, bus.position());
        if (d > kStationReach || d >= nearest) continue;
        nearest = d;
        kind = stop.kind == StopKind::PickUp ? HoldPhase::Boarding : HoldPhase::Alighting;
    }
    return kind;
}

const StationHold& StationHoldTracker::observe(const engine::World& world) {
    hold_ = {};
    if (!world.hasScene()) {
        // Clearing the number makes find() gather the controllers again for the next scene.
        scene_ = 0;
        controllers_.clear();
        controller_ = nullptr;
        return hold_;
    }
    find(world);
    if (!controller_ || !body_) return hold_;
    hold_.held = body_->isKinematic();
    const bool over = Timer::GameOverChecker != 0 ||
                      (controller_->failPanel && controller_->failPanel->activeInHierarchy());
    if (over) {
        // The level's end holds the bus for good; its own panels say why.
        holding_ = false;
        kind_ = HoldPhase::None;
        goUntil_ = 0.0;
        return hold_;
    }

    if (hold_.held) {
        // Done once per hold, because waiting_ has to show the passengers as they were before
        // anyone moved.
        if (!holding_) {
            holding_ = true;
            kind_ = stationKind(controller_->object(), world);
            waiting_ = shownPassengers();
            leaving_.clear();
        }
        // A new hold cuts short a Go cue still running from the last one.
        goUntil_ = 0.0;
        // With nobody waiting, any_of is false and the phase is DoorsClosing at once.
        if (kind_ == HoldPhase::Boarding) {
            // A boarding passenger leaves the scene as the seat takes them.
            const bool boarding =
                std::any_of(waiting_.begin(), waiting_.end(), [&](int s) { return shown(s); });
            hold_.phase = boarding ? HoldPhase::Boarding : HoldPhase::DoorsClosing;
        } else if (kind_ == HoldPhase::Alighting) {
            // Whoever appears after the hold began is stepping out. With slots 0 and 1 waiting,
            // slot 4 showing up joins leaving_ and stays there when hidden, so the phase turns to
            // DoorsClosing once all in the list are gone, and back to Alighting if another
            // appears.
            for (const int s : shownPassengers())
                if (!contains(waiting_, s) && !contains(leaving_, s)) leaving_.push_back(s);
            // Until the first one steps out the doors are still opening.
            const bool alighting = leaving_.empty() || std::any_of(leaving_.begin(), leaving_.end(),
                                                                   [&](int s) { return shown(s); });
            hold_.phase = alighting ? HoldPhase::Alighting : HoldPhase::DoorsClosing;
        }
        return hold_;
    }

    // True only in the first free frame after a station hold, as holding_ is cleared right after;
    // the end time is therefore set once and goSecondsLeft runs down to it.
    if (holding_ && kind_ != HoldPhase::None) goUntil_ = world.time() + kGoCueSeconds;
    holding_ = false;
    kind_ = HoldPhase::None;
    if (world.time() < goUntil_) {
        hold_.phase = HoldPhase::Go;
        hold_.goSecondsLeft = goUntil_ - world.time();
    }
    return hold_;
}

}  // namespace game
