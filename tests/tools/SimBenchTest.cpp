/*
 * Checks the two measures a simulation benchmark rests on, a percentile and the process's peak
 * memory, then the command lines the benchmarks must refuse. The measures are called directly,
 * while the refusals go through a headless run whose status, output and error text are compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/System.h"
#include "support/HeadlessRun.h"
#include "tools/Headless.h"
#include "tools/Percentile.h"
#include "tools/SimBench.h"

namespace {

using Outcome = testing_support::HeadlessOutcome;
using testing_support::contains;
using testing_support::headless;

TEST(SimBench, PercentileIsTheNearestRank) {
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
    struct Case {
        std::vector<double> samples;
        double fraction;
        double want;
    };
    // Rank is fraction times count, rounded up: 0.5 of three samples gives 1.5, so the second
    // smallest, 2. Nothing is interpolated, so 0.5 of the hundred is 50, not 50.5. Fraction 0
    // gives the smallest, and no samples give 0.
    const Case cases[] = {
        {{}, 0.5, 0.0},        {{7}, 0.5, 7.0},       {{7}, 0.99, 7.0},
        {{3, 1, 2}, 0.5, 2.0}, {{3, 1, 2}, 0.0, 1.0}, {{3, 1, 2}, 1.0, 3.0},
        {hundred, 0.5, 50.0},  {hundred, 0.99, 99.0}, {hundred, 1.0, 100.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools::percentile(c.samples, c.fraction), c.want)
            << c.samples.size() << " samples, fraction " << c.fraction;
}

TEST(SimBench, PeakResidentMemoryCountsWhatWasTouched) {
    const std::int64_t before = platform::peakResidentBytes();
    EXPECT_GT(before, 0);
    constexpr std::size_t kBytes = std::size_t(96) << 20;
    std::vector<char> block(kBytes, 1);  // every page written
    // Compared with the block alone, not with before plus the block: a peak never falls, so an
    // earlier higher one might not rise here.
    EXPECT_GE(platform::peakResidentBytes(), static_cast<std::int64_t>(kBytes));
    EXPECT_EQ(block[kBytes / 2], 1);
}

TEST(SimBench, RejectsWhatItCannotMeasure) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The first message is the start of the second, so a substring match accepts the longer text
    // for either. With both benchmarks asked for, the traffic message is the one expected.
    const Case cases[] = {
        {{"--headless", "--bench-sim", "--level", "21"}, "--bench-sim needs --level 1 to 20"},
        {{"--headless", "--bench-sim", "--bus", "6"},
         "--bench-sim needs --level 1 to 20 and at most --bus 5"},
        {{"--headless", "--bench-sim", "--autoplay", "--level", "2"}, "--bench-sim runs on its own"},
        {{"--headless", "--bench-sim", "--scenario", "x.scn"}, "--bench-sim runs on its own"},
        {{"--headless", "--bench-sim", "--free-level", "1"}, "--bench-sim runs on its own"},
        {{"--headless", "--bench-traffic", "--level", "3"}, "--bench-traffic runs on its own"},
        {{"--headless", "--bench-traffic", "--bench-sim"}, "--bench-traffic runs on its own"},
    };
    for (const Case& c : cases) {
        const Outcome r = headless(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
