// What the driving sounds play, frame by frame, for the cues the game gives
// them: heard through a recording output, with every clip in the store.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "game/DrivingSounds.h"
#include "support/Fakes.h"

namespace {

using game::DrivingSounds;
using game::Gearbox;
using game::Indicator;
using game::SoundCues;
using game::Surroundings;
using Recorder = testing_support::SoundRecorder;

// Every test steps in this one unit, so a second of sound is sixty updates and each duration below
// can be read as a count of frames.
constexpr double kFrame = 1.0 / 60.0;

// The plain starting point: a bus in the city, in play, neither held nor braking nor rained on.
// Each test changes just the fields it is about. The top speed of 80 km/h matters to the gearbox
// tests, which sweep up to it and expect top gear there.
SoundCues driving(float kmh = 0.0f, float pedal = 0.0f) {
    SoundCues c;
    c.driving = true;
    c.bus = true;
    c.speedKmh = kmh;
    c.topSpeedKmh = 80.0f;
    c.pedal = pedal;
    c.surroundings = Surroundings::City;
    return c;
}

// Clips, output and the sounds under test, new for each test. Tests either drive `sounds` through
// run() or make a DrivingSounds of their own on the same output; in both cases they read the
// result back from the recorder and not from the object that was updated.
class DrivingSoundsTest : public ::testing::Test {
  protected:
    DrivingSoundsTest() {
        // The clips are stored under the same constants the tests later ask the recorder for, so a
        // name can't differ between the two.
        for (const char* name :
             {DrivingSounds::kBusEngine, DrivingSounds::kCarEngine, DrivingSounds::kSqueal,
              DrivingSounds::kAirBrake, DrivingSounds::kDoorOpen, DrivingSounds::kDoorClose,
              DrivingSounds::kTick, DrivingSounds::kTock, DrivingSounds::kCity, DrivingSounds::kBirds,
              DrivingSounds::kMeadow, DrivingSounds::kRain, DrivingSounds::kHorn})
            assets.addClip(name).file = std::string("sounds/") + name + ".wav";
    }
    void run(const SoundCues& cues, double seconds) {
        // The same cues go in on every frame, so a button press must not be left set here: the
        // indicator would switch on and off again frame after frame. Presses go in through a
        // single update() instead. The 1e-9 absorbs the rounding of the summed steps: 0.1 s is six
        // frames and run(cues, kFrame) exactly one, where a sum a hair too small would add
        // another.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) sounds.update(cues, kFrame);
    }
    // The level of the loop playing `clip`; 0 when it is silent.
    float level(const char* clip) const {
        const Recorder::Voice* v = out.loopPlaying(clip);
        return v ? v->volume : 0.0f;
    }
    void stopAtStation();
    // 0 stands for no loop at all, so a check that expects a pitch near 1 or above another pitch
    // also fails when the clip is silent.
    float pitch(const char* clip) const {
        const Recorder::Voice* v = out.loopPlaying(clip);
        return v ? v->pitch : 0.0f;
    }

