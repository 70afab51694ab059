#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "frontend/Canvas.h"
#include "support/TestWorld.h"

using frontend::CanvasFit;
using frontend::Rect;

// The canvas fills the window with no bars: 720 units on the short side, at
// least 1280 on the long one.
TEST(CanvasFit, TheCanvasFillsTheWindowWithItsShortSideAt720) {
    struct Case {
        int w, h;
        float scale, width, height;
    };
    const Case cases[] = {
        {1280, 720, 1.0f, 1280, 720},  {2560, 1440, 2.0f, 1280, 720}, {2340, 1080, 1.5f, 1560, 720},
        {1024, 768, 0.8f, 1280, 960},  {640, 360, 0.5f, 1280, 720},   {720, 1280, 1.0f, 720, 1280},
        {1080, 2340, 1.5f, 720, 1560}, {768, 1024, 0.8f, 960, 1280},
    };
    for (const Case& c : cases) {
        const CanvasFit f = CanvasFit::forWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(f.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.width, c.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.height, c.height) << c.w << "x" << c.h;
        EXPECT_EQ(f.portrait(), c.h > c.w) << c.w << "x" << c.h;
        // A pixel and its canvas point map back and forth; the canvas is the window.
        float cx = 0, cy = 0;
        f.toCanvas(100 * c.scale, 50 * c.scale, cx, cy);
        EXPECT_NEAR(cx, 100, 1e-3);
        EXPECT_NEAR(cy, 50, 1e-3);
        const Rect p = f.toPixels({0, 0, f.width, f.height});
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.w, static_cast<float>(c.w));
        EXPECT_FLOAT_EQ(p.h, static_cast<float>(c.h));
    }
}

// The screens drawn for a 1280x720 frame alone see it fitted whole, as all of
// the UI once was.
TEST(CanvasFit, TheWholeFrameFitsWithBarsOnTheLongSide) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {{1280, 720, 1.0f, 0, 0},
                          {2340, 1080, 1.5f, 210, 0},
                          {1024, 768, 0.8f, 0, 96},
                          {720, 1280, 0.5625f, 0, 437.5f}};
    for (const Case& c : cases) {
        const CanvasFit f = CanvasFit::wholeFrame(c.w, c.h);
        EXPECT_FLOAT_EQ(f.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.offsetX, c.offsetX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.offsetY, c.offsetY) << c.w << "x" << c.h;
        float cx = 0, cy = 0;
        f.toCanvas(c.offsetX + 100 * c.scale, c.offsetY + 50 * c.scale, cx, cy);
        EXPECT_NEAR(cx, 100, 1e-3);
        EXPECT_NEAR(cy, 50, 1e-3);
    }
}

class CanvasScene : public ::testing::Test {
  protected:
    template <class W>
    W& widget(const std::string& name, float x, float y, float w, float h,
              engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = tw.make(name, parent);
        W& c = tw.add<W>(o);
        c.rect = {x, y, 0};
        c.extent = {w, h, 0};
        return c;
    }
    testing_support::TestWorld tw;
};

TEST_F(CanvasScene, RectsAreRelativeToTheNearestWidgetAbove) {
    auto& panel = widget<engine::Image>("Panel", 640, 360, 600, 400);
    engine::SceneObject& group = tw.make("Group", &panel.object());  // no widget of its own
    group.setLocalPosition({999, 999, 0});                           // transforms play no part in the canvas
    auto& button = widget<engine::Button>("Play", 100, -50, 200, 80, &group);
    auto& label = widget<engine::Text>("Label", 10, 0, 180, 40, &button.object());
    tw.start();
    const Rect r = frontend::canvasRect(button);
    EXPECT_FLOAT_EQ(r.centerX(), 740);
    EXPECT_FLOAT_EQ(r.centerY(), 310);
    EXPECT_FLOAT_EQ(r.w, 200);
    EXPECT_FLOAT_EQ(frontend::canvasRect(label).centerX(), 750);
    EXPECT_FLOAT_EQ(frontend::canvasRect(panel).x, 340);
}

