// The game's own screens laid out on the canvas at every shape of window:
// every widget of every scene, each scene loaded in turn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/ContentWorld.h"
#include "engine/ui/Widgets.h"
#include "frontend/Canvas.h"

using frontend::CanvasFit;
using frontend::Rect;

namespace {
// Every widget of every scene of the game as laid out on a canvas, shown now
// or later: (scene: path, rect, is a button).
struct Placed {
    std::string name;    // "scene: path"
    std::string parent;  // the same for the object above
    Rect rect;
    bool button;
};
std::vector<Placed> everyWidget(content_testing::ContentWorld& w, const frontend::UiLayouts& layouts, int pw,
                                int ph) {
    std::vector<Placed> out;
    std::function<void(const engine::SceneObject&, const std::string&)> visit =
        [&](const engine::SceneObject& o, const std::string& path) {
            const std::string here = path.empty() ? o.name() : path + "/" + o.name();
            if (const auto* wd = o.getComponent<engine::Widget>()) {
                const auto ctx = frontend::LayoutContext::of(CanvasFit::forWindow(pw, ph), &layouts,
                                                             w.world().scene().name());
                out.push_back({w.world().scene().name() + ": " + here, w.world().scene().name() + ": " + path,
                               frontend::canvasRect(*wd, ctx),
                               dynamic_cast<const engine::Button*>(wd) != nullptr});
            }
            for (const engine::SceneObject* c : o.children()) visit(*c, here);
        };
    for (int index = 0; w.world().buildList().byIndex(index); ++index) {
        EXPECT_TRUE(w.world().loadIndexNow(index)) << index;
        for (const engine::SceneObject* root : w.world().scene().roots()) visit(*root, "");
    }
    return out;
}
}  // namespace

// The game's own layouts: on every shape of window, every button of every
// screen is on the canvas, whole; and whatever dims or backs the whole
// 1280x720 screen (the pause panel, the menus' backdrops) covers the whole
// window there too.
TEST(UiLayoutsOfTheGame, EveryButtonIsOnTheCanvasAndEveryBackdropCoversItAtAnyShape) {
    content_testing::ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    frontend::UiLayouts layouts;
    std::string error;
    ASSERT_TRUE(layouts.load(content_testing::assetDir() + "/ui/layouts.json", error)) << error;
    const std::pair<int, int> windows[] = {{1280, 720}, {720, 1280}, {1080, 2340}, {2340, 1080}, {1024, 768}};
    for (const auto& [pw, ph] : windows) {
        const CanvasFit fit = CanvasFit::forWindow(pw, ph);
        const auto landscape = everyWidget(w, layouts, 1280, 720);
        const auto placed = everyWidget(w, layouts, pw, ph);
        ASSERT_EQ(landscape.size(), placed.size());
        int backdrops = 0, buttons = 0;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Rect& r = placed[i].rect;
            const std::string what = placed[i].name + " at " + std::to_string(pw) + "x" + std::to_string(ph);
            if (placed[i].button) {
                ++buttons;
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= fit.width + 0.01f &&
                            r.y + r.h <= fit.height + 0.01f)
                    << what << " is off the canvas at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            }
            const Rect& l = landscape[i].rect;
            if (l.x == 0 && l.y == 0 && l.w == frontend::kCanvasWidth && l.h == frontend::kCanvasHeight) {
                ++backdrops;
                EXPECT_TRUE(r.x == 0 && r.y == 0 && r.w == fit.width && r.h == fit.height)
                    << what << " covers " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            }
        }
        EXPECT_GT(buttons, 100);
        EXPECT_GT(backdrops, 10);
    }
}

// In portrait the buttons that show together do not overlap: a row too wide
// for the canvas is set out again, not squeezed. Buttons at the very same
// place are alternatives shown one at a time.
TEST(UiLayoutsOfTheGame, InPortraitNoTwoButtonsOfAScreenOverlap) {
    content_testing::ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    frontend::UiLayouts layouts;
    std::string error;
    ASSERT_TRUE(layouts.load(content_testing::assetDir() + "/ui/layouts.json", error)) << error;
    const auto placed = everyWidget(w, layouts, 720, 1280);
    int compared = 0;
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t k = i + 1; k < placed.size(); ++k) {
            const Placed &a = placed[i], &b = placed[k];
            // A screen's buttons are siblings; a button's own children lie on it by design.
            if (!a.button || !b.button || a.parent != b.parent) continue;
            const Rect &r = a.rect, &q = b.rect;
            if (r.x == q.x && r.y == q.y) continue;
            ++compared;
            EXPECT_FALSE(r.x < q.x + q.w && q.x < r.x + r.w && r.y < q.y + q.h && q.y < r.y + r.h)
                << a.name << " overlaps " << b.name;
        }
    EXPECT_GT(compared, 100);
}
