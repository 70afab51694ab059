/*
 * Steps the gameplay scene frame by frame and logs each change in the clock text, warning sound,
 * time-up signal and panels. A test opens a level with play(), moves on with record() or
 * runUntil(), then compares the log with times worked out from the level's starting value. Times
 * are scaled seconds since the scene's first frame, so a pause adds nothing to them. The signals
 * are static members of Timer and outlive a scene, which is why some tests reset them between
 * cases.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "GameplayFixture.h"
#include "support/Frames.h"

namespace flow_test {
namespace {

using game::Timer;

// Splits whole seconds into minutes and remainder, so 190 gives 3 and 10 and reads "03:10".
std::string clockText(int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// What the clock did, in scaled seconds since the scene started.
struct ClockLog {
    struct Display {
        double at;
        std::string text;
    };
    std::vector<Display> displays;
    std::vector<double> warnings;
    // Holds one entry for each recorded frame that ends with the signal at 1, so a size of one
    // means it was raised and then cleared by the next frame.
    std::vector<double> timeUpSignals;
    // A negative time means the event was not seen; tests compare with 0 to prove that a panel
    // stayed shut.
    double loadPanelAt = -1.0;
    double playPanelHiddenAt = -1.0;
    double gameOverPanelAt = -1.0;
};

class Clock : public GameplayTest {
  protected:
    ClockLog log;

    // Steps frame by frame until `until` seconds after the start, noting every change.
    void record(double until) {
        // The baselines come from the present state, so text and warnings from before the call
        // stay out of the log. The completion test needs this: five warnings have already played
        // when it starts recording.
        std::string shown = g.clockText->text;
        int played = g.warning->timesPlayed();
        // Budget of frames for the remaining time, with two spare. If the time scale drops to 0,
        // the loop condition would hold forever, so running over the budget ends it with a
        // failure.
        const double frames = (until - sinceStart()) / kFrame + 2.0;
        for (int n = 0; sinceStart() < until - 1e-6; ++n) {
            if (n > frames) {
                ADD_FAILURE() << "scaled time stopped at " << sinceStart() << " s";
                return;
            }
            tw.step();
            const double t = sinceStart();
            if (g.clockText->text != shown) {
                shown = g.clockText->text;
                log.displays.push_back({t, shown});
            }
            for (; played < g.warning->timesPlayed(); ++played) log.warnings.push_back(t);
            if (Timer::GameOverChecker == 1) log.timeUpSignals.push_back(t);
            if (log.loadPanelAt < 0 && g.loadpenal->activeSelf()) log.loadPanelAt = t;
            if (log.playPanelHiddenAt < 0 && !g.gameplayPanel->activeSelf()) log.playPanelHiddenAt = t;
            if (log.gameOverPanelAt < 0 && g.gameOverPanel->activeSelf()) log.gameOverPanelAt = t;
        }
    }
};

// Events land on frames; a quarter frame tells a late or early frame from the drift of the clock.
constexpr double kNear = kFrame / 4;

TEST_F(Clock, EveryLevelStartsWithItsOwnTime) {
    const int seconds[] = {190, 200, 250, 250, 250, 250, 310, 340, 340, 370,
                           400, 520, 650, 680, 210, 210, 240, 270, 330, 330};
    const char* shown[] = {"03:10", "03:20", "04:10", "04:10", "04:10", "04:10", "05:10",
                           "05:40", "05:40", "06:10", "06:40", "08:40", "10:50", "11:20",
                           "03:30", "03:30", "04:00", "04:30", "05:30", "05:30"};
    for (int level = 1; level <= 20; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(level);
        EXPECT_EQ(g.timer->TimeCounter, 0) << "0 until the table is read";
        runUntil(0.25 - kFrame);
        EXPECT_EQ(g.clockText->text, kUnsetClock);
        tw.step();
        EXPECT_EQ(g.timer->TimeCounter, seconds[level - 1]);
        EXPECT_EQ(g.clockText->text, shown[level - 1]);
    }
}

TEST_F(Clock, CountsDownWarnsAndRunsOut) {
    for (int level : {1, 20}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const int T = level == 1 ? 190 : 330;
        log = {};
        play(level);
        // The last event, the game over panel, comes at T + 3.25 s plus a frame, so four seconds
        // past T covers the whole ending.
        record(T + 4.0);

        // Both ends are shown, T and 0, which makes T + 1 texts: 191 for level 1. Asserting the
        // size first keeps the indexing below in range.
        ASSERT_EQ(log.displays.size(), static_cast<std::size_t>(T + 1));
        for (int v = T; v >= 0; --v) {
            const auto& d = log.displays[static_cast<std::size_t>(T - v)];
            ASSERT_EQ(d.text, clockText(v));
            ASSERT_NEAR(d.at, 0.25 + (T - v), kNear) << d.text;
        }
        EXPECT_EQ(log.displays.front().text, level == 1 ? "03:10" : "05:30");

        ASSERT_EQ(log.warnings.size(), 10u);
        for (int v = 9; v >= 0; --v)
            EXPECT_NEAR(log.warnings[static_cast<std::size_t>(9 - v)], 0.25 + (T - v), kNear);

        ASSERT_EQ(log.timeUpSignals.size(), 1u) << "raised once and cleared in the next frame";
        // 00:00 stays up for a full second before the signal, so level 1 signals at 191.25 s; the
        // panels react one frame later.
        EXPECT_NEAR(log.timeUpSignals[0], T + 1.25, kNear);
        EXPECT_NEAR(log.loadPanelAt, T + 1.25 + kFrame, kNear);
        EXPECT_NEAR(log.playPanelHiddenAt, log.loadPanelAt, kNear);
        EXPECT_NEAR(log.gameOverPanelAt, log.loadPanelAt + 2.0, kNear);

        EXPECT_EQ(g.clockText->text, "00:00");
        EXPECT_EQ(Timer::GameOverChecker, 0);
        EXPECT_EQ(world().listenerVolume(), 0.0f);
        EXPECT_EQ(world().timeScale(), 1.0f);
        EXPECT_LE(g.timer->TimeCounter, -1);
        EXPECT_FALSE(g.buses[0]->getComponent<engine::Rigidbody>()->isKinematic())
            << "the clock does not hold the bus";
        EXPECT_FALSE(g.failPanel->activeSelf());
    }
}

// As the completion sequence reports it while 00:05 is shown.
TEST_F(Clock, CompletionFreezesTheDisplayAndNeverFails) {
    // The three offsets are the frame that shows 00:05, the middle of that second and the last
    // frame before 00:04 would appear.
    for (double intoSecond : {0.0, 0.5, 1.0 - kFrame}) {
        SCOPED_TRACE("completed " + std::to_string(intoSecond) + " s after 00:05");
        log = {};
        engine::Registry::instance()
            .resetStatics();  // as a new run: the signals of the previous case are gone
        play(1);
        runUntil(0.25 + 185 + intoSecond);
        ASSERT_EQ(g.clockText->text, "00:05");
        Timer::GameOverChecker = 2;
        Timer::stop = true;
        // Without the completion, the game over panel would open shortly after 193.25 s, so 200 s
        // leaves time for a wrong failure to show.
        record(200.0);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.displays.empty()) << log.displays.front().text;
        EXPECT_EQ(g.clockText->text, "00:05");
        EXPECT_TRUE(log.warnings.empty());
        EXPECT_TRUE(log.timeUpSignals.empty());
        EXPECT_LT(log.loadPanelAt, 0.0);
        EXPECT_LT(log.gameOverPanelAt, 0.0);
        EXPECT_LE(g.timer->TimeCounter, -1);
        EXPECT_EQ(g.warning->timesPlayed(), 5) << "00:09 to 00:05";
    }
}

TEST_F(Clock, StopAtTheFirstStepShowsNothing) {
    play(1);
    runUntil(0.1);
    Timer::stop = true;
    record(200.0);
    EXPECT_EQ(g.clockText->text, kUnsetClock);
    EXPECT_EQ(g.timer->TimeCounter, 190) << "the table value is taken before the stop is read";
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_TRUE(log.timeUpSignals.empty());
    EXPECT_LT(log.gameOverPanelAt, 0.0);
}

TEST_F(Clock, StopIsClearedWhenTheSceneStarts) {
    Timer::stop = true;
    play(1);
    EXPECT_FALSE(Timer::stop);
    runUntil(0.25);
    EXPECT_EQ(g.clockText->text, "03:10");
}

TEST_F(Clock, StopAfterTheCountdownBeganChangesNothing) {
    play(1);
    runUntil(0.5);
    // Only stop is set here, without the 2 in GameOverChecker that the completion test also sets,
    // and the countdown goes on: 3.25 s shows 190 - 3 = 187, which is 03:07.
    Timer::stop = true;
    record(3.5);
    ASSERT_FALSE(log.displays.empty());
    EXPECT_EQ(g.clockText->text, "03:07");
}

TEST_F(Clock, LevelZeroShowsNothingAndIgnoresTheSignals) {
    play(0);  // straight from the command line
    record(2.0);
    EXPECT_EQ(g.clockText->text, kUnsetClock);
    EXPECT_EQ(g.timer->TimeCounter, 0);
    Timer::GameOverChecker = 1;
    tw.step(3);
    EXPECT_EQ(Timer::GameOverChecker, 1) << "the per-frame check does nothing";
    EXPECT_FALSE(g.loadpenal->activeSelf());
    Timer::GameOverChecker = 2;
    tw.step(3);
    EXPECT_EQ(g.timer->TimeCounter, 0);
    EXPECT_TRUE(log.warnings.empty());
}

TEST_F(Clock, ALevelWithoutATimeRunsOutAtOnce) {
    // None of these levels is in the table of 1 to 20. They follow the normal timeline with T = 0:
    // text and warning at 0.25 s, signal at 1.25 s, game over panel at 3.25 s plus a frame.
    for (int level : {25, 21, -1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        log = {};
        play(level);
        record(5.0);
        ASSERT_EQ(log.displays.size(), 1u);
        EXPECT_EQ(log.displays[0].text, "00:00");
        EXPECT_NEAR(log.displays[0].at, 0.25, kNear);
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NEAR(log.warnings[0], 0.25, kNear);
        ASSERT_EQ(log.timeUpSignals.size(), 1u);
        EXPECT_NEAR(log.timeUpSignals[0], 1.25, kNear);
        EXPECT_NEAR(log.loadPanelAt, 1.25 + kFrame, kNear);
        EXPECT_NEAR(log.gameOverPanelAt, 3.25 + kFrame, kNear);
    }
}

TEST_F(Clock, PausingFreezesTheClock) {
    play(1);
    runUntil(2.75);  // 03:08 has been shown for half a second
    ASSERT_EQ(g.clockText->text, "03:08");
    g.gpm->Pause();
    const double pausedAt = sinceStart();
    const auto realBefore = world().realTimeNs();
    // runUntil() is no use here, because it reports a failure when scaled time stands still.
    tw.advance(30.0);
    EXPECT_EQ(g.clockText->text, "03:08");
    EXPECT_EQ(g.timer->TimeCounter, 188);
    EXPECT_NEAR(sinceStart(), pausedAt, kNear);
    EXPECT_GE(world().realTimeNs() - realBefore, engine::World::toNs(29.9));
    g.gpm->Resume();
    // Half of the second for 03:08 was used up before the pause, so the next texts are due at
    // 3.25, 4.25 and 5.25 s, three by 6 s.
    record(6.0);
    ASSERT_GE(log.displays.size(), 3u);
    EXPECT_EQ(log.displays[0].text, "03:07");
    EXPECT_NEAR(log.displays[0].at, 3.25, kNear) << "resumes where it stopped";
    EXPECT_EQ(log.displays[2].text, "03:05");
    EXPECT_NEAR(log.displays[2].at, 5.25, kNear);
}

// The frame of each event, and the frame times, at a frame rate of the test's choosing.
struct FrameLog {
    testing_support::FrameTimes times;
    long long start = 0;
    std::vector<std::pair<long long, std::string>> displays;
    std::vector<long long> warnings, timeUpSignals;
    long long loadPanel = -1, gameOverPanel = -1;
};

// Display v at 0.25 + (T - v) s, the warning with each of the last ten, the
// signal at T + 1.25 s, the failure one frame later and its panel 2 s after
// that: each in the first frame whose scaled time reaches it.
TEST_F(Clock, KeepsItsTimelineToTheFrameAtEveryFrameRate) {
    constexpr int kLevel = 1, T = 190;
    for (testing_support::Frames frames : testing_support::everyFrameRate()) {
        SCOPED_TRACE(frames.name());
        engine::Registry::instance().resetStatics();
        play(kLevel);
        FrameLog r;
        r.start = world().frameCount();
        r.times.note(world());
        // Integer nanoseconds keep the frame comparison exact, with no tolerance such as kNear.
        const std::int64_t startNs = world().timeNs();
        std::string shown = g.clockText->text;
        int played = g.warning->timesPlayed();
        while (world().timeNs() - startNs < engine::World::toNs(T + 4.0)) {
            tw.step(1, frames.next());
            r.times.note(world());
            const long long f = world().frameCount();
            if (g.clockText->text != shown) r.displays.emplace_back(f, shown = g.clockText->text);
            for (; played < g.warning->timesPlayed(); ++played) r.warnings.push_back(f);
            if (Timer::GameOverChecker == 1) r.timeUpSignals.push_back(f);
            if (r.loadPanel < 0 && g.loadpenal->activeSelf()) r.loadPanel = f;
            if (r.gameOverPanel < 0 && g.gameOverPanel->activeSelf()) r.gameOverPanel = f;
        }

        auto due = [&](double seconds) {
            return r.times.firstReaching(startNs + engine::World::toNs(seconds), r.start);
        };
        std::vector<std::pair<long long, std::string>> displays;
        std::vector<long long> warnings;
        for (int v = T; v >= 0; --v) {
            displays.emplace_back(due(0.25 + (T - v)), clockText(v));
            if (v <= 9) warnings.push_back(displays.back().first);
        }
        EXPECT_EQ(r.displays, displays);
        EXPECT_EQ(r.warnings, warnings);
        const long long signal = due(T + 1.25);
        EXPECT_EQ(r.timeUpSignals, std::vector<long long>{signal});
        EXPECT_EQ(r.loadPanel, signal + 1);
        // The two seconds count from the time that frame signal + 1 really had, so any overshoot
        // of that frame carries over. If it fell at 191.30 s, the panel would be due in the first
        // frame at or after 193.30 s.
        EXPECT_EQ(r.gameOverPanel,
                  r.times.firstReaching(r.times.at(signal + 1) + engine::World::toNs(2.0), signal + 1));
    }
}

}  // namespace
}  // namespace flow_test