    engine::Assets assets;
    Recorder out;
    // Declared last because it is built on the other two and has to go before them: members are
    // destroyed in reverse order, and its destructor still stops its loops in `out`.
    DrivingSounds sounds{out, assets};
};

// ---- the engine -------------------------------------------------------------------

TEST(Gearbox, IdlesStandingOrHeldWhateverThePedal) {
    // The last case is the telling one: the wheels read 30 km/h with the pedal down, yet the hold
    // alone must bring the engine to idle in first gear.
    struct Case {
        const char* what;
        float kmh, pedal;
        bool held;
    } cases[] = {
        {"standing, foot off", 0.0f, 0.0f, false},
        {"held at a station, foot down", 0.0f, 1.0f, true},
        {"held at a station while the wheel speed still reads 30", 30.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        // A new gearbox for each case, so that no gear or engine speed carries over from the one
        // before.
        Gearbox g(Gearbox::kDiesel);
        SoundCues cues = driving(c.kmh, c.pedal);
        cues.held = c.held;
        for (int i = 0; i < 120; ++i) g.update(cues, kFrame);
        EXPECT_NEAR(g.rpm(), Gearbox::kDiesel.idleRpm, 1.0f) << c.what;
        EXPECT_EQ(g.gear(), 1) << c.what;
    }
}

// Speeding up steadily, the engine climbs through each gear, drops at every
// change up, never leaves idle to redline, and ends in top gear near top speed.
TEST(Gearbox, ClimbsThroughTheGearsAndDropsAtEachChange) {
    // The pedal moves the speed at which the gears change, so the climb is checked with a light
    // foot and with the pedal right down.
    for (const float pedal : {0.3f, 1.0f}) {
        Gearbox g(Gearbox::kDiesel);
        int changes = 0, lastGear = 1;
        float before = 0.0f;
        for (int kmh = 0; kmh <= 80; ++kmh) {
            SoundCues cues = driving(static_cast<float>(kmh), pedal);
            // Half a second at each whole km/h lets the engine speed settle, so the comparisons
            // below are between settled values and not between moments of a change.
            for (int i = 0; i < 30; ++i) g.update(cues, kFrame);
            ASSERT_GE(g.gear(), lastGear) << kmh << " km/h";
            if (g.gear() > lastGear) {
                ++changes;
                // `before` is the settled engine speed one km/h earlier, in the lower gear. The
                // drop has to outweigh the small rise that the extra km/h brings.
                EXPECT_LT(g.rpm(), before)
                    << "the change up to gear " << g.gear() << " at " << kmh << " km/h";
            } else if (kmh > 10) {
                // Within a gear the engine speed may not fall; the one rpm of slack is for
                // settling. Steps up to 10 km/h are left out of this check, though the idle and
                // redline limits below hold for them too.
                EXPECT_GE(g.rpm(), before - 1.0f) << kmh << " km/h in gear " << g.gear();
            }
            EXPECT_GE(g.rpm(), Gearbox::kDiesel.idleRpm - 1.0f);
            EXPECT_LE(g.rpm(), Gearbox::kDiesel.redlineRpm + 1.0f);
            lastGear = g.gear();
            before = g.rpm();
        }
        // At most one change is counted for each km/h, so a gearbox that skipped a gear would come
        // out short here even if it ended in the top gear.
        EXPECT_EQ(changes, Gearbox::kDiesel.gears - 1) << "pedal " << pedal;
        EXPECT_GT(g.revs(), 0.8f) << "pedal " << pedal;
    }
}

// A lighter foot changes up sooner, so the engine turns slower at the same speed.
TEST(Gearbox, AGentleFootChangesUpEarlier) {
    // Both get the same speeds for the same time and differ only in the pedal, so a difference in
    // gear or engine speed at 15 km/h comes from the foot alone.
    Gearbox gentle(Gearbox::kDiesel), hard(Gearbox::kDiesel);
    for (int kmh = 0; kmh <= 15; ++kmh)
        for (int i = 0; i < 30; ++i) {
            gentle.update(driving(static_cast<float>(kmh), 0.2f), kFrame);
            hard.update(driving(static_cast<float>(kmh), 1.0f), kFrame);
        }
    EXPECT_GT(gentle.gear(), hard.gear());
    EXPECT_LT(gentle.rpm(), hard.rpm());
}

TEST_F(DrivingSoundsTest, TheEngineIdlesAtThePitchItWasRecordedAt) {
    run(driving(0.0f, 0.0f), 1.0);
    EXPECT_NEAR(pitch(DrivingSounds::kBusEngine), 1.0f, 0.01f);
    // Kept as the measure for the second half: with the pedal fully down but the bus held, the
    // level must stay within 0.01 of this, so the pedal adds no load while held.
    const float idle = level(DrivingSounds::kBusEngine);
    EXPECT_GT(idle, 0.0f);
    // Held at a station with the pedal down, it still only idles.
    SoundCues held = driving(0.0f, 1.0f);
    held.held = true;
    held.stationStop = true;
    run(held, 1.0);
    EXPECT_NEAR(pitch(DrivingSounds::kBusEngine), 1.0f, 0.01f);
    EXPECT_NEAR(level(DrivingSounds::kBusEngine), idle, 0.01f);
}

// Through the first gear the note and its loudness rise with the engine speed;
// at the change up both fall back with it.
TEST_F(DrivingSoundsTest, TheEngineNoteAndLoudnessFollowTheEngineSpeed) {
    struct Heard {
        float rpm, pitch, level;
        int gear;
    };
    // One entry for every 2 km/h from 0 to 40, twenty-one in all, taken from one running object so
    // that the gear carries on from step to step.
    std::vector<Heard> heard;
    for (int kmh = 0; kmh <= 40; kmh += 2) {
        run(driving(static_cast<float>(kmh), 0.6f), 0.5);
        heard.push_back({sounds.gearbox().rpm(), pitch(DrivingSounds::kBusEngine),
                         level(DrivingSounds::kBusEngine), sounds.gearbox().gear()});
    }
    bool sawDrop = false;
    for (std::size_t i = 1; i < heard.size(); ++i) {
        const Heard &a = heard[i - 1], &b = heard[i];
        // Steps that move the engine speed by 5 rpm or less either way are not compared, since
        // pitch and level then hardly differ. A step from 900 to 903 rpm is passed over; one from
        // 900 to 960 must raise both.
        if (b.rpm > a.rpm + 5.0f) {
            EXPECT_GT(b.pitch, a.pitch) << "step " << i;
            EXPECT_GT(b.level, a.level) << "step " << i;
        } else if (b.rpm < a.rpm - 5.0f) {
            sawDrop = true;
            // At a rising speed, only a change up may make the engine slow down.
            EXPECT_GT(b.gear, a.gear);
            EXPECT_LT(b.pitch, a.pitch) << "step " << i;
            EXPECT_LT(b.level, a.level) << "step " << i;
        }
    }
    // Without this the test would pass on an engine that never changed gear, because the branch
    // for a drop would simply not run.
    EXPECT_TRUE(sawDrop) << "no change of gear up to 40 km/h";
    EXPECT_GT(heard.back().pitch, 1.2f);
}

TEST_F(DrivingSoundsTest, TheEngineIsLouderUnderLoadAtTheSameRevs) {
    run(driving(30.0f, 0.0f), 1.0);
    const float coasting = level(DrivingSounds::kBusEngine);
    const int gear = sounds.gearbox().gear();
    run(driving(30.0f, 0.4f), 1.0);
    // A heavier foot delays the change up, so the new pedal could in principle move the gear. The
    // speed is the same, so an equal gear means equal revs, and what is left of the difference in
    // level is the load.
    ASSERT_EQ(sounds.gearbox().gear(), gear) << "the test wants the same gear";
    EXPECT_GT(level(DrivingSounds::kBusEngine), coasting);
}

TEST_F(DrivingSoundsTest, ABusHasTheDieselACarThePetrolEngine) {
    run(driving(), 0.5);
    EXPECT_TRUE(out.loopPlaying(DrivingSounds::kBusEngine));
    EXPECT_FALSE(out.loopPlaying(DrivingSounds::kCarEngine));
    // The same object is handed a car after a bus: half a second must be enough for the diesel to
    // be gone, not just for the other engine to join it.
    SoundCues car = driving();
    car.bus = false;
    run(car, 0.5);
    EXPECT_FALSE(out.loopPlaying(DrivingSounds::kBusEngine));
    EXPECT_TRUE(out.loopPlaying(DrivingSounds::kCarEngine));
}

// ---- tyres ------------------------------------------------------------------------

TEST_F(DrivingSoundsTest, TheTyresSquealOnHardBrakingOrSlidingAndNotInNormalDriving) {
    // Each case sets its fields on top of a bus standing still, so a speed has to be given where
    // one matters. The times count too: full braking at 60 for 0.15 s is nine frames and still
    // silent, while 0.5 s of the same is a squeal.
    struct Case {
        const char* what;
        std::function<void(SoundCues&)> set;
        double seconds;
        bool squeal;
    } cases[] = {
        {"cruising at 60", [](SoundCues& c) { c.speedKmh = 60.0f, c.pedal = 0.5f; }, 2.0, false},
        {"gentle braking at 60", [](SoundCues& c) { c.speedKmh = 60.0f, c.brake = 0.5f; }, 2.0, false},
        {"a stab of the brake at 60", [](SoundCues& c) { c.speedKmh = 60.0f, c.brake = 1.0f; }, 0.15, false},
        {"stamping on the brake at 60", [](SoundCues& c) { c.speedKmh = 60.0f, c.brake = 1.0f; }, 0.5, true},
        {"stamping on the brake at walking pace", [](SoundCues& c) { c.speedKmh = 8.0f, c.brake = 1.0f; },
         2.0, false},
        {"the handbrake at 40", [](SoundCues& c) { c.speedKmh = 40.0f, c.handbrake = true; }, 0.3, true},
        {"the handbrake at a standstill", [](SoundCues& c) { c.handbrake = true; }, 1.0, false},
        {"a corner taken normally",
         [](SoundCues& c) { c.speedKmh = 40.0f, c.slideMs = 1.0f, c.steer = 0.6f; }, 2.0, false},
        {"sliding sideways", [](SoundCues& c) { c.speedKmh = 40.0f, c.slideMs = 5.0f; }, 0.3, true},
        {"sliding in the air off a ramp",
         [](SoundCues& c) { c.speedKmh = 40.0f, c.slideMs = 5.0f, c.onGround = false; }, 1.0, false},
        {"held while the brake is down",
         [](SoundCues& c) { c.speedKmh = 40.0f, c.brake = 1.0f, c.held = true; }, 1.0, false},
    };
    for (const Case& c : cases) {
        // Made anew on the shared output for each case. Its destructor stops its loops at the end
        // of the turn, so a squeal from one case can't be taken for the next one's; the fixture's
        // own `sounds` is not updated here and adds nothing.
        DrivingSounds fresh(out, assets);
        SoundCues cues = driving();
        c.set(cues);
        for (double t = 0.0; t < c.seconds - 1e-9; t += kFrame) fresh.update(cues, kFrame);
        EXPECT_EQ(level(DrivingSounds::kSqueal) > 0.05f, c.squeal) << c.what;
    }
}

TEST_F(DrivingSoundsTest, TheSquealDiesAwayOnceTheTyresGripAgain) {
    SoundCues sliding = driving(50.0f);
    sliding.slideMs = 6.0f;
    run(sliding, 0.5);
    ASSERT_GT(level(DrivingSounds::kSqueal), 0.3f);
    // driving() returns fresh cues, so the slide is back to its default here. Six frames later the
    // squeal must still be there, and after another second its loop must have ended altogether
    // rather than play on at no volume.
    run(driving(45.0f, 0.3f), 0.1);
    EXPECT_GT(level(DrivingSounds::kSqueal), 0.0f) << "faded, not cut";
    run(driving(45.0f, 0.3f), 1.0);
    EXPECT_FALSE(out.loopPlaying(DrivingSounds::kSqueal));
}

// ---- stations ---------------------------------------------------------------------

// A stop as the station sequences make one: the bus held, the doors opened,
// passengers, the doors shut, the bus let go.
void DrivingSoundsTest::stopAtStation() {
    // The approach is part of the stop: the bus has to be seen unheld first, because the sounds
    // answer to the change into a hold and not to the hold itself.
    SoundCues c = driving(20.0f, 0.0f);
    c.brake = 0.5f;
    run(c, 2.0);
    c = driving();
    c.held = c.stationStop = true;
    // Held with the doors still shut for half a second, which puts the brakes clearly ahead of the
    // doors in the recorded order.
    run(c, 0.5);
    c.doorsOpen = true;
    // Nine hundred frames with nothing changing: a hiss or a door sound started again on any of
    // them would spoil the counts of one.
    run(c, 15.0);
    c.doorsOpen = false;
    run(c, 1.0);
    // Letting go is what makes the next call a new stop. Without it the second stop would follow
    // on from a hold that never ended.
    c.held = c.stationStop = false;
    c.pedal = 0.6f;
    run(c, 5.0);
}

TEST_F(DrivingSoundsTest, EachStationStopHissesOnceAndEachDoorMovementIsHeardOnce) {
    stopAtStation();
    EXPECT_EQ(out.started(DrivingSounds::kAirBrake), 1);
    EXPECT_EQ(out.started(DrivingSounds::kDoorOpen), 1);
    EXPECT_EQ(out.started(DrivingSounds::kDoorClose), 1);
    stopAtStation();
    EXPECT_EQ(out.started(DrivingSounds::kAirBrake), 2);
    EXPECT_EQ(out.started(DrivingSounds::kDoorOpen), 2);
    EXPECT_EQ(out.started(DrivingSounds::kDoorClose), 2);
    // In order: the brakes as it stops, then the doors.
    std::vector<std::string> station;
    // The engine and the city are in the list of starts as well, so only the three station sounds
    // are picked out, in the order they began.
    for (const std::string& c : out.voiceStarts)
        if (c == DrivingSounds::kAirBrake || c == DrivingSounds::kDoorOpen || c == DrivingSounds::kDoorClose)
            station.push_back(c);
    EXPECT_EQ(station, (std::vector<std::string>{"airbrake", "dooropen", "doorclose", "airbrake", "dooropen",
                                                 "doorclose"}));
}

TEST_F(DrivingSoundsTest, AHoldThatIsNoStationStopAndACarsHoldMakeNoHiss) {
    SoundCues failed = driving();
    failed.held = true;  // a failed level holds the bus for good
    // A second of free driving first gives the hold a beginning, so the silence that follows is
    // down to the missing station stop.
    run(driving(30.0f), 1.0);
    run(failed, 2.0);
    SoundCues finish = driving();
    finish.bus = false;
    run(driving(30.0f), 1.0);
    finish.held = finish.stationStop = true;
    run(finish, 2.0);
    EXPECT_EQ(out.started(DrivingSounds::kAirBrake), 0);
}

TEST_F(DrivingSoundsTest, ABusThatComesIntoPlayAlreadyStoppedMakesNoHiss) {
    SoundCues c = driving();
    // The very first update already has the hold and the open doors. Nothing came before it that
    // could have changed, so neither sound is due.
    c.held = c.stationStop = c.doorsOpen = true;
    run(c, 1.0);
    EXPECT_EQ(out.started(DrivingSounds::kAirBrake), 0);
    EXPECT_EQ(out.started(DrivingSounds::kDoorOpen), 0);
}

// ---- the indicator ----------------------------------------------------------------

TEST_F(DrivingSoundsTest, TheIndicatorTicksWhileOnAndStopsWhenSwitchedOff) {
    SoundCues press = driving(30.0f, 0.3f);
    press.indicatorLeft = true;
    // The press lasts one update; the run that follows uses cues without it, which leaves the
    // indicator on.
    sounds.update(press, kFrame);
    EXPECT_EQ(sounds.indicator(), Indicator::Left);
    EXPECT_TRUE(sounds.indicatorLit());
    EXPECT_EQ(out.started(DrivingSounds::kTick), 1) << "the lamp lights at once";
    run(driving(30.0f, 0.3f), 3.0);
    // About eighty blinks a minute: four in three seconds, a click on and off.
    EXPECT_GE(out.started(DrivingSounds::kTick), 4);
    // At eighty a minute a blink takes 0.75 s, so the ticks fall at 0, 0.75, 1.5 and 2.25 s, with
    // a fifth at 3 s if the last frame reaches it. The tick of the first update is included.
    EXPECT_LE(out.started(DrivingSounds::kTick), 5);
    EXPECT_GE(out.started(DrivingSounds::kTock), 3);
    EXPECT_LE(out.started(DrivingSounds::kTock), 5);
    sounds.update(press, kFrame);  // pressed again: off
    EXPECT_EQ(sounds.indicator(), Indicator::Off);
    const int ticks = out.started(DrivingSounds::kTick);
    run(driving(30.0f, 0.3f), 3.0);
    EXPECT_EQ(out.started(DrivingSounds::kTick), ticks);
}

TEST_F(DrivingSoundsTest, TheIndicatorCancelsItselfAfterTheTurnAndSwitchesSides) {
    SoundCues c = driving(20.0f, 0.3f);
    c.indicatorRight = true;
    sounds.update(c, kFrame);
    // Cleared before the run, which would otherwise press the button again on each frame.
    c.indicatorRight = false;
    c.steer = -0.7f;  // the wheel the other way does not cancel it
    run(c, 0.5);
    c.steer = 0.0f;
    run(c, 0.5);
    EXPECT_EQ(sounds.indicator(), Indicator::Right);
    c.steer = 0.8f;  // the turn it showed
    run(c, 1.0);
    EXPECT_EQ(sounds.indicator(), Indicator::Right) << "not while the wheel is still over";
    // Not quite straight on purpose: a wheel nearly back in the middle has to count as the end of
    // the turn.
    c.steer = 0.05f;
    run(c, 0.2);
    EXPECT_EQ(sounds.indicator(), Indicator::Off);
    c.indicatorRight = true;
    sounds.update(c, kFrame);
    c.indicatorRight = false;
    // The left button while the right side is on goes straight over to the left; it takes no press
    // in between to switch off.
    c.indicatorLeft = true;
    sounds.update(c, kFrame);
    EXPECT_EQ(sounds.indicator(), Indicator::Left);
}

// ---- the world around -------------------------------------------------------------

TEST_F(DrivingSoundsTest, TheAmbienceMatchesTheLevelSet) {
    struct Case {
        Surroundings around;
        const char* clip;
    } cases[] = {{Surroundings::City, DrivingSounds::kCity},
                 {Surroundings::Country, DrivingSounds::kBirds},
                 {Surroundings::Open, DrivingSounds::kMeadow},
                 {Surroundings::None, nullptr}};
    const char* all[] = {DrivingSounds::kCity, DrivingSounds::kBirds, DrivingSounds::kMeadow};
    for (const Case& c : cases) {
        SoundCues cues = driving(30.0f, 0.3f);
        cues.surroundings = c.around;
        run(cues, 3.0);
        // All three clips are checked each time, so the wrong ones must be silent too. `c.clip` is
        // tested first because a std::string can't be made from the null of the None case.
        for (const char* clip : all)
            EXPECT_EQ(out.loopPlaying(clip) != nullptr, c.clip && std::string(c.clip) == clip)
                << clip << " in set " << static_cast<int>(c.around);
        // Between levels: nothing is driven and every loop goes.
        run(SoundCues{}, kFrame);
        // One single frame has passed, so the loops must stop at once and not fade. The recorder
        // still lists voices that have stopped, hence the look at `playing`.
        for (const auto& [address, v] : out.voices) EXPECT_FALSE(v.playing && v.loop) << v.clip;
    }
}

TEST_F(DrivingSoundsTest, RainIsHeardOnlyWhileItRains) {
    SoundCues dry = driving(30.0f, 0.3f);
    dry.surroundings = Surroundings::Open;
    SoundCues wet = dry;
    wet.raining = true;
    run(dry, 3.0);
    EXPECT_FALSE(out.loopPlaying(DrivingSounds::kRain));
    // The level in the dry, to which the birds must return within 0.01 once the rain is over.
    const float birds = level(DrivingSounds::kMeadow);
    run(wet, 3.0);
    EXPECT_GT(level(DrivingSounds::kRain), 0.3f);
    EXPECT_LT(level(DrivingSounds::kMeadow), birds) << "the birds keep quiet in the rain";
    run(dry, 3.0);
    EXPECT_FALSE(out.loopPlaying(DrivingSounds::kRain));
    EXPECT_NEAR(level(DrivingSounds::kMeadow), birds, 0.01f);
}

// ---- the mix ----------------------------------------------------------------------

TEST_F(DrivingSoundsTest, AVoiceDucksTheRestAndTheyComeBackAfter) {
    SoundCues c = driving(30.0f, 0.4f);
    c.raining = true;
    run(c, 3.0);
    const char* loops[] = {DrivingSounds::kBusEngine, DrivingSounds::kCity, DrivingSounds::kRain};
    // Taken after three seconds, when the fades at the start are over. Levels caught during a fade
    // would make both the ducked limit and the return to the old level meaningless.
    std::vector<float> before;
    for (const char* l : loops) before.push_back(level(l));
    c.speaking = true;
    run(c, 0.3);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_GT(level(loops[i]), 0.0f) << loops[i] << " ducked, not stopped";
        EXPECT_LE(level(loops[i]), before[i] * DrivingSounds::kDucked + 1e-3f) << loops[i];
    }
    c.speaking = false;
    run(c, 2.0);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(level(loops[i]), before[i], 1e-3f) << loops[i];
}

TEST_F(DrivingSoundsTest, AMissingClipStaysSilentAndTheRestPlays) {
    engine::Assets few;
    few.addClip(DrivingSounds::kCity).file = "sounds/city.wav";
    Recorder quiet;
    DrivingSounds partial(quiet, few);
    for (int i = 0; i < 120; ++i) partial.update(driving(30.0f, 0.3f), kFrame);
    EXPECT_TRUE(quiet.loopPlaying(DrivingSounds::kCity));
    // The exact list says two things: nothing was started for the engine that has no clip, and the
    // city was started once and not again on each of the 120 frames.
    EXPECT_EQ(quiet.voiceStarts, std::vector<std::string>{"city"});
}

TEST_F(DrivingSoundsTest, GoingAwayStopsEveryLoop) {
    {
        // The inner block is the test: its closing brace destroys `gone` while `out` lives on to
        // be looked at.
        DrivingSounds gone(out, assets);
        SoundCues c = driving(30.0f, 0.3f);
        c.raining = true;
        for (int i = 0; i < 120; ++i) gone.update(c, kFrame);
        int loops = 0;
        for (const auto& [address, v] : out.voices) loops += v.playing && v.loop;
        // Shows that there was something to stop, since the check after the block would also pass
        // with nothing playing.
        ASSERT_EQ(loops, 3);  // engine, city, rain
    }
    for (const auto& [address, v] : out.voices) EXPECT_FALSE(v.playing && v.loop) << v.clip;
}

}  // namespace

