#include "engine/services/OfflineAdService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {
using engine::AdPosition;
using engine::OfflineAdService;

// Start-up 1 s; interstitial 3 s, small banner 1 s, medium banner 2 s to load.
constexpr engine::AdTimes kTimes{1.0, 3.0, 1.0, 2.0};

// What is on screen, as "interstitial banner@1 medium@6", or "-" for nothing.
std::string screen(const OfflineAdService& ads) {
    std::string s;
    const auto& v = ads.view();
    if (v.interstitial) s += " interstitial";
    if (v.banner) s += " banner@" + std::to_string(int(*v.banner));
    if (v.mediumBanner) s += " medium@" + std::to_string(int(*v.mediumBanner));
    return s.empty() ? "-" : s.substr(1);
}

// Runs a script of steps separated by spaces and returns the screen after
// each "?": "wait:S" update by S seconds, "frames:N" N updates of 1/60 s,
// "I" interstitial, "B:P" small banner at P, "M:P" medium banner at P,
// "H" hide medium banner, "D" dismiss the interstitial, "A" whether available.
// The service shows placeholders unless `placeholders` is false; what it logs
// goes to `log` when one is given.
std::string run(const std::string& script, bool placeholders = true, engine::DevLog* log = nullptr) {
    OfflineAdService ads(kTimes, log);
    ads.setPlaceholders(placeholders);
    std::istringstream in(script);
    std::string step, out;
    while (in >> step) {
        const auto colon = step.find(':');
        const std::string op = step.substr(0, colon);
        const std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
        if (op == "wait")
            ads.update(std::stod(arg));
        else if (op == "frames")
            for (int i = 0; i < std::stoi(arg); ++i) ads.update(1.0 / 60.0);
        else if (op == "I")
            ads.showInterstitial();
        else if (op == "B")
            ads.showBanner(static_cast<AdPosition>(std::stoi(arg)));
        else if (op == "M")
            ads.showMediumBanner(static_cast<AdPosition>(std::stoi(arg)));
        else if (op == "H")
            ads.hideMediumBanner();
        else if (op == "D")
            ads.dismissInterstitial();
        else if (op == "A")
            out += ads.available() ? "[on]" : "[off]";
        else if (op == "?")
            out += "[" + screen(ads) + "]";
        else
            ADD_FAILURE() << "unknown step " << step;
    }
    return out;
}

TEST(OfflineAdService, AvailableAfterStartUp) {
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"A", "[off]"},
        {"wait:0.999 A wait:0.001 A", "[off][on]"},
        {"frames:59 A frames:1 A", "[off][on]"},
        {"wait:5 A wait:100 A", "[on][on]"},
        {"wait:-1 wait:nan wait:0 A", "[off]"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.script), c.expected) << c.script;
}

TEST(OfflineAdService, EachKindLoadsAfterItsFirstRequest) {
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        // A request that finds nothing loaded shows nothing; one after the load time shows.
        {"wait:1 I ? wait:2.99 I ? wait:0.01 I ?", "[-][-][interstitial]"},
        {"wait:1 B:1 ? wait:0.5 B:1 ? wait:0.5 B:1 ?", "[-][-][banner@1]"},
        {"wait:1 M:6 ? wait:1.9 M:6 ? wait:0.1 M:6 ?", "[-][-][medium@6]"},
        {"wait:1 M:6 frames:120 M:6 ?", "[medium@6]"},
        // Loading starts at the first request, not at start-up.
        {"wait:10 I ?", "[-]"},
        // A finished load shows nothing by itself.
        {"wait:1 I B:0 M:0 wait:5 ?", "[-]"},
        // Kinds load on their own: asking for one loads no other.
        {"wait:1 B:0 wait:5 I M:2 ? B:0 ?", "[-][banner@0]"},
        // Time before start-up ends does not count, but requests then do start the load.
        {"I wait:1 wait:2.99 I ? wait:0.01 I ?", "[-][interstitial]"},
        {"B:3 wait:1.5 B:3 ? wait:0.5 B:3 ?", "[-][banner@3]"},
        // A long frame that ends start-up counts its remainder towards loading.
        {"M:5 wait:3 M:5 ?", "[medium@5]"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.script), c.expected) << c.script;
}

