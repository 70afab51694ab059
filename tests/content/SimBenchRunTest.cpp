// The simulation bench on the game's own assets: a short run through every
// scene of a launch, and the traffic sweep's rows of cars.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/HeadlessRun.h"

namespace {

using Outcome = testing_support::HeadlessOutcome;
using testing_support::contains;
using testing_support::headless;

// The number printed just before `marker`, or -1.
double figureBefore(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return -1.0;
    std::size_t start = at;
    while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '.'))
        --start;
    return start == at ? -1.0 : std::atof(text.substr(start, at - start).c_str());
}

// A short run on the game's own assets: every figure is there and makes sense.
TEST(SimBench, ShortRunPrintsEveryFigure) {
    const Outcome r = headless({"--headless", "--bench-sim", "--level", "1", "--frames", "30"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(contains(r.out, "launch to the first frame of \"MainMenu_kestrow\": ")) << r.out;
    for (const char* scene :
         {"MainMenu_kestrow", "Garage", "LevelList", "First", "GamePlay_kestrow", "GamePlay_kestrowfree"})
        EXPECT_TRUE(contains(r.out, std::string("  ") + scene + ": ")) << scene << "\n" << r.out;
    EXPECT_TRUE(contains(r.out, "bus level 1, bus 0: still running after 30 frames (0.500 s of play)"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "the bus at (")) << r.out;
    EXPECT_GT(figureBefore(r.out, " ms (boot"), 0.0) << r.out;
    EXPECT_GT(figureBefore(r.out, "x (budget at least 1000x)"), 0.0) << r.out;
    const double median = figureBefore(r.out, " us, p99");
    const double worst = figureBefore(r.out, " us\n");
    EXPECT_GT(median, 0.0) << r.out;
    EXPECT_GE(worst, median) << r.out;
    EXPECT_GT(figureBefore(r.out, " MB ("), 1.0) << r.out;
    // The phases are timed inside the frame: together no longer than it, and
    // Bullet's own step is one of them.
    for (const char* phase : {"physics step ", "poses ", "trigger placement ", "trigger pass ", "behaviours ",
                              "movers ", "sequences ", "late update "})
        EXPECT_TRUE(contains(r.out, phase)) << phase << "\n" << r.out;
    const std::size_t rest = r.out.find(", the rest ");
    ASSERT_NE(rest, std::string::npos) << r.out;
    EXPECT_GE(std::atof(r.out.c_str() + rest + 11), 0.0) << r.out;
    EXPECT_GE(figureBefore(r.out, "x Bullet's bare step"), 1.0) << r.out;
}

// Every row has the cars it names, really in the scene and moving on the loops.
TEST(SimBench, TrafficSweepPlacesEveryCar) {
    const Outcome r = headless({"--headless", "--bench-traffic", "--frames", "5"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::pair<int, std::string>> rows;
    while (std::getline(lines, line)) {
        std::istringstream row(line);
        int cars = 0;
        std::string layout;
        if (row >> cars >> layout) rows.emplace_back(cars, layout);
    }
    const std::vector<std::pair<int, std::string>> want = {
        {12, "spread"}, {24, "spread"}, {48, "spread"}, {96, "spread"}, {192, "spread"},
        {12, "packed"}, {24, "packed"}, {48, "packed"}, {96, "packed"}, {192, "packed"}};
    EXPECT_EQ(rows, want) << r.out;
    EXPECT_FALSE(contains(r.out, "the run ended")) << r.out;
}

}  // namespace