// The player's horn sounds as long as it is held, loud through a voice that
// ducks the rest, a car's higher than the bus's, and stops soon after it is let go.
TEST_F(DrivingSoundsTest, TheHornSoundsWhileHeld) {
    SoundCues c = driving(20.0f, 0.3f);
    run(c, 0.5);
    // An exact comparison is fine here, as level() returns a plain 0 when no loop is found.
    EXPECT_EQ(level(DrivingSounds::kHorn), 0.0f);
    c.horn = true;
    run(c, 0.1);
    EXPECT_NEAR(level(DrivingSounds::kHorn), 0.7f, 1e-3);
    const float busPitch = pitch(DrivingSounds::kHorn);
    c.speaking = true;
    run(c, 1.0);
    EXPECT_NEAR(level(DrivingSounds::kHorn), 0.7f, 1e-3) << "ducked under a voice";
    // Shows that the voice did duck the engine, so the horn's unchanged 0.7 is an exception and
    // not a sign that nothing was ducked.
    EXPECT_LT(level(DrivingSounds::kBusEngine), 0.3f);
    c.speaking = false;
    c.horn = false;
    run(c, 0.2);
    EXPECT_EQ(out.loopPlaying(DrivingSounds::kHorn), nullptr);
    c.bus = false;
    c.horn = true;
    run(c, 0.1);
    EXPECT_GT(pitch(DrivingSounds::kHorn), busPitch);
}
