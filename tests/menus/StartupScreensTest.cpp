// Privacy consent, the timed loading screen and the loading overlay.
#include <gtest/gtest.h>

#include <ostream>

#include <optional>

#include "MenuTesting.h"
#include "menus/Load.h"
#include "menus/load2.h"
#include "menus/loadingscript.h"

using engine::SceneObject;
using menus_testing::call;
using testing_support::TestWorld;

namespace {

// Pointers into the scene that buildConsent fills. They own nothing and are valid only while the
// TestWorld and its scene live.
struct Consent {
    game::loadingscript* screen = nullptr;
    SceneObject* menu = nullptr;
    SceneObject* privacy = nullptr;
};

// The menu starts hidden and the privacy panel shown, so that hiding the panel or opening the menu
// is visible as a change. The world is not started here, which leaves each test free to set
// preferences first.
Consent buildConsent(TestWorld& tw) {
    Consent c;
    SceneObject& root = tw.make("Startup");
    c.screen = &tw.add<game::loadingscript>(root);
    c.menu = &tw.make("Menu");
    c.menu->setActive(false);
    c.privacy = &tw.make("Privacy");
    c.screen->Menu = c.menu;
    c.screen->Privacy = c.privacy;
    return c;
}

}  // namespace

struct ConsentStartCase {
    const char* what;
    // An empty optional means the key is never written, which is a different case from a stored 0.
    std::optional<int> stored;
    bool panelAfterFirstFrame;
};

void PrintTo(const ConsentStartCase& c, std::ostream* out) {
    std::ostream& os = *out;
    os << c.what;
}

class PrivacyConsentStart : public ::testing::TestWithParam<ConsentStartCase> {};

TEST_P(PrivacyConsentStart, OnlyAStoredOneHidesThePanelInTheFirstFrame) {
    TestWorld tw;
    // Written before the start, because the stored value must already be there when the first
    // frame decides about the panel.
    if (GetParam().stored) tw.prefs().setInt("PrivacyPolicy", *GetParam().stored);
    const Consent c = buildConsent(tw);
    tw.start();
    tw.step();
    EXPECT_EQ(c.privacy->activeSelf(), GetParam().panelAfterFirstFrame);
    EXPECT_FALSE(c.menu->activeSelf()) << "on a later run the scene itself must reach the menu";
    // The further 30 frames show that the outcome is settled: a panel left open does not close by
    // itself later.
    tw.step(30);
    EXPECT_EQ(c.privacy->activeSelf(), GetParam().panelAfterFirstFrame);
}

// Only the value 1 counts as consent. The 2 is there to catch a test for "not zero", which would
// hide the panel for it as well.
INSTANTIATE_TEST_SUITE_P(Table, PrivacyConsentStart,
                         ::testing::Values(ConsentStartCase{"fresh_install", std::nullopt, true},
                                           ConsentStartCase{"stored_0", 0, true},
                                           ConsentStartCase{"stored_1", 1, false},
                                           ConsentStartCase{"stored_2", 2, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(PrivacyConsent, AcceptingStoresOneHidesThePanelAndOpensTheMenuOnce) {
    TestWorld tw;
    const Consent c = buildConsent(tw);
    tw.start();
    tw.step();
    call(*c.screen, "WaitforLoad");
    EXPECT_EQ(tw.prefs().getInt("PrivacyPolicy"), 1);
    EXPECT_FALSE(c.privacy->activeSelf());
    EXPECT_TRUE(c.menu->activeSelf());

    // A second press finds consent given and leaves everything where it is.
    c.menu->setActive(false);
    // Both objects are now the reverse of what accepting leaves behind, so a second press that
    // still acted would show up in either of them.
    c.privacy->setActive(true);
    call(*c.screen, "WaitforLoad");
    EXPECT_FALSE(c.menu->activeSelf());
    EXPECT_TRUE(c.privacy->activeSelf());
    EXPECT_EQ(tw.prefs().getInt("PrivacyPolicy"), 1);
    // The stored 1 is looked at again in a running frame, not just at the start, and that is what
    // hides the panel. The press itself did not.
    tw.step();
    EXPECT_FALSE(c.privacy->activeSelf()) << "the next frame hides the panel again";
}

// Accepting does not blindly write 1. With 5 stored, the press leaves the preference, the panel
// and the menu as they were.
TEST(PrivacyConsent, AnUnexpectedStoredValueIsNeitherOverwrittenNorTakenAsConsent) {
    TestWorld tw;
    tw.prefs().setInt("PrivacyPolicy", 5);
    const Consent c = buildConsent(tw);
    tw.start();
    tw.step();
    call(*c.screen, "WaitforLoad");
    EXPECT_EQ(tw.prefs().getInt("PrivacyPolicy"), 5);
    EXPECT_TRUE(c.privacy->activeSelf());
    EXPECT_FALSE(c.menu->activeSelf());
}

TEST(PrivacyConsent, ThePolicyLinkOpensTheGamesOwnPage) {
    TestWorld tw;
    const Consent c = buildConsent(tw);
    tw.start();
    call(*c.screen, "privacy");
    // Comparing the whole list also proves that one press opens exactly one page.
    EXPECT_EQ(tw.browser().opened, (std::vector<std::string>{"asset:pages/privacy.html"}));
}

// Brackets the delay to a single frame: still loading one frame before two seconds, revealed on
// the next.
TEST(LoadingScreen, RevealsMainTwoSecondsAfterTheSceneStarts) {
    TestWorld tw;
    SceneObject& root = tw.make("Loader");
    auto& load = tw.add<game::Load>(root);
    SceneObject& loading = tw.make("Loading");
    SceneObject& main = tw.make("Main");
    main.setActive(false);
    load.loading = &loading;
    load.main = &main;
    // With a scale of 0 the scaled clock stands still, so a two-second wait on it would never end
    // unless the start restores the scale.
    tw.world().setTimeScale(0.0f);  // left over from a paused scene
    tw.start();
    tw.step();  // the scene starts: time scale back to 1 from the next frame
    EXPECT_EQ(tw.world().timeScale(), 1.0f);
    // The first step ran at scale 0 and added no scaled time, so this advance stops exactly one
    // frame short of the two seconds.
    tw.advance(2.0 - TestWorld::kFrame);
    EXPECT_TRUE(loading.activeSelf());
    EXPECT_FALSE(main.activeSelf());
    tw.step();
    EXPECT_FALSE(loading.activeSelf());
    EXPECT_TRUE(main.activeSelf());
    // The wait must have finished and not be left running or started again.
    EXPECT_EQ(load.runningSequences(), 0);
}

// The two objects follow different rules: volumeofff is hidden by the scene start, while loading
// stays until the wait operation is called.
TEST(LoadingOverlay, HidesItsObjectAtStartAndTheOverlayWhenTold) {
    TestWorld tw;
    SceneObject& root = tw.make("Overlay");
    auto& l2 = tw.add<game::load2>(root);
    SceneObject& loading = tw.make("Loading");
    SceneObject& volume = tw.make("VolumeOff");
    l2.loading = &loading;
    l2.volumeofff = &volume;
    tw.start();
    tw.step();
    EXPECT_FALSE(volume.activeSelf());
    EXPECT_TRUE(loading.activeSelf());
    // Despite its name, wait involves no delay. These 300 frames show that no timer hides the
    // overlay, and the call below hides it at once, without another frame.
    tw.step(300);
    EXPECT_TRUE(loading.activeSelf()) << "nothing hides the overlay by itself";
    call(l2, "wait");
    EXPECT_FALSE(loading.activeSelf());
}
