// The ad hooks: what a screen asks for when it is shown and hidden.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "ads/AdsCalling.h"
#include "engine/scene/Registry.h"
#include "support/TestWorld.h"

using engine::AdPosition;
using engine::SceneObject;
using game::AdsCalling;
using testing_support::TestWorld;

namespace {

using Calls = std::vector<std::string>;

// The test's picture of an AdsCalling component's switches. The log writes positions as numbers,
// so the defaults here appear as "medium 6" for Center and "banner 1" for Bottom.
struct Hook {
    bool medium = false, interstitial = false, menu = false;
    AdPosition mediumAt = AdPosition::Center;
    AdPosition bannerAt = AdPosition::Bottom;
};

// The object gets its active state before the component is added, and the switches are filled in
// after that. Add hooks before tw.start(), so that a hook active from the start finds its switches
// set when it first runs.
SceneObject& addHook(TestWorld& tw, const std::string& name, const Hook& h, bool active = false) {
    SceneObject& o = tw.make(name);
    o.setActive(active);
    auto& a = tw.add<AdsCalling>(o);
    a.showMBanner = h.medium;
    a.showInterstitial = h.interstitial;
    a.menuAd = h.menu;
    a.mBannerPosition = h.mediumAt;
    a.bannerPosition = h.bannerAt;
    return o;
}

}  // namespace

// One activation: the value of the static forMenu flag and the service's state beforehand, then
// the exact call log and the flag's value afterwards.
struct ActivationCase {
    const char* what;
    Hook hook;
    bool forMenuBefore;
    bool available;
    Calls expected;
    bool forMenuAfter;
};

// GoogleTest finds this overload by argument lookup and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo(const ActivationCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.what;
}

class AdHookActivation : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(AdHookActivation, AsksForWhatItsSwitchesSayInOrder) {
    const ActivationCase& c = GetParam();
    TestWorld tw;
    SceneObject& o = addHook(tw, "Screen", c.hook);
    tw.start();
    tw.step();
    // Set after the world has started and right before the activation, so the hook sees this
    // case's values whatever an earlier test left in the static flag.
    AdsCalling::forMenu = c.forMenuBefore;
    tw.ads().isAvailable = c.available;
    o.setActive(true);
    EXPECT_EQ(tw.ads().calls, c.expected);
    EXPECT_EQ(AdsCalling::forMenu, c.forMenuAfter);
}

// The log order is medium banner, interstitial, then the menu's own ads. A later menu asks for an
// interstitial itself, so together with the interstitial switch two are logged in a row. Without
// the service nothing is logged, yet a menu hook still sets forMenu. The names become test names,
// so they must be unique and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AdHookActivation,
    ::testing::Values(
        ActivationCase{"all_switches_clear", Hook{}, false, true, {}, false},
        ActivationCase{"all_switches_clear_later", Hook{}, true, true, {}, true},
        ActivationCase{"medium_banner",
                       Hook{true, false, false, AdPosition::TopRight},
                       false,
                       true,
                       {"medium 3"},
                       false},
        ActivationCase{"interstitial", Hook{false, true, false}, false, true, {"interstitial"}, false},
        ActivationCase{"first_menu_activation",
                       Hook{false, false, true, AdPosition::Center, AdPosition::Top},
                       false,
                       true,
                       {"banner 0"},
                       true},
        ActivationCase{"later_menu_activation",
                       Hook{false, false, true},
                       true,
                       true,
                       {"interstitial", "banner 1"},
                       true},
        ActivationCase{"interstitial_and_menu_later",
                       Hook{false, true, true},
                       true,
                       true,
                       {"interstitial", "interstitial", "banner 1"},
                       true},
        ActivationCase{"everything_later",
                       Hook{true, true, true, AdPosition::Center, AdPosition::BottomLeft},
                       true,
                       true,
                       {"medium 6", "interstitial", "interstitial", "banner 4"},
                       true},
        ActivationCase{"service_not_available", Hook{true, true, true}, false, false, {}, true},
        ActivationCase{"service_not_available_later", Hook{true, true, true}, true, false, {}, true}),
    [](const auto& info) { return std::string(info.param.what); });

// The flag belongs to the class and not to a hook. The first showing logs "banner 1" alone;
// showing the same menu again, and then a different one for the first time, each puts an
// interstitial before the banner.
TEST(AdHookActivation, FirstMenuActivationOfTheRunGetsTheBannerOnlyAndEveryLaterOneAnInterstitialToo) {
    TestWorld tw;
    SceneObject& first = addHook(tw, "MainMenu", Hook{false, false, true});
    SceneObject& second =
        addHook(tw, "LevelMenu", Hook{false, false, true, AdPosition::Center, AdPosition::Top});
    tw.start();
    tw.step();
    first.setActive(true);
    EXPECT_EQ(tw.ads().calls, (Calls{"banner 1"}));
    first.setActive(false);
    EXPECT_EQ(tw.ads().calls, (Calls{"banner 1"})) << "the small banner stays; nothing is hidden";
    first.setActive(true);
    second.setActive(true);
    EXPECT_EQ(tw.ads().calls, (Calls{"banner 1", "interstitial", "banner 1", "interstitial", "banner 0"}));
}

