#include "game/DrivingSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundOutput.h"
#include "engine/scene/Assets.h"

namespace game {
namespace {

float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Above this the top gear is pulling at the redline.
constexpr float kTopGearReach = 1.05f;
// A moment's stab at the brake is no emergency stop: the tyres squeal when it lasts.
constexpr double kHardBrakeSeconds = 0.25;
constexpr float kHardBrakePedal = 0.85f;
constexpr float kSquealFromKmh = 15.0f;
constexpr float kHandbrakeSquealFromKmh = 20.0f;
constexpr float kSlideFromMs = 2.5f;

}  // namespace

void Gearbox::setEngine(Engine engine) {
    if (engine.idleRpm == engine_.idleRpm && engine.redlineRpm == engine_.redlineRpm &&
        engine.gears == engine_.gears)
        return;
    engine_ = engine;
    rpm_ = engine.idleRpm;
    gear_ = 1;
}

float Gearbox::revs() const {
    return clamp01((rpm_ - engine_.idleRpm) / (engine_.redlineRpm - engine_.idleRpm));
}

float Gearbox::shiftUpRpm(float pedal) const {
    // Gentle driving changes up early; a foot down holds each gear longer.
    return engine_.idleRpm + (engine_.redlineRpm - engine_.idleRpm) * (0.45f + 0.45f * pedal);
}

float Gearbox::targetRpm(float speedKmh, float topKmh, float pedal, int gear) const {
    const float gearTop =
        topKmh * kTopGearReach * static_cast<float>(gear) / static_cast<float>(engine_.gears);
    float rpm = engine_.redlineRpm * speedKmh / gearTop;
    // Pulling away the clutch slips: the engine revs before the wheels catch up.
    if (gear == 1)
        rpm = std::max(rpm, engine_.idleRpm + pedal * 0.35f * (engine_.redlineRpm - engine_.idleRpm));
    return std::clamp(rpm, engine_.idleRpm, engine_.redlineRpm);
}

float Gearbox::update(const SoundCues& cues, double seconds) {
    float target = engine_.idleRpm;
    if (!cues.driving || cues.held) {
        gear_ = 1;
    } else {
        const float speed = std::isfinite(cues.speedKmh) ? std::fabs(cues.speedKmh) : 0.0f;
        const float top = std::max(std::isfinite(cues.topSpeedKmh) ? cues.topSpeedKmh : 0.0f, 10.0f);
        const float pedal = clamp01(cues.pedal);
        const float up = shiftUpRpm(pedal);
        // Without the clutch's slip, so that a gear is judged by the road alone.
        auto road = [&](int g) { return targetRpm(speed, top, 0.0f, g); };
        while (gear_ < engine_.gears && road(gear_) >= up) ++gear_;
        // Down only when the lower gear would sit well under the change up, or the two would hunt.
        while (gear_ > 1 && road(gear_ - 1) < 0.8f * up) --gear_;
        target = targetRpm(speed, top, pedal, gear_);
    }
    // A flywheel cannot jump: the note glides to its new speed.
    const double follow = 1.0 - std::exp(-std::max(0.0, seconds) / 0.12);
    rpm_ += static_cast<float>((target - rpm_) * follow);
    return rpm_;
}

DrivingSounds::DrivingSounds(engine::SoundOutput& output, const engine::Assets& assets)
    : output_(output), assets_(assets) {}

DrivingSounds::~DrivingSounds() {
    for (Loop* l : {&engine_, &squeal_, &ambience_, &rain_}) silence(*l);
    for (const engine::SoundVoice* v : {&brakes_, &doors_, &relay_}) output_.stopVoice(*v);
}

void DrivingSounds::silence(Loop& loop) {
    if (!loop.clip.empty()) output_.stopVoice(loop.voice);
    loop.clip.clear();
    loop.level = 0.0f;
}

void DrivingSounds::run(Loop& loop, const char* clip, float target, float pitch, float riseSeconds,
                        float fallSeconds, double seconds) {
    if (clip && !loop.clip.empty() && loop.clip != clip) silence(loop);
    const auto dt = static_cast<float>(seconds);
    if (target > loop.level)
        loop.level = std::min(target, loop.level + dt / riseSeconds);
    else
        loop.level = std::max(target, loop.level - dt / fallSeconds);
    if (loop.level <= 0.0f) {
        silence(loop);
        return;
    }
    loop.voice.volume = loop.level * duck_;
    loop.voice.pitch = pitch;
    if (!loop.clip.empty()) {
        output_.adjustVoice(loop.voice);
        return;
    }
    const engine::AudioClip* c = clip ? assets_.clip(clip) : nullptr;
    if (!c) {
        loop.level = 0.0f;
        return;
    }
    loop.voice.loop = true;
    output_.startVoice(loop.voice, *c);
    loop.clip = clip;
}

void DrivingSounds::once(engine::SoundVoice& voice, const char* clip, float volume) {
    const engine::AudioClip* c = assets_.clip(clip);
    if (!c) return;
    voice.volume = volume;
    output_.startVoice(voice, *c);
}

void DrivingSounds::updateIndicator(const SoundCues& cues, double seconds) {
    auto set = [&](Indicator to) {
        if (to == indicator_) return;
        const bool wasLit = indicatorLit();
        indicator_ = to;
        turned_ = false;
        blink_ = 0.0;
        lit_ = to != Indicator::Off;
        if (lit_)
            once(relay_, kTick, 0.5f);
        else if (wasLit)
            once(relay_, kTock, 0.5f);
    };
    if (cues.indicatorLeft) set(indicator_ == Indicator::Left ? Indicator::Off : Indicator::Left);
    if (cues.indicatorRight) set(indicator_ == Indicator::Right ? Indicator::Off : Indicator::Right);
    if (indicator_ == Indicator::Off) return;
    // A stalk cancels itself once the wheel has gone over its way and come back.
    const float way = indicator_ == Indicator::Left ? -cues.steer : cues.steer;
    if (way > 0.5f) {
        turned_ = true;
    } else if (turned_ && std::fabs(cues.steer) < 0.15f) {
        set(Indicator::Off);
        return;
    }
    blink_ += seconds;
    while (blink_ >= kBlinkHalfSeconds) {
        blink_ -= kBlinkHalfSeconds;
        lit_ = !lit_;
        once(relay_, lit_ ? kTick : kTock, 0.5f);
    }
}

void DrivingSounds::update(const SoundCues& cues, double seconds) {
    const double dt = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 0.25) : 0.0;
    if (!cues.driving) {
        for (Loop* l : {&engine_, &squeal_, &ambience_, &rain_, &horn_}) silence(*l);
        indicator_ = Indicator::Off;
        lit_ = turned_ = false;
        hardBrakeSeconds_ = 0.0;
        duck_ = 1.0f;
        last_ = cues;
        return;
    }
    // A vehicle just come into play has no frame before it to change from.
    const bool fresh = !last_.driving;
    gearbox_.setEngine(cues.bus ? Gearbox::kDiesel : Gearbox::kPetrol);

