/*
 * Gathers what the driving sounds need into a fresh SoundCues each frame. read() first has find()
 * pick out the vehicles, passenger controllers, rain objects and voice sources whenever the scene
 * count changes, then reads only those. The cues centre on the first active vehicle tagged
 * "Player"; without one they all keep their defaults. The run record supplies the mode and level,
 * and the station hold supplies the phase, so both should be up to date for the frame before
 * read() is called.
 */
#include "game/SoundCueReader.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"
#include "engine/services/Input.h"
#include "flow/Timer.h"
#include "freedrive/rainmanage.h"
#include "game/RunRecord.h"
#include "passengers/PassengersController.h"

namespace game {
namespace {

// Bus levels 1 to 10 are the city's, 11 to 20 the off-road set's.
constexpr int kLastCityLevel = 10;

// A door that is not set counts as closed.
bool doorOpen(const engine::Ref<engine::Animator>& door) {
    return door && door->getBool("DoorOpen");
}

}  // namespace

// The level number matters only on a bus level: 10 is still City, 11 is Country. Free drive is
// Open whatever its level.
Surroundings surroundingsOf(const RunRecord& run) {
    switch (run.mode) {
        case RunMode::Bus:
            return run.level <= kLastCityLevel ? Surroundings::City : Surroundings::Country;
        case RunMode::FreeDrive:
            return Surroundings::Open;
        case RunMode::None:
            break;
    }
    return Surroundings::None;
}

// The lists hold plain pointers into the scene, so they are emptied and refilled before anything
// from a new scene is read.
void SoundCueReader::find(const engine::World& world) {
    scene_ = world.scenesStarted();
    vehicles_.clear();
    controllers_.clear();
    rain_.clear();
    voices_.clear();
    for (const auto& o : world.scene().objects()) {
        if (const auto* v = o->getComponent<engine::Vehicle>()) vehicles_.push_back(v);
        if (const auto* c = o->getComponent<PassengersController>()) {
            controllers_.push_back(c);
            if (c->thanxSound) voices_.push_back(c->thanxSound.get());
        }
        if (const auto* t = o->getComponent<Timer>(); t && t->timeEndAudio)
            voices_.push_back(t->timeEndAudio.get());
        if (o->getComponent<rainmanage>()) rain_.push_back(o.get());
    }
}

SoundCues SoundCueReader::read(const engine::World& world, const engine::InputFrame& input,
                               const RunRecord& run, const StationHold& hold) {
    SoundCues cues;
    if (!world.hasScene()) {
        // Forgetting the number makes the next scene look new, so the old pointers are not used
        // again.
        scene_ = 0;
        return cues;
    }
    if (world.scenesStarted() != scene_) find(world);
    const engine::Vehicle* vehicle = nullptr;
    for (const engine::Vehicle* v : vehicles_)
        if (v->object().activeInHierarchy() && v->object().tag() == "Player") {
            vehicle = v;
            break;
        }
    // This also skips rain, voices and surroundings, which are read further down.
    if (!vehicle) return cues;
    const engine::SceneObject& car = vehicle->object();
    cues.driving = true;
    cues.bus = run.mode == RunMode::Bus;
    cues.speedKmh = vehicle->speedKmh();
    cues.topSpeedKmh = vehicle->tuning.maxSpeed;
    // At a standstill the brake pedal selects reverse, and then the throttle stops it.
    const engine::DriveInput& c = vehicle->controls;
    // The two pedals swap roles in reverse, so cues.pedal is the one that drives the vehicle and
    // cues.brake the one that slows it, whichever way it goes.
    cues.pedal = vehicle->reversing() ? c.brake : c.throttle;
    cues.brake = vehicle->reversing() ? c.throttle : c.brake;
    cues.handbrake = c.handbrake;
    cues.steer = c.steer;
    if (const auto* body = car.getComponent<engine::Rigidbody>()) {
        cues.held = body->isKinematic();
        // The part of the velocity along the vehicle's right axis, without its sign: 10 m/s at 30
        // degrees to the heading slides at 5 m/s.
        cues.slideMs = std::fabs(glm::dot(body->velocity, car.right()));
    }
    // One wheel touching is enough. A vehicle with no wheels keeps the default.
    if (!vehicle->wheels().empty()) {
        cues.onGround = false;
        for (const engine::Vehicle::Wheel& w : vehicle->wheels()) cues.onGround = cues.onGround || w.onGround;
    }
    const HoldPhase phase = hold.phase;
    // The Go phase is left out, since the bus is free again by then.
    cues.stationStop =
        phase == HoldPhase::Boarding || phase == HoldPhase::Alighting || phase == HoldPhase::DoorsClosing;
    // Only the controller on the vehicle's own object counts, and either door being open is
    // enough.
    for (const PassengersController* p : controllers_)
        if (&p->object() == &car) cues.doorsOpen = doorOpen(p->doorFront) || doorOpen(p->doorBack);
    // The indicators react to a press, while the horn lasts as long as its action is held.
    cues.indicatorLeft = input.wasPressed(engine::Action::IndicatorLeft);
    cues.indicatorRight = input.wasPressed(engine::Action::IndicatorRight);
    cues.horn = input.holds(engine::Action::Horn);
    cues.surroundings = surroundingsOf(run);
    for (const engine::SceneObject* r : rain_) cues.raining = cues.raining || r->activeInHierarchy();
    for (const engine::AudioSource* v : voices_) cues.speaking = cues.speaking || v->isPlaying();
    return cues;
}

}  // namespace game
