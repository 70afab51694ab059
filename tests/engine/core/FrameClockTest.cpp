/*
 * Checks that frame lengths given in seconds add up to exact nanoseconds and to the right number
 * of physics steps at 60 a second. RunningClock turns each frame into the nanoseconds it moved,
 * and FixedSteps turns those into steps, up to a limit per frame. Expected times are worked out
 * from the frame count alone, so no rounding error can build up in them. The last tests put the
 * same demands on World::frame, with a time scale and with a physics system that records its
 * steps.
 */
#include "engine/core/FrameClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/World.h"

using engine::FixedSteps;
using engine::RunningClock;

namespace {

// n frames of 1/fps s (of `perSecond` ns each), rounded to the nanosecond only once.
std::int64_t exactNs(std::int64_t n, int fps, std::int64_t perSecond = 1'000'000'000) {
    // Adding half the divisor rounds to the nearest: at 60 fps frame 1 ends at 16,666,667 ns and
    // frame 2 at 33,333,333, so single frames differ by a nanosecond while the total stays right.
    return (n * perSecond + fps / 2) / fps;
}

}  // namespace

TEST(RunningClock, SteadyFramesAddUpToTheRoundedTotal) {
    for (int fps : {24, 30, 50, 60, 120, 144, 240}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        RunningClock clock;
        const std::int64_t frames = std::int64_t{fps} * 3600;  // an hour
        // Rounded down, so a frame may move the clock by this or by one nanosecond more.
        const std::int64_t shortFrame = 1'000'000'000 / fps;
        for (std::int64_t n = 1; n <= frames; ++n) {
            const std::int64_t moved = clock.advance(1.0 / fps);
            if (clock.ns() != exactNs(n, fps)) {
                ADD_FAILURE() << "after " << n << " frames: " << clock.ns() << " ns, not " << exactNs(n, fps);
                // Once the clock is off, later frames would likely fail too; stopping here gives
                // one failure for this rate and goes on to the next.
                break;
            }
            ASSERT_TRUE(moved == shortFrame || moved == shortFrame + 1) << moved << " ns in frame " << n;
        }
        EXPECT_EQ(clock.ns(), std::int64_t{3600} * 1'000'000'000);
    }
}

TEST(RunningClock, VaryingFramesLoseNothing) {
    std::mt19937 random(2718);
    // Whole microseconds, 2 to 100 ms, keep the expected total an exact integer even though the
    // seconds passed to the clock are not exact in binary.
    std::uniform_int_distribution<std::int64_t> micros(2'000, 100'000);
    RunningClock clock;
    std::int64_t total = 0;
    for (int n = 0; n < 200'000; ++n) {
        const std::int64_t us = micros(random);
        total += us * 1000;
        clock.advance(static_cast<double>(us) * 1e-6);
        ASSERT_EQ(clock.ns(), total) << "frame " << n;
    }
}

TEST(RunningClock, NothingOrLessDoesNotMoveIt) {
    RunningClock clock;
    clock.advance(0.25);
    for (double s : {0.0, -1.0, -1e-12}) EXPECT_EQ(clock.advance(s), 0);
    EXPECT_EQ(clock.ns(), 250'000'000);
}

// At 40 fps the first frame ends at 25 ms and holds one step; the second ends at 50 ms, where the
// third step falls due, so it takes two.
TEST(FixedSteps, SteadyFramesTakeTheStepsTheirTimeHolds) {
    struct Case {
        int fps;
        std::vector<int> pattern;  // steps per frame, repeating
    };
    const std::vector<Case> cases = {
        {60, {1}}, {30, {2}}, {20, {3}}, {120, {0, 1}}, {40, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps");
        RunningClock clock;
        FixedSteps steps;
        for (int n = 0; n < c.fps * 600; ++n) {
            const int taken = steps.advance(clock.advance(1.0 / c.fps), 8);
            ASSERT_EQ(taken, c.pattern[static_cast<std::size_t>(n) % c.pattern.size()]) << "frame " << n;
        }
    }
}

// Step k is taken in the first frame whose time reaches k/60 s, at any frame length.
TEST(FixedSteps, EachStepInTheFirstFrameThatReachesIt) {
    std::mt19937 random(1414);
    // Frames of 4 to 83 ms hold about five steps at most. The limit of 8 is never reached, as
    // dropped steps would part the two counts for good.
    std::uniform_real_distribution<double> seconds(1.0 / 250, 1.0 / 12);
    RunningClock clock;
    FixedSteps steps;
    std::int64_t taken = 0, due = 0;
    for (int n = 0; n < 100'000; ++n) {
        taken += steps.advance(clock.advance(seconds(random)), 8);
        while (exactNs(due + 1, 60) <= clock.ns()) ++due;
        ASSERT_EQ(taken, due) << "frame " << n << " at " << clock.ns() << " ns";
    }
}

TEST(FixedSteps, ABacklogBeyondTheLimitIsDropped) {
    FixedSteps steps;
    EXPECT_EQ(steps.advance(500'000'000, 8), 8) << "half a second holds 30";
    EXPECT_EQ(steps.advance(1, 8), 0) << "the rest was dropped, not kept for later";
    // Together with the 1 ns above this makes 16,666,667 ns since the drop, exactly when a step is
    // due.
    EXPECT_EQ(steps.advance(16'666'666, 8), 1) << "counting starts again from the drop";
    EXPECT_EQ(steps.advance(0, 8), 0);
}

namespace {

// Notes the length handed to each fixed step, so the size of the list is the number of steps
// taken.
class CountingPhysics : public engine::PhysicsSystem {
  public:
    std::vector<double> steps;
    void fixedStep(double seconds, const engine::InputFrame&) override { steps.push_back(seconds); }
};

}  // namespace

TEST(WorldClock, ScaledAndRealTimeAreTheRoundedTotals) {
    struct Case {
        int fps;
        float scale;
        std::int64_t scaledPerSecond;
    };
    for (const Case c :
         {Case{30, 1.0f, 1'000'000'000}, Case{50, 1.0f, 1'000'000'000}, Case{60, 1.0f, 1'000'000'000},
          Case{144, 1.0f, 1'000'000'000}, Case{144, 0.5f, 500'000'000}}) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps at scale " + std::to_string(c.scale));
        engine::World world;
        world.setTimeScale(c.scale);
        for (int n = 1; n <= c.fps * 120; ++n) {
            world.frame(1.0 / c.fps);
            ASSERT_EQ(world.realTimeNs(), exactNs(n, c.fps)) << "frame " << n;
            ASSERT_EQ(world.timeNs(), exactNs(n, c.fps, c.scaledPerSecond)) << "frame " << n;
            ASSERT_FLOAT_EQ(world.deltaTime(), static_cast<float>(c.scale / c.fps));
        }
    }
}

TEST(WorldClock, PhysicsStepsStayAtOnePerSixtiethOfASecond) {
    for (int fps : {60, 30, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        engine::World world;
        auto physics = std::make_unique<CountingPhysics>();
        // The world takes over the pointer, not a copy of the object, so this reference stays good
        // after the move.
        CountingPhysics& p = *physics;
        world.setPhysics(std::move(physics));
        for (int n = 1; n <= fps * 600; ++n) {
            world.frame(1.0 / fps);
            // Whole division gives the steps due by frame n: at 144 fps frame 2 has 120 / 144 = 0
            // and frame 3 has 180 / 144 = 1.
            ASSERT_EQ(static_cast<int>(p.steps.size()), n * 60 / fps) << "frame " << n;
        }
        // The length handed over is the same for each step, although the moments at which steps
        // fall due lie 16,666,666 or 16,666,667 ns apart.
        for (double s : p.steps) ASSERT_EQ(s, 16'666'667e-9);
    }
}