TEST(OfflineAdService, ShowingMovingHidingAndDismissing) {
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        // Loaded once, a kind stays loaded.
        {"wait:1 I wait:3 I ? D ? I ? D I ?", "[interstitial][-][interstitial][interstitial]"},
        {"wait:1 I wait:3 I I ? D ?", "[interstitial][-]"},
        // A banner request moves a showing banner.
        {"wait:1 B:1 wait:1 B:1 ? B:4 ? B:6 ?", "[banner@1][banner@4][banner@6]"},
        {"wait:1 M:0 wait:2 M:0 ? M:5 ?", "[medium@0][medium@5]"},
        // Hide removes the medium banner only, and it can show again at once.
        {"wait:1 B:1 M:6 wait:2 B:1 M:6 ? H ? M:2 ?", "[banner@1 medium@6][banner@1][banner@1 medium@2]"},
        {"H ? wait:1 H ?", "[-][-]"},
        // Hiding while loading neither stops the load nor makes it show later.
        {"wait:1 M:6 H wait:2 ? M:6 ?", "[-][medium@6]"},
        // The interstitial covers the banners without removing them.
        {"wait:1 I B:0 M:6 wait:3 B:0 M:6 I ? D ?", "[interstitial banner@0 medium@6][banner@0 medium@6]"},
        {"D ?", "[-]"},
        // Positions outside the seven are ignored.
        {"wait:1 B:7 M:-1 wait:5 B:7 M:-1 ?", "[-]"},
        {"wait:1 B:1 wait:1 B:1 B:9 ?", "[banner@1]"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.script), c.expected) << c.script;
}

TEST(OfflineAdService, HugeOrOddTimesDoNotBreakIt) {
    OfflineAdService slow({std::numeric_limits<double>::infinity(), 1.0, 1.0, 1.0});
    slow.update(1e6);
    slow.update(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(slow.available());

    // A load that never ends, and load times that are no time at all.
    OfflineAdService odd({0.0, 1e300, std::nan(""), -5.0});
    odd.setPlaceholders(true);
    EXPECT_TRUE(odd.available());
    odd.showInterstitial();
    odd.showBanner(AdPosition::Top);
    odd.showMediumBanner(AdPosition::Center);
    EXPECT_EQ(screen(odd), "-");
    odd.update(1e6);
    odd.showInterstitial();
    odd.showBanner(AdPosition::Top);
    odd.showMediumBanner(AdPosition::Center);
    EXPECT_EQ(screen(odd), "banner@0 medium@6");
}

TEST(OfflineAdService, WithoutPlaceholdersNothingEverShowsYetEveryRequestIsLogged) {
    EXPECT_FALSE(OfflineAdService().placeholders());
    const struct {
        const char* script;
        const char* expected;
        std::vector<std::string> logged;
    } cases[] = {
        {"wait:1 I wait:10 I ? D ?",
         "[-][-]",
         {"ads: interstitial requested: no ad network, nothing shown",
          "ads: interstitial requested: no ad network, nothing shown"}},
        {"wait:1 B:1 M:6 wait:10 B:1 M:6 ? H ?",
         "[-][-]",
         {"ads: small banner at bottom requested: no ad network, nothing shown",
          "ads: medium banner at centre requested: no ad network, nothing shown",
          "ads: small banner at bottom requested: no ad network, nothing shown",
          "ads: medium banner at centre requested: no ad network, nothing shown",
          "ads: medium banner hidden"}},
        // The service still starts, so the game's hooks go on asking.
        {"A wait:1 A", "[off][on]", {}},
        {"wait:1 B:9 ?",
         "[-]",
         {"warning: ads: small banner requested at position 9, which is no place on screen: nothing shown"}},
    };
    for (const auto& c : cases) {
        engine::DevLog log;
        EXPECT_EQ(run(c.script, false, &log), c.expected) << c.script;
        EXPECT_EQ(std::vector<std::string>(log.lines().begin(), log.lines().end()), c.logged) << c.script;
    }
    // With placeholders the same requests say what became of them.
    engine::DevLog log;
    EXPECT_EQ(run("wait:1 I wait:3 I ?", true, &log), "[interstitial]");
    EXPECT_EQ(std::vector<std::string>(log.lines().begin(), log.lines().end()),
              (std::vector<std::string>{"ads: interstitial requested: loading a placeholder",
                                        "ads: interstitial requested: placeholder shown"}));
}

}  // namespace