TEST_F(CanvasScene, OnlyEnabledWidgetsOfActiveObjectsAreLaidOutInSceneOrder) {
    engine::SceneObject& scenery = tw.make("Scenery");  // a root with no widget until one is moved in
    tw.make("Lamp", &scenery);
    auto& back = widget<engine::Image>("Back", 640, 360, 1280, 720);
    auto& hidden = widget<engine::Text>("Hidden", 100, 100, 100, 40, &back.object());
    auto& off = widget<engine::Text>("Off", 100, 100, 100, 40);
    auto& play = widget<engine::Button>("Play", 640, 600, 200, 80);
    play.label = "Play";
    auto& sign = widget<engine::Text>("Sign", 100, 100, 100, 40);
    hidden.object().setActive(false);
    off.setEnabled(false);
    tw.start();
    sign.object().setParent(&scenery);
    const auto items = frontend::layoutUi(tw.world().scene());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].widget, &sign);
    EXPECT_EQ(items[1].widget, &back);
    EXPECT_EQ(items[2].button, &play);
    EXPECT_EQ(items[2].text, "Play");
    EXPECT_EQ(items[2].kind, frontend::UiItem::Kind::Button);
}

TEST_F(CanvasScene, PressesReachTheTopmostButtonThroughTextsAndFromChildren) {
    auto& under = widget<engine::Button>("Under", 640, 360, 400, 400);
    auto& over = widget<engine::Button>("Over", 640, 360, 100, 100);
    auto& icon = widget<engine::Image>("Icon", 0, 0, 40, 40, &over.object());
    widget<engine::Text>("Title", 640, 360, 1280, 100);  // a wide title over both
    auto& panel = widget<engine::Image>("Popup", 200, 200, 200, 200);
    tw.start();
    const auto items = frontend::layoutUi(tw.world().scene());
    struct Case {
        float x, y;
        engine::Button* hit;
    };
    const Case cases[] = {
        {640, 360, &over},    // the icon is the button's child
        {680, 360, &over},    // the button itself, under the title
        {500, 500, &under},   // only the big button here
        {200, 200, nullptr},  // the popup panel blocks
        {1200, 100, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(frontend::hitButton(items, c.x, c.y), c.hit) << c.x << "," << c.y;
    // What lies beneath the UI gets no press where an image or a button is,
    // only where there are texts or nothing.
    EXPECT_TRUE(frontend::uiUnder(items, 200, 200));
    EXPECT_TRUE(frontend::uiUnder(items, 500, 500));
    EXPECT_FALSE(frontend::uiUnder(items, 100, 360));  // the title only
    EXPECT_FALSE(frontend::uiUnder(items, 1200, 100));
    EXPECT_EQ(&icon.object(), over.object().child(0));
    static_cast<void>(panel);
}

TEST(ButtonLooks, NormalPressedAndDisabledDiffer) {
    engine::Button a, b;
    b.interactable = false;
    EXPECT_EQ(frontend::lookOf(a, nullptr), frontend::ButtonLook::Normal);
    EXPECT_EQ(frontend::lookOf(a, &a), frontend::ButtonLook::Pressed);
    EXPECT_EQ(frontend::lookOf(b, &b), frontend::ButtonLook::Disabled);
    const engine::Color green{0.1f, 0.75f, 0.3f, 1.0f};
    const auto pressed = frontend::shade(green, frontend::ButtonLook::Pressed);
    const auto disabled = frontend::shade(green, frontend::ButtonLook::Disabled);
    EXPECT_EQ(frontend::shade(green, frontend::ButtonLook::Normal), green);
    EXPECT_LT(pressed.g, green.g);
    EXPECT_LT(disabled.a, 1.0f);
    // Greyed: the channels move together.
    EXPECT_LT(std::abs(disabled.g - disabled.r), std::abs(green.g - green.r) * 0.5f);
}

// Placements as the content generator writes them, for the scene "Shapes".
constexpr const char* kLayouts = R"({"scenes": {"Shapes": {
    "Dim": {"anchors": [0, 0, 1, 1], "portrait": {"rect": [360, 640], "extent": [720, 1280]}},
    "Dim/Back": {"anchors": [0, 1, 0, 1], "portrait": {"rect": [-240, 550], "extent": [180, 72]}},
    "Dim/Row/Resume": {"portrait": {"rect": [0, 200], "extent": [240, 80]}},
    "Pause": {"anchors": [1, 0, 1, 0]},
    "Tip": {"anchors": [0.5, 0, 0.5, 0], "portrait": {"rect": [360, 130], "extent": [680, 80]}}
}}})";

