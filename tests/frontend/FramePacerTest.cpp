/*
 * Checks the waits a frame pacer asks for, using times passed in as plain seconds, so nothing here
 * sleeps or reads a clock. Calls on one pacer depend on each other, since a wait is measured
 * against the slot left by the call before, so their order matters and each table case gets its
 * own pacer. Changing to a different rate drops that schedule.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/FramePacer.h"

using frontend::FramePacer;

// Each case: frames ending at these times (each after the wait before it);
// the waits the pacer asks for.
TEST(FramePacer, WaitsOutEachFrameSlotAndNeverCatchesUp) {
    struct Case {
        const char* name;
        double fps;
        std::vector<double> ends;
        std::vector<double> waits;
    };
    const double p = 1.0 / 60.0;
    const Case cases[] = {
        {"no cap", 0.0, {0.0, 0.001, 0.002}, {0.0, 0.0, 0.0}},
        {"quick frames wait out their slot",
         60.0,
         {0.0, p + 0.004, 2 * p + 0.010},
         {p, p - 0.004, p - 0.010}},
        {"a long frame is not made up for", 60.0, {0.0, 0.1, 0.1 + p / 2}, {p, 0.0, p / 2}},
        {"thirty a second", 30.0, {0.0, 1.0 / 30.0 + 0.010}, {1.0 / 30.0, 1.0 / 30.0 - 0.010}},
        {"a clock that went back waits no more than a slot", 60.0, {10.0, 5.0}, {p, p}},
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.fps);
        ASSERT_EQ(c.ends.size(), c.waits.size()) << c.name;
        for (std::size_t i = 0; i < c.ends.size(); ++i)
            EXPECT_NEAR(pacer.waitAfter(c.ends[i]), c.waits[i], 1e-9) << c.name << ", frame " << i;
    }
}

TEST(FramePacer, ANewRateStartsAFreshSchedule) {
    FramePacer pacer(60.0);
    pacer.waitAfter(0.0);
    pacer.setRate(60.0);  // the same rate: the schedule goes on
    EXPECT_NEAR(pacer.waitAfter(1.0 / 60.0 + 0.01), 1.0 / 60.0 - 0.01, 1e-9);
    pacer.setRate(30.0);
    EXPECT_NEAR(pacer.period(), 1.0 / 30.0, 1e-12);
    // Had the old schedule been kept, a frame ending at 1.0 s would be far past its slot and get
    // 0. A full 1/30 s shows a fresh start.
    EXPECT_NEAR(pacer.waitAfter(1.0), 1.0 / 30.0, 1e-9);
    pacer.setRate(0.0);
    EXPECT_EQ(pacer.waitAfter(2.0), 0.0);
}
