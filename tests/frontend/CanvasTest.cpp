#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "frontend/Canvas.h"
#include "support/TestWorld.h"

using frontend::CanvasFit;
using frontend::Rect;

TEST(CanvasFit, TheCanvasFitsWholeAndCentred) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {1280, 720, 1.0f, 0, 0},  {2560, 1440, 2.0f, 0, 0}, {2340, 1080, 1.5f, 210, 0},
        {1024, 768, 0.8f, 0, 96}, {640, 360, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        const CanvasFit f = CanvasFit::forWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(f.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.offsetX, c.offsetX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.offsetY, c.offsetY) << c.w << "x" << c.h;
        // A pixel and its canvas point map back and forth.
        float cx = 0, cy = 0;
        f.toCanvas(c.offsetX + 100 * c.scale, c.offsetY + 50 * c.scale, cx, cy);
        EXPECT_NEAR(cx, 100, 1e-3);
        EXPECT_NEAR(cy, 50, 1e-3);
        const Rect p = f.toPixels({100, 50, 200, 100});
        EXPECT_FLOAT_EQ(p.x, c.offsetX + 100 * c.scale);
        EXPECT_FLOAT_EQ(p.w, 200 * c.scale);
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
    auto& back = widget<engine::Image>("Back", 640, 360, 1280, 720);
    auto& hidden = widget<engine::Text>("Hidden", 100, 100, 100, 40, &back.object());
    auto& off = widget<engine::Text>("Off", 100, 100, 100, 40);
    auto& play = widget<engine::Button>("Play", 640, 600, 200, 80);
    play.label = "Play";
    hidden.object().setActive(false);
    off.setEnabled(false);
    tw.start();
    const auto items = frontend::layoutUi(tw.world().scene());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].widget, &back);
    EXPECT_EQ(items[1].button, &play);
    EXPECT_EQ(items[1].text, "Play");
    EXPECT_EQ(items[1].kind, frontend::UiItem::Kind::Button);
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