class AnchoredScene : public CanvasScene {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(layouts.parse(kLayouts, "layouts.json", error)) << error;
        dim = &widget<engine::Image>("Dim", 640, 360, 1280, 720);
        back = &widget<engine::Button>("Back", -520, 290, 180, 72, &dim->object());
        engine::SceneObject& row = tw.make("Row", &dim->object());  // a group without a widget
        resume = &widget<engine::Button>("Resume", -300, 150, 240, 80, &row);
        pause = &widget<engine::Button>("Pause", 1210, 50, 90, 80);
        tip = &widget<engine::Text>("Tip", 640, 120, 900, 50);
        free = &widget<engine::Button>("Free", 640, 600, 200, 80);  // nothing in the layouts
        tw.start();
    }
    Rect at(const engine::Widget& w, int pixelWidth, int pixelHeight) const {
        return frontend::canvasRect(
            w,
            frontend::LayoutContext::of(CanvasFit::forWindow(pixelWidth, pixelHeight), &layouts, "Shapes"));
    }
    frontend::UiLayouts layouts;
    engine::Image* dim = nullptr;
    engine::Button *back = nullptr, *resume = nullptr, *pause = nullptr, *free = nullptr;
    engine::Text* tip = nullptr;
};

TEST_F(AnchoredScene, At1280x720EveryWidgetIsWhereTheSceneSaysWhateverItsAnchors) {
    for (const engine::Widget* w :
         std::initializer_list<const engine::Widget*>{dim, back, resume, pause, tip, free}) {
        const Rect with = at(*w, 1280, 720), without = frontend::canvasRect(*w);
        EXPECT_FLOAT_EQ(with.x, without.x) << w->object().name();
        EXPECT_FLOAT_EQ(with.y, without.y) << w->object().name();
        EXPECT_FLOAT_EQ(with.w, without.w) << w->object().name();
        EXPECT_FLOAT_EQ(with.h, without.h) << w->object().name();
    }
    EXPECT_FLOAT_EQ(frontend::canvasRect(*back).x, 640 - 520 - 90);
}

// A wider landscape canvas (2340x1080 is 1560x720): the dim stretches over all
// of it, widgets anchored to an edge keep their distance to it, the rest keep
// to the centre.
TEST_F(AnchoredScene, OnAWiderCanvasAnchorsKeepWidgetsToTheirEdges) {
    const Rect d = at(*dim, 2340, 1080);
    EXPECT_FLOAT_EQ(d.x, 0);
    EXPECT_FLOAT_EQ(d.w, 1560);
    EXPECT_FLOAT_EQ(d.h, 720);
    EXPECT_FLOAT_EQ(at(*pause, 2340, 1080).x + 90, 1560 - 25);  // 25 from the right, as at 1280
    EXPECT_FLOAT_EQ(at(*back, 2340, 1080).x, 30);               // 30 from the left, as at 1280
    EXPECT_FLOAT_EQ(at(*resume, 2340, 1080).centerX(), 780 - 300);
    EXPECT_FLOAT_EQ(at(*free, 2340, 1080).centerX(), 780);
    EXPECT_FLOAT_EQ(at(*tip, 2340, 1080).centerY(), 120);
    // A squarer one (1024x768 is 1280x960): the same down the canvas.
    EXPECT_FLOAT_EQ(at(*dim, 1024, 768).h, 960);
    EXPECT_FLOAT_EQ(at(*back, 1024, 768).centerY(), 960 - 70);
    EXPECT_FLOAT_EQ(at(*pause, 1024, 768).centerY(), 50);
    EXPECT_FLOAT_EQ(at(*free, 1024, 768).centerY(), 600 + 120);
}

