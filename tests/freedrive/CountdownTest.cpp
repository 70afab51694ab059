/*
 * Tests the free-drive ways of losing a run: a countdown that runs out and a zone that fails the
 * player on entry. Two small fixtures build a world, wire the behaviour's references, start the
 * scene and take one step, so each test begins with the behaviour already running. Time is then
 * moved by frames or seconds, and the tests read texts, panels, time scale and listener volume. A
 * final test confirms that two further behaviours leave the scene as it was.
 */
#include <gtest/gtest.h>

#include <limits>

#include "freedrive/Coundowntimer.h"
#include "freedrive/FreeDriveWorld.h"
#include "freedrive/faila.h"
#include "freedrive/faila2.h"
#include "freedrive/levelfail.h"

using engine::BoxCollider;
using engine::SceneObject;
using fd::TestWorld;

namespace {

// A started countdown with its panel and two texts. The world is declared first because the
// members after it are created in it, and members are initialised in order of declaration.
struct Countdown {
    TestWorld tw;
    SceneObject& over = fd::makeInactive(tw, "TimeOver");
    engine::Text& minutes = fd::makeText(tw, "Minutes");
    engine::Text& seconds = fd::makeText(tw, "Seconds");
    game::Coundowntimer& timer = tw.add<game::Coundowntimer>(tw.make("Countdown"));

    explicit Countdown(int total, float scale = 1.0f) {
        // The fields are filled before the start, since the countdown's first step already looks
        // at totaltime.
        timer.totaltime = total;
        timer.over = &over;
        timer.minustes = &minutes;
        timer.seconds = &seconds;
        tw.world().setTimeScale(scale);
        tw.start();
        tw.step();  // the scene starts: the countdown's first step
    }
    std::string shown() const { return minutes.text + ":" + seconds.text; }
};

}  // namespace

// Pads to two digits after any minus sign and never cuts longer numbers: 5 gives "05", -9 gives
// "-09" and 100 stays "100". The smallest int is included because its positive counterpart does
// not fit in an int, so a plain negation would overflow.
TEST(Countdown, TwoDigitFormat) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "00"},      {5, "05"},
        {29, "29"},     {59, "59"},
        {100, "100"},   {-1, "-01"},
        {-9, "-09"},    {-59, "-59"},
        {-120, "-120"}, {std::numeric_limits<int>::min(), "-2147483648"},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(game::Coundowntimer::twoDigits(v), want) << v;
}

// Each game second lowers the total by one and then writes it, so 90 is never displayed and the
// first text is 01:29. Time runs out at -1, not at 0, which is why the loss comes at 91 seconds.
// Division truncates toward zero, so -1 is shown as minute 0 and second -1, "00:-01".
TEST(Countdown, NinetySecondsDownToTimeOut) {
    Countdown c(90);
    struct Row {
        double at;  // game seconds since the scene started
        std::string shown;
        bool over;
    };
    const std::vector<Row> rows = {
        {0.0, "--:--", false},   // the texts keep what the scene authored for a second
        {0.99, "--:--", false},  //
        {1.0, "01:29", false},   {2.0, "01:28", false},  {30.0, "01:00", false}, {31.0, "00:59", false},
        {89.0, "00:01", false},  {90.0, "00:00", false},  // a whole second at zero first
        {90.99, "00:00", false}, {91.0, "00:-01", true},
    };
    double at = 0.0;
    for (const Row& r : rows) {
        // Rows hold absolute times while advance takes a duration, so the step is the difference
        // from the previous row.
        c.tw.advance(r.at - at);
        at = r.at;
        EXPECT_EQ(c.shown(), r.shown) << r.at;
        EXPECT_EQ(c.over.activeSelf(), r.over) << r.at;
        EXPECT_FLOAT_EQ(c.tw.world().timeScale(), r.over ? 0.0f : 1.0f) << r.at;
        EXPECT_FLOAT_EQ(c.tw.world().listenerVolume(), r.over ? 0.0f : 1.0f) << r.at;
    }
    EXPECT_EQ(c.timer.totaltime, -1);

    // Frozen: the counter waits with the game.
    c.tw.advance(30.0);
    EXPECT_EQ(c.shown(), "00:-01");

    // Time restored without a reload: it counts on, and the run is not lost again.
    c.tw.world().setTimeScale(1.0f);
    c.tw.world().setListenerVolume(1.0f);
    c.over.setActive(false);
    // The count goes on from -1: after 60 more seconds it is -61, shown as "-01:-01". The loss
    // belongs to the value -1 alone, so lower values leave panel, time scale and volume untouched.
    const std::vector<Row> after = {
        {1.0, "00:-02", false}, {60.0, "-01:-01", false}, {61.0, "-01:-02", false}};
    at = 0.0;
    for (const Row& r : after) {
        c.tw.advance(r.at - at);
        at = r.at;
        EXPECT_EQ(c.shown(), r.shown) << "restored + " << r.at;
        EXPECT_FALSE(c.over.activeSelf()) << r.at;
        EXPECT_FLOAT_EQ(c.tw.world().timeScale(), 1.0f) << r.at;
        EXPECT_FLOAT_EQ(c.tw.world().listenerVolume(), 1.0f) << r.at;
    }
}