// The activation at start finds no service and logs nothing, but it uses up the first-time
// exemption. The second showing therefore starts with an interstitial.
TEST(AdHookActivation, AMenuShownBeforeTheServiceIsReadyStillCountsAsTheFirst) {
    TestWorld tw;
    tw.ads().isAvailable = false;
    SceneObject& menu = addHook(tw, "MainMenu", Hook{false, false, true}, true);
    tw.start();  // the hook's object is active from the start
    EXPECT_TRUE(tw.ads().calls.empty());
    EXPECT_TRUE(AdsCalling::forMenu);
    tw.ads().isAvailable = true;
    // Hiding first makes the next setActive(true) a real activation of an object that was already
    // active.
    menu.setActive(false);
    menu.setActive(true);
    EXPECT_EQ(tw.ads().calls, (Calls{"interstitial", "banner 1"}));
}

// The second scene's menu is a new component, so just the static flag can tell it that a menu was
// shown before. Its bannerPosition is left at the component's own default, logged as 0, while
// addHook's default logs 1.
TEST(AdHookActivation, ForMenuOutlivesASceneLoad) {
    TestWorld tw;
    tw.addBuildScene(1, "Next", [](engine::Scene& s) {
        auto& a = s.createObject("Menu").addComponent<AdsCalling>();
        a.menuAd = true;
    });
    addHook(tw, "Menu", Hook{false, false, true}, true);
    tw.start();
    ASSERT_TRUE(tw.world().loadIndexNow(1));
    EXPECT_EQ(tw.ads().calls, (Calls{"banner 1", "interstitial", "banner 0"}));
}

// One hide, with the service's state at that moment and the calls the hide alone should log.
struct HideCase {
    const char* what;
    Hook hook;
    bool available;
    Calls expected;
};

void PrintTo(const HideCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.what;
}

class AdHookDeactivation : public ::testing::TestWithParam<HideCase> {};

TEST_P(AdHookDeactivation, HidesOnlyTheMediumBanner) {
    const HideCase& c = GetParam();
    TestWorld tw;
    SceneObject& o = addHook(tw, "Screen", c.hook, true);
    tw.start();
    tw.step();
    // The hook was active at start and has already logged its showing, so the log is emptied to
    // leave just the hide.
    tw.ads().calls.clear();
    // Changed after the showing, so the no-service case covers a banner asked for while the
    // service worked and hidden once it is gone.
    tw.ads().isAvailable = c.available;
    o.setActive(false);
    EXPECT_EQ(tw.ads().calls, c.expected);
}

// Hook{true} sets the medium switch alone, as the fields fill in order. A hide is expected for
// exactly the cases with that switch set and the service available; interstitials and menu banners
// have nothing to undo.
INSTANTIATE_TEST_SUITE_P(Table, AdHookDeactivation,
                         ::testing::Values(HideCase{"medium_banner", Hook{true}, true, {"hide medium"}},
                                           HideCase{"medium_banner_no_service", Hook{true}, false, {}},
                                           HideCase{"interstitial_only", Hook{false, true}, true, {}},
                                           HideCase{"menu_only", Hook{false, false, true}, true, {}},
                                           HideCase{
                                               "everything", Hook{true, true, true}, true, {"hide medium"}}),
                         [](const auto& info) { return std::string(info.param.what); });

// No count is kept of the hooks that want the banner. A asks at Center (6), B at Top (0), and
// hiding A sends the one hide although B is still shown.
TEST(AdHookDeactivation, HidesTheMediumBannerEvenWhenAnotherShownHookAskedForIt) {
    TestWorld tw;
    SceneObject& a = addHook(tw, "A", Hook{true}, true);
    addHook(tw, "B", Hook{true, false, false, AdPosition::Top}, true);
    tw.start();
    tw.step();
    a.setActive(false);
    EXPECT_EQ(tw.ads().calls, (Calls{"medium 6", "medium 0", "hide medium"}));
}

// Loading another scene has to run the same hide as setActive(false), or the banner would stay up
// over a scene that never asked for it.
TEST(AdHookDeactivation, TheSceneUnloadHidesTheMediumBanner) {
    TestWorld tw;
    tw.addBuildScene(1, "Next", [](engine::Scene& s) { s.createObject("Empty"); });
    addHook(tw, "Screen", Hook{true}, true);
    tw.start();
    tw.step();
    tw.ads().calls.clear();
    // The new scene holds no hook, so the logged hide can come from the unloaded one alone.
    ASSERT_TRUE(tw.world().loadIndexNow(1));
    EXPECT_EQ(tw.ads().calls, (Calls{"hide medium"}));
}

// The positions in the JSON are plain numbers and come out unchanged in the log. A position
// outside the known ones must fail the whole load, with an error that names the field so the
// scene's author can find it.
TEST(AdHookScene, SwitchesAndPositionsComeFromSceneData) {
    TestWorld tw;
    std::string error;
    ASSERT_TRUE(tw.loadJson(R"({"objects": [{"name": "Screen", "components": [{"type": "AdsCalling",
        "showMBanner": true, "showInterstitial": false, "menuAd": true,
        "mBannerPosition": 5, "bannerPosition": 2}]}]})",
                            &error))
        << error;
    tw.start();
    EXPECT_EQ(tw.ads().calls, (Calls{"medium 5", "banner 2"}));
    ASSERT_FALSE(tw.loadJson(
        R"({"objects": [{"components": [{"type": "AdsCalling", "bannerPosition": 7}]}]})", &error));
    EXPECT_NE(error.find("bannerPosition"), std::string::npos) << error;
}

TEST(AdHookScene, ForMenuIsFalseAtLaunch) {
    // Set to true first, so the test shows that resetStatics restores the flag and does not pass
    // on a value that was false anyway.
    AdsCalling::forMenu = true;
    engine::Registry::instance().resetStatics();
    EXPECT_FALSE(AdsCalling::forMenu);
}