    // Voices come first: the rest makes room quickly and comes back slowly,
    // whatever fades of their own the loops are in.
    const float duckTo = cues.speaking ? kDucked : 1.0f;
    const auto duckStep = static_cast<float>(dt) * (1.0f - kDucked);
    duck_ = duckTo < duck_ ? std::max(duckTo, duck_ - duckStep / 0.12f)
                           : std::min(duckTo, duck_ + duckStep / 0.8f);

    const float rpm = gearbox_.update(cues, dt);
    const float load = cues.held ? 0.0f : clamp01(cues.pedal);
    const float engineLevel = (cues.bus ? 0.55f : 0.45f) * (0.5f + 0.3f * gearbox_.revs() + 0.2f * load);
    // The loops are recorded at idle. Pitched all the way with the crank a loop
    // sounds thin near the redline, so the note rises a little slower.
    const float enginePitch = std::pow(rpm / gearbox_.engine().idleRpm, 0.7f);
    run(engine_, cues.bus ? kBusEngine : kCarEngine, engineLevel, enginePitch, 0.4f, 0.3f, dt);

    const float speed = std::isfinite(cues.speedKmh) ? std::fabs(cues.speedKmh) : 0.0f;
    const bool gripping = cues.onGround && !cues.held;
    const bool stamping = gripping && cues.brake >= kHardBrakePedal && speed >= kSquealFromKmh;
    hardBrakeSeconds_ = stamping ? hardBrakeSeconds_ + dt : 0.0;
    float skid = 0.0f;
    if (gripping) {
        if (hardBrakeSeconds_ >= kHardBrakeSeconds) skid = std::max(0.4f, std::min(1.0f, speed / 50.0f));
        if (cues.handbrake && speed >= kHandbrakeSquealFromKmh)
            skid = std::max(skid, std::min(1.0f, speed / 40.0f));
        if (cues.slideMs >= kSlideFromMs)
            skid = std::max(skid, std::min(1.0f, 0.3f + (cues.slideMs - kSlideFromMs) / 4.0f));
    }
    run(squeal_, kSqueal, 0.6f * skid, 0.9f + 0.25f * std::min(1.0f, speed / 80.0f), 0.06f, 0.25f, dt);

    const char* around = nullptr;
    switch (cues.surroundings) {
        case Surroundings::City:
            around = kCity;
            break;
        case Surroundings::Country:
            around = kBirds;
            break;
        case Surroundings::Open:
            around = kMeadow;
            break;
        case Surroundings::None:
            break;
    }
    // Birds keep quiet in the rain; traffic does not.
    const float aroundLevel = !around ? 0.0f : (cues.raining && around != kCity ? 0.12f : 0.35f);
    run(ambience_, around, aroundLevel, 1.0f, 1.5f, 1.0f, dt);
    run(rain_, kRain, cues.raining ? 0.5f : 0.0f, 1.0f, 1.5f, 1.5f, dt);

    // The hiss and the doors come with the station's own door sound: kept
    // below full so that together they stay clear of clipping.
    if (!fresh && cues.bus) {
        if (cues.stationStop && !last_.stationStop) once(brakes_, kAirBrake, 0.5f * duck_);
        if (cues.doorsOpen != last_.doorsOpen)
            once(doors_, cues.doorsOpen ? kDoorOpen : kDoorClose, 0.5f * duck_);
    }
    // A horn is a warning: it sounds over a voice, and a car's sounds higher than the bus's.
    run(horn_, kHorn, cues.horn ? 0.7f / duck_ : 0.0f, cues.bus ? 1.0f : 1.35f, 0.02f, 0.08f, dt);
    updateIndicator(cues, dt);
    last_ = cues;
}

}  // namespace game
