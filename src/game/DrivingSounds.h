#pragma once

// The sounds of driving that no behaviour plays: the engine note, tyre squeal,
// the air brakes and doors at a station, the indicator, the world around the
// road (city traffic, birds) and rain. What it hears of the game comes in as
// plain cues once a frame, so the mix is decided, and tested, without a scene
// or a sound card.
#include <string>

#include "engine/audio/SoundVoice.h"

namespace engine {
class Assets;
class SoundOutput;
}  // namespace engine

namespace game {

// What lies around the road: the bus levels' two sets and the free drive's open country.
enum class Surroundings { None, City, Country, Open };

struct SoundCues {
    bool driving = false;        // a player's vehicle is in play
    bool bus = false;            // a bus: a diesel, air brakes, doors
    float speedKmh = 0.0f;       // along its heading, negative backwards
    float topSpeedKmh = 100.0f;  // where its gears end
    float pedal = 0.0f;          // the pedal that drives it, 0 to 1
    float brake = 0.0f;          // the pedal that stops it, 0 to 1
    bool handbrake = false;
    float slideMs = 0.0f;        // how fast it moves sideways, m/s
    bool onGround = true;        // a wheel touches the ground
    bool held = false;           // its body is held: it cannot drive
    bool stationStop = false;    // held while it serves a station
    bool doorsOpen = false;      // a door of it is open
    bool indicatorLeft = false;  // pressed in this frame
    bool indicatorRight = false;
    bool horn = false;   // held down in this frame
    float steer = 0.0f;  // -1 left to 1 right
    Surroundings surroundings = Surroundings::None;
    bool raining = false;
    bool speaking = false;  // a station announcement or the clock warning is being heard
};

// Engine speed from road speed and the pedal: no physics of its own, only
// enough for the note to rise through each gear, drop at the change and idle
// when the vehicle stands.
class Gearbox {
  public:
    struct Engine {
        float idleRpm;
        float redlineRpm;
        int gears;
    };
    static constexpr Engine kDiesel{650.0f, 2300.0f, 4};
    static constexpr Engine kPetrol{850.0f, 5600.0f, 5};

    explicit Gearbox(Engine engine) : engine_(engine), rpm_(engine.idleRpm) {}
    void setEngine(Engine engine);
    const Engine& engine() const { return engine_; }

    // The engine speed after `seconds` more of driving as the cues say.
    float update(const SoundCues& cues, double seconds);
    float rpm() const { return rpm_; }
    int gear() const { return gear_; }
    // 0 at idle, 1 at the redline.
    float revs() const;

  private:
    float targetRpm(float speedKmh, float topKmh, float pedal, int gear) const;
    float shiftUpRpm(float pedal) const;

    Engine engine_;
    float rpm_;
    int gear_ = 1;
};

enum class Indicator { Off, Left, Right };
// Indicator relays click about eighty times a minute: lit, then dark, this long each.
inline constexpr double kBlinkHalfSeconds = 0.38;

class DrivingSounds {
  public:
    // The clip names it plays, as assets/sounds/clips.json lists them.
    static constexpr const char* kBusEngine = "engine_bus";
    static constexpr const char* kCarEngine = "engine_car";
    static constexpr const char* kSqueal = "squeal";
    static constexpr const char* kAirBrake = "airbrake";
    static constexpr const char* kDoorOpen = "dooropen";
    static constexpr const char* kDoorClose = "doorclose";
    static constexpr const char* kTick = "tick";
    static constexpr const char* kTock = "tock";
    static constexpr const char* kCity = "city";
    static constexpr const char* kBirds = "birds";
    static constexpr const char* kMeadow = "meadow";
    static constexpr const char* kRain = "rain";
    static constexpr const char* kHorn = "bushorn";

    // How far the rest goes down while a voice speaks.
    static constexpr float kDucked = 0.3f;

    // Clips are looked up by name when first needed: `assets` may still be empty now.
    DrivingSounds(engine::SoundOutput& output, const engine::Assets& assets);
    ~DrivingSounds();
    DrivingSounds(const DrivingSounds&) = delete;
    DrivingSounds& operator=(const DrivingSounds&) = delete;

    // One frame of `seconds` of wall time.
    void update(const SoundCues& cues, double seconds);

    const Gearbox& gearbox() const { return gearbox_; }
    Indicator indicator() const { return indicator_; }
    // The indicator lamp in its blink.
    bool indicatorLit() const { return indicator_ != Indicator::Off && lit_; }
    // 1 when nothing speaks, down to kDucked under a voice.
    float duck() const { return duck_; }

  private:
    // A sound that runs as long as its cause lasts, faded in and out; heard at
    // its level times the duck.
    struct Loop {
        engine::SoundVoice voice;
        std::string clip;  // playing now; empty when silent
        float level = 0.0f;
    };
    void run(Loop& loop, const char* clip, float target, float pitch, float riseSeconds, float fallSeconds,
             double seconds);
    void silence(Loop& loop);
    void once(engine::SoundVoice& voice, const char* clip, float volume);
    void updateIndicator(const SoundCues& cues, double seconds);

    engine::SoundOutput& output_;
    const engine::Assets& assets_;
    Gearbox gearbox_{Gearbox::kDiesel};
    Loop engine_, squeal_, ambience_, rain_, horn_;
    engine::SoundVoice brakes_, doors_, relay_;
    SoundCues last_;
    float duck_ = 1.0f;
    double hardBrakeSeconds_ = 0.0;  // how long the brake has been stamped on at speed
    Indicator indicator_ = Indicator::Off;
    bool turned_ = false;  // the wheel went over the way the indicator shows
    bool lit_ = false;
    double blink_ = 0.0;  // seconds into the lamp's current half-period
};

}  // namespace game
