/*
 * Tests the finish line, a trigger zone whose entry starts a sequence of about five game seconds
 * in slow motion: the vehicle stops, sound goes off, progress is saved and the complete panel
 * appears with time at zero. A templated fixture wires up either of two finish behaviours, and
 * go() starts the scene once a test has made its own additions. Entries are sent by hand and time
 * is moved in whole frames, so each event can be pinned to its exact frame. The level played is a
 * static that each fixture sets again and that is read while the sequence runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/Scene.h"
#include "engine/camera/FollowCamera.h"
#include "engine/render/Renderers.h"
#include "freedrive/FreeDriveWorld.h"
#include "freedrive/finish.h"
#include "freedrive/finish5.h"
#include "freedrive/levelmanagar1.h"
#include "menus/LevelSelection.h"

using engine::BoxCollider;
using engine::SceneObject;
using fd::TestWorld;

namespace {

// At time scale 0.3 a 1/60 s frame is exactly 5 ms of game time.
constexpr double kSlowFrame = 0.005;
// Frames needed for a span of game time at scale 0.3; one game second is 200 frames. The quotient
// is rounded because a floating-point result just under a whole number would lose a frame in the
// cast.
int slowFrames(double gameSeconds) {
    return static_cast<int>(std::llround(gameSeconds / kSlowFrame));
}

// Line is the finish behaviour under test. It sits on the zone's object, and any type with the
// same public fields can be used.
template <class Line>
struct FinishScene {
    TestWorld tw;
    SceneObject& panel = fd::makeInactive(tw, "LevelComplete");
    SceneObject& celebration = fd::makeInactive(tw, "Celebration");
    engine::Text& num = fd::makeText(tw, "Counter");
    engine::AudioSource& celebsong = fd::makeSound(tw, "CelebSong");
    engine::AudioSource& music = fd::makeSound(tw, "Music");
    SceneObject& timer = tw.make("Timer");
    SceneObject& loading = fd::makeInactive(tw, "Loading");
    BoxCollider& zone = fd::makeZone(tw, "FinishLine");
    engine::SpriteRenderer& marker = tw.add<engine::SpriteRenderer>(zone.object());
    Line& line = tw.add<Line>(zone.object());
    BoxCollider& player = fd::makeBody(tw, "Jeep", "Player");
    engine::Rigidbody& body = *player.object().getComponent<engine::Rigidbody>();

    explicit FinishScene(int level = 4) {
        // Static and shared between tests, so it is set for each scene instead of relying on what
        // an earlier test left.
        game::LevelSelection::levelnumber = level;
        line.levelcomplete = &panel;
        line.celebration = &celebration;
        line.num = &num;
        line.value = 6;
        line.Celebsong = &celebsong;
        line.gamePlaySound = &music;
        line.timer = &timer;
        line.loading = &loading;
        // Looping keeps the music from ending by itself, so silence in the timeline means that it
        // was stopped.
        music.loop = true;
    }
    // Kept out of the constructor so that a test can first add objects or stored progress. The
    // vehicle is given a speed so that stopping it has a visible effect.
    void go() {
        tw.start();
        tw.step();
        music.play();
        body.velocity = {0.0f, 0.0f, 12.0f};
    }
    // Tells a missing key from a stored 0, so the timeline can show that nothing is written before
    // its moment.
    std::optional<int> unlock() {
        if (!tw.prefs().hasKey("unlockstatus")) return std::nullopt;
        return tw.prefs().getInt("unlockstatus");
    }
};

template <class Line>
void checkTimeline() {
    // The registered name is put in each message, since the same checks run for more than one
    // class.
    const std::string cls = engine::Registry::instance().find(typeid(Line))->name;
    FinishScene<Line> s(4);
    s.go();
    fd::enter(s.zone, s.player);

    // At once, inside the entry.
    EXPECT_TRUE(s.celebration.activeSelf()) << cls;
    EXPECT_EQ(s.celebsong.timesPlayed(), 1) << cls;
    EXPECT_EQ(s.line.car.get(), &s.player.object()) << cls;
    EXPECT_EQ(s.num.text, "6") << cls;
    EXPECT_FLOAT_EQ(s.tw.world().timeScale(), 0.3f) << cls;
    EXPECT_FALSE(s.marker.enabled()) << cls;
    EXPECT_TRUE(s.zone.object().activeSelf()) << cls << ": the volume stays";
    EXPECT_EQ(s.line.runningSequences(), 1) << cls;

    // The expected state at one moment. Every column is compared in every row, so an effect that
    // comes early or is undone fails too.
    struct Row {
        double t;  // game seconds since the entry
        bool frozen;
        bool silent;
        bool overlay;
        bool timerShown;
        std::optional<int> unlock;
        bool panelShown;
        float scale;
    };
    // Most moments come in pairs, one frame before an event and on it: 0.995 s is frame 199 and
    // 1.0 s is frame 200. The body stops at 1 s, sound and music go off under the overlay at 2 s,
    // the timer is hidden and level 4 saved at 3 s, and the panel replaces the overlay at 5 s.
    const std::vector<Row> timeline = {
        {0.0, false, false, false, true, std::nullopt, false, 0.3f},
        {0.995, false, false, false, true, std::nullopt, false, 0.3f},
        {1.0, true, false, false, true, std::nullopt, false, 0.3f},
        {1.995, true, false, false, true, std::nullopt, false, 0.3f},
        {2.0, true, true, true, true, std::nullopt, false, 0.3f},
        {2.995, true, true, true, true, std::nullopt, false, 0.3f},
        {3.0, true, true, true, false, 4, false, 0.3f},
        {4.995, true, true, true, false, 4, false, 0.3f},
        {5.0, true, true, false, false, 4, true, 0.0f},
    };
    double at = 0.0;
    for (const Row& r : timeline) {
        s.tw.step(slowFrames(r.t - at));
        at = r.t;
        const std::string when = cls + " at " + std::to_string(r.t) + " s";
        EXPECT_EQ(s.body.isKinematic(), r.frozen) << when;
        if (r.frozen) {
            EXPECT_EQ(s.body.velocity, engine::Vec3(0.0f)) << when;
        }
        EXPECT_FLOAT_EQ(s.tw.world().listenerVolume(), r.silent ? 0.0f : 1.0f) << when;
        EXPECT_EQ(s.music.isPlaying(), !r.silent) << when;
        EXPECT_EQ(s.loading.activeSelf(), r.overlay) << when;
        EXPECT_EQ(s.timer.activeSelf(), r.timerShown) << when;
        EXPECT_EQ(s.unlock(), r.unlock) << when;
        EXPECT_EQ(s.panel.activeSelf(), r.panelShown) << when;
        EXPECT_FLOAT_EQ(s.tw.world().timeScale(), r.scale) << when;
    }
    // Five seconds of game time in slow motion are 16.7 s of real time.
    EXPECT_NEAR(double(s.tw.world().realTimeNs()) * 1e-9 - fd::TestWorld::kFrame, 5.0 / 0.3, 1e-6) << cls;
    EXPECT_EQ(s.line.runningSequences(), 0) << cls;
    s.tw.advance(10.0);
    EXPECT_TRUE(s.panel.activeSelf()) << cls << ": the game stands still behind the panel";
    EXPECT_FLOAT_EQ(s.tw.world().timeScale(), 0.0f) << cls;
}

}  // namespace

TEST(FinishLine, TimelineInGameTimeAtSlowMotion) {
    checkTimeline<game::finish>();
    checkTimeline<game::finish5>();
}

// The second entry comes 0.5 game seconds after the first, so it is that far behind when the first
// one ends and sets time to zero.
TEST(FinishLine, SecondEntryRunsASecondSequenceThatDoesNotStopTimeAgainOnceThePanelIsUp) {
    FinishScene<game::finish> s;
    s.go();
    fd::enter(s.zone, s.player);
    s.tw.step(slowFrames(0.5));
    // Scale and text are changed by hand so that the second entry has to set both again to pass
    // the checks.
    s.tw.world().setTimeScale(1.0f);
    s.num.text = "changed";
    fd::enter(s.zone, s.player);
    EXPECT_EQ(s.line.runningSequences(), 2);
    EXPECT_EQ(s.celebsong.timesPlayed(), 2);
    EXPECT_EQ(s.num.text, "6");
    EXPECT_FLOAT_EQ(s.tw.world().timeScale(), 0.3f);

    s.tw.step(slowFrames(4.5));  // the first sequence is done
    EXPECT_TRUE(s.panel.activeSelf());
    EXPECT_FLOAT_EQ(s.tw.world().timeScale(), 0.0f);
    EXPECT_EQ(s.line.runningSequences(), 1) << "the second waits with the stopped game";
    s.tw.advance(5.0);
    EXPECT_EQ(s.line.runningSequences(), 1);

    // A panel button restores time; the second sequence ends without stopping it again.
    s.tw.world().setTimeScale(1.0f);
    // Half a game second of the second sequence is left, which at full scale is 30 frames: 29 are
    // not enough and one more ends it.
    s.tw.step(29);
    EXPECT_EQ(s.line.runningSequences(), 1);
    s.tw.step();
    EXPECT_EQ(s.line.runningSequences(), 0);
    EXPECT_TRUE(s.panel.activeSelf());
    EXPECT_FALSE(s.loading.activeSelf());
    EXPECT_FLOAT_EQ(s.tw.world().timeScale(), 1.0f);
}

// The panel's Next after a double crossing: the late second sequence neither
// strands Next's wait nor saves the number Next has already moved on.
TEST(FinishLine, NextFromThePanelAfterADoubleCrossingStillLeavesAndSavesTheLevelPlayed) {
    FinishScene<game::finish> s(2);
    s.tw.addBuildScene(3, "FreeDrive", [](engine::Scene& sc) { sc.createObject("Fresh"); });
    SceneObject& cam = s.tw.make("Cam");
    s.tw.add<engine::FollowCamera>(cam);
    game::levelmanagar1& m = s.tw.add<game::levelmanagar1>(s.tw.make("Manager"));
    m.followcam = &cam;
    m.Jeeps.push_back(&s.player.object());
    for (int k = 0; k < 3; ++k) {
        m.levels.push_back(&fd::makeInactive(s.tw, "Level" + std::to_string(k)));
        m.levelspos1.push_back(&s.tw.make("Start" + std::to_string(k)));
    }
    s.go();
    fd::enter(s.zone, s.player);
    s.tw.step(slowFrames(2.5));
    // The second sequence starts 2.5 s after the first and is halfway through when the panel
    // appears.
    fd::enter(s.zone, s.player);
    s.tw.step(slowFrames(2.5));
    ASSERT_TRUE(s.panel.activeSelf());
    ASSERT_FLOAT_EQ(s.tw.world().timeScale(), 0.0f);

    m.Next();
    EXPECT_EQ(game::LevelSelection::levelnumber, 3);
    // The second sequence reaches its save 30 frames after time resumes, when levelnumber is
    // already 3, yet 2 must stay stored. It ends after 150 frames, well inside Next's wait of 240,
    // and must not set the time scale to zero there. The 240th frame, run below, loads the new
    // scene.
    s.tw.step(239);
    EXPECT_EQ(s.unlock(), 2);
    EXPECT_FLOAT_EQ(s.tw.world().timeScale(), 1.0f);
    EXPECT_EQ(s.tw.world().scene().name(), "Test");
    s.tw.step();
    EXPECT_EQ(s.tw.world().scene().name(), "FreeDrive");
}

// The larger of the stored and the played level is kept: 5 stored and 2 played stays 5, 2 stored
// and 5 played becomes 5. A missing key gives way to the level played.
TEST(FinishLine, ProgressNeverGoesBackwards) {
    struct Case {
        std::optional<int> stored;
        int level;
        int saved;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 1, 1}, {0, 3, 3}, {2, 5, 5}, {5, 2, 5}, {7, 7, 7}, {12, 1, 12},
    };
    for (const Case& c : cases) {
        FinishScene<game::finish5> s(c.level);
        if (c.stored) s.tw.prefs().setInt("unlockstatus", *c.stored);
        s.go();
        fd::enter(s.zone, s.player);
        // Progress is saved at exactly 3 s, so this is the earliest frame at which the value can
        // be read.
        s.tw.step(slowFrames(3.0));
        EXPECT_EQ(s.tw.prefs().getInt("unlockstatus"), c.saved) << "level " << c.level;
    }
}

// The collider that crosses may sit below the vehicle's body; the body it
// belongs to is the one that stops.
TEST(FinishLine, StopsTheBodyTheEnteringColliderBelongsTo) {
    struct Case {
        int depth;  // 0: the collider is on the body's object
    };
    for (const Case& c : std::vector<Case>{{0}, {1}, {2}}) {
        FinishScene<game::finish> s;
        BoxCollider* entering = &s.player;
        SceneObject* parent = &s.player.object();
        // Builds a chain below the vehicle: with depth 2 the collider that enters is on Part1,
        // under Part0, under the Jeep. The parts get no body of their own.
        for (int d = 0; d < c.depth; ++d) {
            SceneObject& part = s.tw.make("Part" + std::to_string(d), parent);
            part.setTag("Player");
            entering = &s.tw.add<BoxCollider>(part);
            parent = &part;
        }
        s.go();
        fd::enter(s.zone, *entering);
        // car is the object of the entering collider, even when the body that stops belongs to an
        // object above it.
        EXPECT_EQ(s.line.car.get(), &entering->object()) << c.depth;
        s.tw.step(slowFrames(1.0));
        EXPECT_TRUE(s.body.isKinematic()) << c.depth;
    }
}

// Without a body the attempt to stop it logs a warning, twice in a full run, and the sequence
// carries on to the save, the panel and the stopped time.
TEST(FinishLine, AVehicleWithoutAnyBodyStillFinishes) {
    FinishScene<game::finish> s(3);
    SceneObject& ghost = s.tw.make("Ghost");
    ghost.setTag("Player");
    BoxCollider& box = s.tw.add<BoxCollider>(ghost);
    s.go();
    fd::enter(s.zone, box);
    s.tw.step(slowFrames(5.0));
    EXPECT_EQ(s.tw.log().count("warning: finish: 'Ghost' has no physics body to stop"), 2);
    EXPECT_EQ(s.unlock(), 3);
    EXPECT_TRUE(s.panel.activeSelf());
    EXPECT_FLOAT_EQ(s.tw.world().timeScale(), 0.0f);
}