// A portrait canvas takes the portrait layouts: roots count from its corner,
// children from their parent's centre; anchors still follow a canvas taller
// than 720x1280. Widgets with no portrait layout keep their landscape one.
TEST_F(AnchoredScene, OnAPortraitCanvasThePortraitLayoutsAreUsed) {
    struct Case {
        const engine::Widget* w;
        int pixelWidth, pixelHeight;
        Rect expected;
    };
    const Case cases[] = {
        {dim, 720, 1280, {0, 0, 720, 1280}},
        {dim, 1080, 2340, {0, 0, 720, 1560}},
        {back, 720, 1280, {360 - 240 - 90, 640 + 550 - 36, 180, 72}},
        {back, 1080, 2340, {360 - 240 - 90, 780 + 550 + 140 - 36, 180, 72}},  // kept to the bottom
        {resume, 720, 1280, {360 - 120, 640 + 200 - 40, 240, 80}},
        {resume, 1080, 2340, {360 - 120, 780 + 200 - 40, 240, 80}},  // centred
        {tip, 720, 1280, {20, 90, 680, 80}},
        {tip, 1080, 2340, {20, 90, 680, 80}},  // kept to the top
        // No portrait layout: as laid out for landscape, its anchors measured
        // from the landscape canvas.
        {pause, 720, 1280, {720 - 25 - 90, 10, 90, 80}},
        {free, 720, 1280, {360 - 100, 640 + 240 - 40, 200, 80}},
    };
    for (const Case& c : cases) {
        const Rect r = at(*c.w, c.pixelWidth, c.pixelHeight);
        const std::string what = c.w->object().name() + " at " + std::to_string(c.pixelWidth) + "x" +
                                 std::to_string(c.pixelHeight);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << what;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << what;
        EXPECT_FLOAT_EQ(r.w, c.expected.w) << what;
        EXPECT_FLOAT_EQ(r.h, c.expected.h) << what;
    }
    // Another scene's layouts are not this one's.
    const Rect other = frontend::canvasRect(
        *back, frontend::LayoutContext::of(CanvasFit::forWindow(720, 1280), &layouts, "Elsewhere"));
    EXPECT_FLOAT_EQ(other.centerX(), 360 - 520);
}

TEST_F(AnchoredScene, LayingOutAndHittingUseTheCanvasOfTheWindow) {
    const auto ctx = frontend::LayoutContext::of(CanvasFit::forWindow(720, 1280), &layouts, "Shapes");
    const auto items = frontend::layoutUi(tw.world().scene(), ctx);
    EXPECT_EQ(frontend::hitButton(items, 120, 1190), back);
    EXPECT_EQ(frontend::hitButton(items, 300, 820), resume);
    // Where they are at 1280x720, nothing but the dim is.
    EXPECT_EQ(frontend::hitButton(items, 340, 510), nullptr);
}

TEST(UiLayouts, ABrokenFileIsRefusedNamingThePlace) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"{", "layouts.json: not JSON"},
        {"[]", "layouts.json: scenes"},
        {R"({"scenes": {"A": []}})", "layouts.json: scenes.A:"},
        {R"({"scenes": {"A": {"P": {"anchors": [0, 0, 1]}}}})", "scenes.A.\"P\".anchors: four numbers"},
        {R"({"scenes": {"A": {"P": {"anchors": [0, 0, 1, 2]}}}})",
         "scenes.A.\"P\".anchors: anchors run from 0 to 1"},
        {R"({"scenes": {"A": {"P": {"anchors": [1, 0, 0, 1]}}}})", "a min anchor is past its max"},
        {R"({"scenes": {"A": {"P": {"anchors": [0, "a", 1, 1]}}}})", "scenes.A.\"P\".anchors[1]: a number"},
        {R"({"scenes": {"A": {"P": {"portrait": {"rect": [1, 2]}}}}})",
         "scenes.A.\"P\".portrait: a portrait layout needs"},
        {R"({"scenes": {"A": {"P": {"portrait": {"rect": [1, 2], "extent": [3, -4]}}}}})",
         "portrait.extent: a size cannot be negative"},
        {R"({"scenes": {"A": {"P": {"portrait": {"rect": [1, 2], "extent": [3, 4], "size": 1}}}}})",
         "portrait.size: unknown key"},
        {R"({"scenes": {"A": {"P": {"anchor": [0, 0, 1, 1]}}}})", "scenes.A.\"P\".anchor: unknown key"},
    };
    for (const Case& c : cases) {
        frontend::UiLayouts l;
        std::string error;
        ASSERT_TRUE(l.parse(R"({"scenes": {"A": {"P": {}}}})", "layouts.json", error));
        EXPECT_FALSE(l.parse(c.text, "layouts.json", error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " gave: " << error;
        // Nothing of a refused file, nor of the one before it, is kept.
        EXPECT_TRUE(l.empty()) << c.text;
        EXPECT_EQ(l.find("A", "P"), nullptr) << c.text;
    }
    frontend::UiLayouts l;
    std::string error;
    EXPECT_FALSE(l.load("/nonexistent/layouts.json", error));
    EXPECT_NE(error.find("/nonexistent/layouts.json"), std::string::npos) << error;
}