// The test for -1 comes before the first wait and before any text is written, so the run is lost
// in the first step and the texts keep their dashes. Once time is restored, the next second brings
// the total to -2 and the first text.
TEST(Countdown, MinusOneTimesOutAsTheSceneStartsBeforeAnyText) {
    Countdown c(-1);
    EXPECT_TRUE(c.over.activeSelf());
    EXPECT_FLOAT_EQ(c.tw.world().timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(c.tw.world().listenerVolume(), 0.0f);
    c.tw.advance(5.0);
    EXPECT_EQ(c.shown(), "--:--");
    c.tw.world().setTimeScale(1.0f);
    c.tw.advance(1.0);
    EXPECT_EQ(c.shown(), "00:-02");
}

TEST(Countdown, RunsInGameTime) {
    struct Case {
        float scale;
        double realSeconds;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {0.3f, 1.0, "--:--"},        {0.3f, 1.0 / 0.3 - 0.02, "--:--"}, {0.3f, 1.0 / 0.3, "01:29"},
        {0.3f, 10.0 / 0.3, "01:20"}, {0.001f, 60.0, "--:--"},           {0.0f, 120.0, "--:--"},
    };
    for (const Case& c : cases) {
        Countdown cd(90, c.scale);
        cd.tw.advance(c.realSeconds);
        EXPECT_EQ(cd.shown(), c.shown) << c.scale << " for " << c.realSeconds << " s";
    }
}

// Deactivating the object ends the sequence instead of pausing it: no sequence is left and the
// text stays at 88 seconds.
TEST(Countdown, EndsWithItsObject) {
    Countdown c(90);
    c.tw.advance(2.0);
    c.timer.object().setActive(false);
    c.tw.advance(5.0);
    EXPECT_EQ(c.shown(), "01:28");
    EXPECT_EQ(c.timer.runningSequences(), 0);
}

namespace {

// A failure zone and a vehicle in a started scene. The zone is declared before the behaviour
// because the behaviour is added to the zone's object.
struct FailZone {
    TestWorld tw;
    SceneObject& panel = fd::makeInactive(tw, "LevelFailed");
    SceneObject& loading = fd::makeInactive(tw, "Loading");
    BoxCollider& zone = fd::makeZone(tw, "Cliff");
    game::levelfail& fail = tw.add<game::levelfail>(zone.object());
    BoxCollider& player = fd::makeBody(tw, "Jeep", "Player");
    FailZone() {
        fail.levelFail = &panel;
        fail.loading = &loading;
        tw.start();
        tw.step();
    }
};

}  // namespace

// The entry sets the time scale to 1 before the wait begins, so the panel comes after 120 frames
// of 1/60 s whatever the scale was. Had 0.001 stayed in force, two game seconds would take 2000
// real ones.
TEST(FailureZone, RestoresFullSpeedSilencesAndShowsThePanelTwoSecondsLater) {
    for (float scale : {1.0f, 0.3f, 0.001f}) {
        FailZone f;
        f.tw.world().setTimeScale(scale);
        f.tw.step();
        fd::enter(f.zone, f.player);
        EXPECT_FLOAT_EQ(f.tw.world().timeScale(), 1.0f) << scale;
        EXPECT_FLOAT_EQ(f.tw.world().listenerVolume(), 0.0f) << scale;
        EXPECT_TRUE(f.loading.activeSelf()) << scale;
        EXPECT_FALSE(f.panel.activeSelf()) << scale;
        f.tw.step(119);
        EXPECT_TRUE(f.loading.activeSelf()) << scale;
        EXPECT_FALSE(f.panel.activeSelf()) << scale;
        f.tw.step();
        EXPECT_FALSE(f.loading.activeSelf()) << scale;
        EXPECT_TRUE(f.panel.activeSelf()) << scale;
        EXPECT_FLOAT_EQ(f.tw.world().timeScale(), 1.0f) << scale << ": the game runs on behind the panel";
        EXPECT_TRUE(f.zone.object().activeSelf()) << scale;
    }
}

// Each entry has its own two-second delay. The first, begun at frame 0, ends at frame 120 and
// hides the overlay although the second still runs until frame 180.
TEST(FailureZone, EveryEntryStartsAnotherDelay) {
    FailZone f;
    fd::enter(f.zone, f.player);
    f.tw.step(60);
    fd::enter(f.zone, f.player);
    EXPECT_EQ(f.fail.runningSequences(), 2);
    f.tw.step(60);
    EXPECT_TRUE(f.panel.activeSelf());
    EXPECT_FALSE(f.loading.activeSelf()) << "the first delay takes down the shared overlay";
    EXPECT_EQ(f.fail.runningSequences(), 1);
    f.tw.step(60);
    EXPECT_EQ(f.fail.runningSequences(), 0);
    EXPECT_TRUE(f.panel.activeSelf());
}

TEST(NoOpBehaviours, FailaAndFaila2ChangeNothing) {
    TestWorld tw;
    SceneObject& o = tw.make("Decor");
    o.setPosition({1.0f, 2.0f, 3.0f});
    tw.make("Child", &o);
    tw.add<game::faila>(o);
    tw.add<game::faila2>(o);
    BoxCollider& box = tw.add<BoxCollider>(o);
    box.isTrigger = true;
    BoxCollider& player = fd::makeBody(tw, "Jeep", "Player");
    tw.start();
    // Taken after the start and before the first step, so the comparison covers updates as well as
    // the trigger entry.
    const fd::Snapshot before = fd::snapshot(tw);
    tw.step(120);
    fd::enter(box, player);
    tw.step(120);
    EXPECT_EQ(fd::snapshot(tw), before);
    // The snapshot does not hold positions, so this one is checked by itself.
    EXPECT_EQ(o.position(), engine::Vec3(1.0f, 2.0f, 3.0f));
}
