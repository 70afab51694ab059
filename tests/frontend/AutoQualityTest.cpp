#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frontend/AutoQuality.h"

using frontend::AutoQuality;
using frontend::Quality;

namespace {

constexpr double kOnTime = 1.0 / 60.0;
constexpr double kMissed = 2.0 / 60.0;  // a vsynced frame that missed its refresh

// Feeds `count` frames of `seconds` and gives the level after each.
std::vector<Quality> feed(AutoQuality& a, int count, double seconds) {
    std::vector<Quality> out;
    for (int i = 0; i < count; ++i) out.push_back(a.frame(seconds));
    return out;
}

int changes(const std::vector<Quality>& levels, Quality from) {
    int n = 0;
    for (Quality q : levels) {
        if (q != from) ++n;
        from = q;
    }
    return n;
}

}  // namespace

TEST(AutoQuality, StepsDownAfterARunOfLongFramesNotAfterAFew) {
    struct Case {
        const char* name;
        int longFrames;
        Quality expected;
    };
    const Case cases[] = {
        {"one long frame", 1, Quality::High},
        {"just short of the run", AutoQuality::kLongInWindow - 1, Quality::High},
        {"the run", AutoQuality::kLongInWindow, Quality::Medium},
        {"two runs", 2 * AutoQuality::kLongInWindow, Quality::Low},
        {"on and on", 1000, Quality::Low},
    };
    for (const Case& c : cases) {
        AutoQuality a(Quality::High);
        feed(a, c.longFrames, kMissed);
        EXPECT_EQ(a.level(), c.expected) << c.name;
    }
}

TEST(AutoQuality, LongFramesSpreadThinDoNotCountAsARun) {
    AutoQuality a(Quality::High);
    // One frame in three long: a third of every second, never half of it.
    for (int i = 0; i < 600; ++i) a.frame(i % 3 == 0 ? kMissed : kOnTime);
    EXPECT_EQ(a.level(), Quality::High);
    // One in two is half of every window: a step down once a whole window is like that, and only one.
    for (int i = 0; i < AutoQuality::kWindow; ++i) a.frame(i % 2 == 0 ? kMissed : kOnTime);
    EXPECT_EQ(a.level(), Quality::Medium);
}

TEST(AutoQuality, LoadsAndStallsSayNothingAboutTheLevel) {
    AutoQuality a(Quality::High);
    feed(a, 200, 0.5);  // a scene loading
    EXPECT_EQ(a.level(), Quality::High);
    // Nor do times that are not times.
    feed(a, 200, -1.0);
    feed(a, 200, std::nan(""));
    EXPECT_EQ(a.level(), Quality::High);
}

TEST(AutoQuality, TriesUpOnlyAfterALongGoodStretch) {
    AutoQuality a;  // Low
    ASSERT_EQ(a.level(), Quality::Low);
    feed(a, AutoQuality::kFirstTry - 1, kOnTime);
    EXPECT_EQ(a.level(), Quality::Low);
    // One long frame starts the stretch again.
    a.frame(kMissed);
    feed(a, AutoQuality::kFirstTry - 1, kOnTime);
    EXPECT_EQ(a.level(), Quality::Low);
    a.frame(kOnTime);
    EXPECT_EQ(a.level(), Quality::Medium);
    feed(a, AutoQuality::kFirstTry, kOnTime);
    EXPECT_EQ(a.level(), Quality::High);
    // Nothing above High.
    feed(a, 10 * AutoQuality::kFirstTry, kOnTime);
    EXPECT_EQ(a.level(), Quality::High);
}

TEST(AutoQuality, ALevelThatFailsIsTriedLessAndThenNoMore) {
    // A machine that holds Medium but not High: Medium's frames are on time, High's miss.
    AutoQuality a(Quality::Medium);
    std::vector<Quality> levels;
    for (int i = 0; i < 60 * 60 * 10; ++i)  // ten minutes
        levels.push_back(a.frame(a.level() == Quality::High ? kMissed : kOnTime));
    EXPECT_EQ(a.level(), Quality::Medium);
    // Up and down at most kMaxFailures times, and the second try waits twice as long.
    EXPECT_EQ(changes(levels, Quality::Medium), 2 * AutoQuality::kMaxFailures);
    std::vector<int> upAt;
    for (std::size_t i = 1; i < levels.size(); ++i)
        if (levels[i] == Quality::High && levels[i - 1] == Quality::Medium)
            upAt.push_back(static_cast<int>(i));
    ASSERT_EQ(upAt.size(), 2u);
    const int firstWait = upAt[0] + 1;
    const int secondWait = upAt[1] - (upAt[0] + AutoQuality::kLongInWindow);
    EXPECT_EQ(firstWait, AutoQuality::kFirstTry);
    EXPECT_EQ(secondWait, 2 * AutoQuality::kFirstTry);
}

TEST(AutoQuality, ASlowMachineStaysLowWithoutFlipping) {
    AutoQuality a;
    std::vector<Quality> levels = feed(a, 60 * 60, kMissed);
    EXPECT_EQ(changes(levels, Quality::Low), 0);
    EXPECT_EQ(a.level(), Quality::Low);
    // A machine that frees up later (another program done) still climbs.
    feed(a, AutoQuality::kFirstTry, kOnTime);
    EXPECT_EQ(a.level(), Quality::Medium);
}
