/*
 * Pins down where ads lie on the 1280x720 canvas and which input they keep from the game. The
 * first tests turn positions into rectangles; the next ones feed pointer, key and controller
 * events to an AdOverlay together with a view of the ads on screen, and read back Pass, Swallow or
 * Dismiss. Only the pointer half has memory: what a release gives depends on the press before it,
 * so the order of down and up matters. The last tests run the offline ad service as the options
 * set it up, then walk the scenes of the build list to compare banner rectangles with buttons and
 * touch controls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsCalling.h"
#include "content/ContentWorld.h"
#include "frontend/AdOverlay.h"
#include "frontend/Options.h"
#include "frontend/Overlays.h"

using engine::AdPosition;
using engine::AdView;
using frontend::AdInput;
using frontend::AdOverlay;
using frontend::KeyBindings;
using frontend::PadButton;
using frontend::Rect;

namespace {

// The comparisons are strict, so rectangles that merely share an edge do not overlap: a button
// ending at y 600 is clear of a banner starting at y 600.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The small banner is set as well, so tests using this view also show that the interstitial takes
// precedence over a banner beneath it.
AdView interstitialView() {
    AdView v;
    v.interstitial = true;
    v.banner = AdPosition::Bottom;
    return v;
}

}  // namespace

TEST(AdRect, EachPositionSitsFlushWithItsEdgesAndCentredAlongTheOthers) {
    struct Case {
        AdPosition position;
        float x, y;  // for a 300x100 box on the 1280x720 canvas
    };
    // Centring halves the space left over: x is (1280 - 300) / 2 = 490 and y is (720 - 100) / 2 =
    // 310. The far edges subtract the whole size: 1280 - 300 = 980 and 720 - 100 = 620.
    const Case cases[] = {
        {AdPosition::Top, 490, 0},      {AdPosition::Bottom, 490, 620},   {AdPosition::TopLeft, 0, 0},
        {AdPosition::TopRight, 980, 0}, {AdPosition::BottomLeft, 0, 620}, {AdPosition::BottomRight, 980, 620},
        {AdPosition::Center, 490, 310},
    };
    for (const Case& c : cases) {
        const auto r = frontend::adRect(c.position, 300, 100);
        // Reading an empty optional is undefined, so this must stop the test before r is used. The
        // cast is there to print the position as a number.
        ASSERT_TRUE(r.has_value()) << static_cast<int>(c.position);
        EXPECT_FLOAT_EQ(r->x, c.x) << static_cast<int>(c.position);
        EXPECT_FLOAT_EQ(r->y, c.y) << static_cast<int>(c.position);
        EXPECT_FLOAT_EQ(r->w, 300);
        EXPECT_FLOAT_EQ(r->h, 100);
    }
    // Scene data can hold any integer; one that names no position places nothing.
    EXPECT_FALSE(frontend::adRect(static_cast<AdPosition>(7), 300, 100).has_value());
    EXPECT_FALSE(frontend::adRect(static_cast<AdPosition>(-1), 300, 100).has_value());
}

TEST(BannersOnScreen, TheViewsBannersAtTheirSizesTheMediumOneOnTop) {
    AdView v;
    EXPECT_TRUE(frontend::bannersOnScreen(v).empty());
    v.banner = AdPosition::Bottom;
    v.mediumBanner = AdPosition::Center;
    // The order is part of the contract: the small banner comes first and the medium one last,
    // which is what puts the medium one on top when they are drawn in order.
    const auto shown = frontend::bannersOnScreen(v);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].size, frontend::BannerOnScreen::Size::Small);
    EXPECT_FLOAT_EQ(shown[0].rect.w, frontend::kBannerWidth);
    EXPECT_FLOAT_EQ(shown[0].rect.y + shown[0].rect.h, frontend::kCanvasHeight);
    EXPECT_EQ(shown[1].size, frontend::BannerOnScreen::Size::Medium);
    EXPECT_FLOAT_EQ(shown[1].rect.h, frontend::kMediumBannerHeight);
    EXPECT_FLOAT_EQ(shown[1].rect.centerY(), frontend::kCanvasHeight / 2);

    // Presses land on a banner only inside it.
    EXPECT_TRUE(frontend::onBanner(v, 640, 700));
    EXPECT_TRUE(frontend::onBanner(v, 640, 360));
    // This point falls in the gap between the two: below the centred medium banner and above the
    // small one. The next point is level with the small banner but to its left.
    EXPECT_FALSE(frontend::onBanner(v, 640, 640));
    EXPECT_FALSE(frontend::onBanner(v, 100, 700));
}

TEST(InterstitialLayout, TheCloseControlIsOnTheCanvasClearOfTheCardAndEasyToHit) {
    const auto& l = frontend::interstitialLayout();
    const Rect canvas{0, 0, frontend::kCanvasWidth, frontend::kCanvasHeight};
    // The canvas starts at 0,0, so its width and height also serve as its right and bottom edges.
    for (const Rect& r : {l.card, l.media, l.close}) {
        EXPECT_GE(r.x, canvas.x);
        EXPECT_GE(r.y, canvas.y);
        EXPECT_LE(r.x + r.w, canvas.w);
        EXPECT_LE(r.y + r.h, canvas.h);
    }
    EXPECT_FALSE(overlaps(l.close, l.card));
    EXPECT_GE(l.close.h, 48.0f);  // a fingertip
    EXPECT_GE(l.close.w, 48.0f);
    EXPECT_GE(l.media.x, l.card.x);
    EXPECT_LE(l.media.y + l.media.h, l.card.y + l.card.h);
}

// The inputs are ones an ad would react to: a point where a bottom banner would lie, and the keys
// and buttons that close an interstitial.
TEST(AdOverlay, WithoutAdsEveryInputReachesTheGame) {
    AdOverlay o;
    const AdView none;
    EXPECT_EQ(o.pointerDown(none, 640, 700), AdInput::Pass);
    EXPECT_EQ(o.pointerUp(none, 640, 700), AdInput::Pass);
    EXPECT_EQ(o.key(none, "Escape", KeyBindings::defaults()), AdInput::Pass);
    EXPECT_EQ(o.key(none, "Up", KeyBindings::defaults()), AdInput::Pass);
    EXPECT_EQ(o.padButton(none, PadButton::B), AdInput::Pass);
    EXPECT_EQ(o.padButton(none, PadButton::Start), AdInput::Pass);
}

TEST(AdOverlay, ABannerKeepsThePressesThatStartOnItAndNothingElse) {
    AdView v;
    v.banner = AdPosition::Bottom;
    v.mediumBanner = AdPosition::TopRight;
    AdOverlay o;
    struct Case {
        const char* what;
        float downX, downY, upX, upY;
        AdInput down, up;
    };
    // The press decides for the release too. Going down at 640,700 on the banner and up at 640,300
    // over the game swallows both; the reverse passes both, so the game never sees half of a
    // press.
    const Case cases[] = {
        {"on the small banner", 640, 700, 640, 700, AdInput::Swallow, AdInput::Swallow},
        {"from the banner onto the game", 640, 700, 640, 300, AdInput::Swallow, AdInput::Swallow},
        {"on the medium banner", 1200, 100, 1200, 100, AdInput::Swallow, AdInput::Swallow},
        {"beside the banner", 400, 700, 400, 700, AdInput::Pass, AdInput::Pass},
        {"from the game onto the banner", 640, 500, 640, 700, AdInput::Pass, AdInput::Pass},
    };
    // One overlay serves all the cases in turn, so a swallowed press that left something behind
    // after its release would spoil a later case that expects Pass.
    for (const Case& c : cases) {
        EXPECT_EQ(o.pointerDown(v, c.downX, c.downY), c.down) << c.what;
        EXPECT_EQ(o.pointerUp(v, c.upX, c.upY), c.up) << c.what;
    }
    // Banners leave the keys and the controller alone.
    EXPECT_EQ(o.key(v, "Escape", KeyBindings::defaults()), AdInput::Pass);
    EXPECT_EQ(o.padButton(v, PadButton::B), AdInput::Pass);
}

TEST(AdOverlay, TheInterstitialClosesOnlyForAPressThatStartsAndEndsOnClose) {
    const AdView v = interstitialView();
    const Rect close = frontend::interstitialLayout().close;
    const float cx = close.centerX(), cy = close.centerY();
    struct Case {
        const char* what;
        float downX, downY, upX, upY;
        AdInput up;
    };
    // Dismiss needs both ends of the press on close. The down itself gives Swallow in all these
    // cases, even on close, so the dismissal comes with the release.
    const Case cases[] = {
        {"on close", cx, cy, cx, cy, AdInput::Dismiss},
        {"slid off close", cx, cy, 640, 360, AdInput::Swallow},
        {"slid onto close", 640, 360, cx, cy, AdInput::Swallow},
        {"on the card", 640, 360, 640, 360, AdInput::Swallow},
        {"on the banner beneath", 640, 700, 640, 700, AdInput::Swallow},
        {"on the surround", 20, 700, 20, 700, AdInput::Swallow},
    };
    for (const Case& c : cases) {
        AdOverlay o;
        EXPECT_EQ(o.pointerDown(v, c.downX, c.downY), AdInput::Swallow) << c.what;
        EXPECT_EQ(o.pointerUp(v, c.upX, c.upY), c.up) << c.what;
        EXPECT_FALSE(o.closeHeld(v)) << c.what << ": nothing is held after the release";
    }
    AdOverlay o;
    o.pointerDown(v, cx, cy);
    EXPECT_TRUE(o.closeHeld(v));
    // A second down without an up between replaces the first, so the close control stops counting
    // as held as soon as a new press lands elsewhere.
    o.pointerDown(v, 640, 360);
    EXPECT_FALSE(o.closeHeld(v));
}

TEST(AdOverlay, AReleaseOfAPressFromBeforeTheInterstitialStaysWithIt) {
    AdOverlay o;
    EXPECT_EQ(o.pointerDown(AdView{}, 640, 360), AdInput::Pass);  // on a game button
    // The game saw this press begin, yet the release is kept from it because the interstitial is
    // up by then. It does not dismiss either, since the press did not start on close.
    EXPECT_EQ(o.pointerUp(interstitialView(), 640, 360), AdInput::Swallow);
    // A press on close that was never released does not close a later interstitial.
    const Rect close = frontend::interstitialLayout().close;
    o.pointerDown(interstitialView(), close.centerX(), close.centerY());
    // This press, made with no ads showing, is what makes the overlay forget the earlier one on
    // close. If it were not forgotten, the release below would give Dismiss.
    EXPECT_EQ(o.pointerDown(AdView{}, 10, 10), AdInput::Pass);
    EXPECT_EQ(o.pointerUp(interstitialView(), close.centerX(), close.centerY()), AdInput::Swallow);
}

TEST(AdOverlay, TheInterstitialTakesEveryKeyButTheWindowsOwn) {
    KeyBindings rebound = KeyBindings::defaults();
    // Back moves to Q in this copy only; the last check in the test uses fresh defaults, where Q
    // is swallowed like other letters.
    rebound.bind(frontend::Action::Back, "Q");
    const AdView v = interstitialView();
    // Keys and controller buttons can be put to a const overlay: their answer comes from the
    // arguments, not from an earlier event.
    const AdOverlay o;
    struct Case {
        const char* key;
        AdInput result;
    };
    const Case cases[] = {
        {"Escape", AdInput::Dismiss},  // kept as the second back key
        {"Q", AdInput::Dismiss},       // the rebound back key
        {"Up", AdInput::Swallow},     {"W", AdInput::Swallow},      {"Space", AdInput::Swallow},
        {"C", AdInput::Swallow},      {"Return", AdInput::Swallow}, {"F10", AdInput::Swallow},
        {"F11", AdInput::Pass},       {"F12", AdInput::Pass},
    };
    for (const Case& c : cases) EXPECT_EQ(o.key(v, c.key, rebound), c.result) << c.key;
    // Without the rebinding Q is just a letter.
    EXPECT_EQ(o.key(v, "Q", KeyBindings::defaults()), AdInput::Swallow);
}

TEST(AdOverlay, TheControllersBAndStartCloseTheInterstitialTheRestIsKept) {
    const AdOverlay o;
    const AdView v = interstitialView();
    EXPECT_EQ(o.padButton(v, PadButton::B), AdInput::Dismiss);
    EXPECT_EQ(o.padButton(v, PadButton::Start), AdInput::Dismiss);
    EXPECT_EQ(o.padButton(v, PadButton::Other), AdInput::Swallow);
}

// The desktop's service as the command line sets it up, after every kind of
// ad has been asked for twice with time to load in between: by default there
// is nothing on screen and every input reaches the game; with the option the
// placeholders are there and take what lands on them.
TEST(AdPlaceholders, OnlyTheOptionPutsThemOnScreenAndInTheWayOfInput) {
    const struct {
        std::vector<std::string> args;
        bool shown;
    } cases[] = {{{}, false}, {{"--level", "1"}, false}, {{"--show-ad-placeholders"}, true}};
    for (const auto& c : cases) {
        // The first argument names the case in failure messages; the guard is needed because the
        // first case has no arguments to index.
        const std::string label = c.args.empty() ? "(no options)" : c.args[0];
        frontend::Options options;
        std::string error;
        ASSERT_TRUE(frontend::parseOptions(c.args, options, error)) << error;
        engine::DevLog log;
        // The log is declared before the service that is given its address, so it is destroyed
        // after it.
        engine::OfflineAdService ads({0.5, 1.0, 1.0, 1.0}, &log);
        // Set before anything is asked for, so both rounds of requests run under the option being
        // tested.
        ads.setPlaceholders(options.showAdPlaceholders);
        ads.update(0.5);
        for (int round = 0; round < 2; ++round) {
            ads.showBanner(AdPosition::Bottom);
            ads.showMediumBanner(AdPosition::Center);
            ads.showInterstitial();
            ads.update(2.0);
        }
        // Three requests in each of two rounds make six lines, and the count is the same whether
        // or not the placeholders are shown.
        EXPECT_EQ(log.lines().size(), 6u) << label;
        const AdView& v = ads.view();
        EXPECT_EQ(frontend::bannersOnScreen(v).size(), c.shown ? 2u : 0u) << label;
        EXPECT_EQ(v.interstitial, c.shown) << label;

        AdOverlay o;
        const AdInput kept = c.shown ? AdInput::Swallow : AdInput::Pass;
        const AdInput closes = c.shown ? AdInput::Dismiss : AdInput::Pass;
        const Rect close = frontend::interstitialLayout().close;
        EXPECT_EQ(o.key(v, "W", KeyBindings{}), kept) << label;
        EXPECT_EQ(o.key(v, "Escape", KeyBindings{}), closes) << label;
        EXPECT_EQ(o.padButton(v, PadButton::Start), closes) << label;
        // Five units in from the corner is inside the close control, which the layout test holds
        // to at least 48 by 48.
        EXPECT_EQ(o.pointerDown(v, close.x + 5, close.y + 5), kept) << label;
        EXPECT_EQ(o.pointerUp(v, close.x + 5, close.y + 5), closes) << label;
        // The overlay only reports Dismiss; taking the interstitial down is left to its caller,
        // which the test plays here.
        ads.dismissInterstitial();
        // A press on the centred medium banner, the interstitial gone.
        EXPECT_EQ(o.pointerDown(ads.view(), 640, 360), kept) << label;
        // With the interstitial gone the release gives Swallow rather than Dismiss, or Pass when
        // no placeholders are shown.
        EXPECT_EQ(o.pointerUp(ads.view(), 640, 360), kept) << label;
    }
}

// A banner swallows the presses inside it, so no screen may put a medium
// banner over its own buttons; and the small banner stays up once shown, over
// every later screen, so it must leave the touch controls clear.
TEST(AdPlacementInTheGame, NoBannerCoversTheButtonsOfItsScreenOrTheTouchControls) {
    content_testing::ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    using Buttons = std::vector<std::pair<std::string, Rect>>;
    // A std::function, captured by reference, lets the lambda call itself for the children. The
    // object passed in counts too, and nothing here asks whether an object is active, so hidden
    // buttons are collected as well.
    std::function<void(const engine::SceneObject&, Buttons&)> buttonsUnder = [&](const engine::SceneObject& o,
                                                                                 Buttons& out) {
        if (const auto* b = o.getComponent<engine::Button>())
            out.push_back({o.name(), frontend::canvasRect(*b)});
        for (const engine::SceneObject* c : o.children()) buttonsUnder(*c, out);
    };
    int mediumHooks = 0;
    std::vector<AdPosition> smallBannerPositions;
    std::function<void(const engine::SceneObject&, const std::string&)> visit =
        [&](const engine::SceneObject& o, const std::string& scene) {
            if (const auto* hook = o.getComponent<game::AdsCalling>()) {
                // Small banner positions are only gathered here and checked after the last scene,
                // while a medium banner is compared at once with the buttons below its own hook.
                if (hook->menuAd) smallBannerPositions.push_back(hook->bannerPosition);
                if (hook->showMBanner) {
                    ++mediumHooks;
                    const auto banner = frontend::adRect(hook->mBannerPosition, frontend::kMediumBannerWidth,
                                                         frontend::kMediumBannerHeight);
                    // A fatal failure inside a lambda returns from that call alone, which is why
                    // it must return void; the walk goes on with the other objects.
                    ASSERT_TRUE(banner) << scene << ": " << o.name();
                    Buttons buttons;
                    buttonsUnder(o, buttons);
                    for (const auto& [name, rect] : buttons)
                        EXPECT_FALSE(overlaps(*banner, rect))
                            << scene << ": the medium banner of " << o.name() << " covers " << name;
                }
            }
            for (const engine::SceneObject* c : o.children()) visit(*c, scene);
        };
    // The loop ends at the first index the build list has no entry for, so scenes added to the
    // list are covered without a change here.
    for (int index = 0; w.world().buildList().byIndex(index); ++index) {
        ASSERT_TRUE(w.world().loadIndexNow(index)) << index;
        for (const engine::SceneObject* root : w.world().scene().roots())
            visit(*root, w.world().scene().name());
    }
    // Without these two checks the test would pass on scenes where no hook was found and nothing
    // was compared.
    EXPECT_GT(mediumHooks, 0);
    ASSERT_FALSE(smallBannerPositions.empty());
    for (const AdPosition p : smallBannerPositions) {
        const auto banner = frontend::adRect(p, frontend::kBannerWidth, frontend::kBannerHeight);
        ASSERT_TRUE(banner) << static_cast<int>(p);
        for (const frontend::TouchButton& t : frontend::touchButtons())
            EXPECT_FALSE(overlaps(*banner, t.rect))
                << "the small banner covers the touch control " << t.label;
    }
}

// The small banner, once shown, stays over every later screen and keeps the
// presses on it; so every button of every scene, shown now or later, sits on the
// canvas and clear of it.
TEST(AdPlacementInTheGame, EveryButtonIsOnTheCanvasAndClearOfTheSmallBanner) {
    content_testing::ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    // Names and rectangles are stored as copies, so they can be compared after later scenes have
    // been loaded.
    std::vector<std::pair<std::string, Rect>> buttons;
    // A set, so hooks that share a position cause one comparison per button instead of repeating
    // it.
    std::set<AdPosition> banners;
    std::function<void(const engine::SceneObject&, const std::string&)> visit =
        [&](const engine::SceneObject& o, const std::string& scene) {
            if (const auto* b = o.getComponent<engine::Button>())
                buttons.push_back({scene + ": " + o.name(), frontend::canvasRect(*b)});
            if (const auto* hook = o.getComponent<game::AdsCalling>(); hook && hook->menuAd)
                banners.insert(hook->bannerPosition);
            for (const engine::SceneObject* c : o.children()) visit(*c, scene);
        };
    for (int index = 0; w.world().buildList().byIndex(index); ++index) {
        ASSERT_TRUE(w.world().loadIndexNow(index)) << index;
        for (const engine::SceneObject* root : w.world().scene().roots())
            visit(*root, w.world().scene().name());
    }
    ASSERT_FALSE(banners.empty());
    // A floor, not an exact count: it catches a walk that misses most of the buttons while leaving
    // room for screens to change.
    ASSERT_GT(buttons.size(), 50u);
    const Rect canvas{0, 0, frontend::kCanvasWidth, frontend::kCanvasHeight};
    for (const auto& [name, rect] : buttons) {
        // Touching the edge is allowed: a button 180 wide at x 1100 ends at exactly 1280 and
        // passes.
        EXPECT_TRUE(rect.x >= canvas.x && rect.y >= canvas.y && rect.x + rect.w <= canvas.w &&
                    rect.y + rect.h <= canvas.h)
            << name << " is off the canvas at " << rect.x << "," << rect.y;
        // Buttons are checked against the positions found in all scenes, not just their own,
        // because a banner shown in one scene can still be up in another.
        for (const AdPosition p : banners) {
            const auto banner = frontend::adRect(p, frontend::kBannerWidth, frontend::kBannerHeight);
            ASSERT_TRUE(banner) << static_cast<int>(p);
            EXPECT_FALSE(overlaps(*banner, rect)) << "the small banner covers " << name;
        }
    }
}
