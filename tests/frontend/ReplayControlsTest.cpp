/*
 * Presses sequences of replay buttons on a fresh ReplayControls, then checks which buttons it
 * offers and where they lie. The buttons depend on the offered flag, which the tests set first,
 * and on the state left by earlier presses. The first test compares labels in order at one canvas
 * size; the second takes the idle and the playing set on three canvas sizes and compares
 * rectangles and ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/Overlays.h"

namespace {

using frontend::OverlayButton;
using frontend::ReplayControls;

std::vector<std::string> labels(const ReplayControls& c) {
    std::vector<std::string> out;
    for (const OverlayButton& b : c.buttons(1280, 720)) out.push_back(b.label);
    return out;
}

TEST(ReplayControls, TheButtonsFollowWhatIsPlaying) {
    using Id = ReplayControls::Id;
    // The speed and pause labels name what the next press will do, not the present state: 2x at
    // normal speed, 1x once doubled. Exit drops the doubled speed, so starting again offers 2x,
    // and Restart ends a pause.
    const struct {
        const char* name;
        std::vector<int> presses;
        bool offered;
        std::vector<std::string> shown;
    } cases[] = {
        {"a run in play", {}, false, {}},
        {"a run that ended", {}, true, {"Replay"}},
        {"its replay playing", {Id::Start}, true, {"Pause", "2x", "Restart", "View", "Exit"}},
        {"paused", {Id::Start, Id::Pause}, true, {"Play", "2x", "Restart", "View", "Exit"}},
        {"paused and played on",
         {Id::Start, Id::Pause, Id::Pause},
         true,
         {"Pause", "2x", "Restart", "View", "Exit"}},
        {"at twice the speed", {Id::Start, Id::Speed}, true, {"Pause", "1x", "Restart", "View", "Exit"}},
        {"restarted from a pause",
         {Id::Start, Id::Pause, Id::Restart},
         true,
         {"Pause", "2x", "Restart", "View", "Exit"}},
        {"left", {Id::Start, Id::Speed, Id::Exit}, true, {"Replay"}},
        {"left, then again",
         {Id::Start, Id::Speed, Id::Exit, Id::Start},
         true,
         {"Pause", "2x", "Restart", "View", "Exit"}},
    };
    for (const auto& c : cases) {
        ReplayControls controls;
        controls.offered = c.offered;
        for (const int id : c.presses) controls.press(id);
        EXPECT_EQ(labels(controls), c.shown) << c.name;
    }
}

// On every window shape the buttons stay whole on the canvas, apart from each
// other, clear of the end panels' own buttons (down to two thirds of the
// height) and of the settings screen's ids.
TEST(ReplayControls, TheButtonsFitEveryCanvasAndCoverNothing) {
    for (const auto& [w, h] : {std::pair{1280.0f, 720.0f}, {1600.0f, 720.0f}, {720.0f, 1280.0f}})
        for (const bool playing : {false, true}) {
            ReplayControls c;
            c.offered = true;
            if (playing) c.press(ReplayControls::Start);
            const auto buttons = c.buttons(w, h);
            // Without this an empty list would skip the checks below and pass.
            ASSERT_FALSE(buttons.empty());
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const frontend::Rect& r = buttons[i].rect;
                EXPECT_GE(r.x, 0) << w << "x" << h << " " << buttons[i].label;
                EXPECT_LE(r.x + r.w, w) << w << "x" << h << " " << buttons[i].label;
                // On a canvas 720 high the limit is y 480, on one 1280 high about 853.
                EXPECT_GE(r.y, h * 2 / 3) << w << "x" << h << " " << buttons[i].label;
                EXPECT_LE(r.y + r.h, h) << w << "x" << h << " " << buttons[i].label;
                EXPECT_GE(buttons[i].id, static_cast<int>(ReplayControls::Start));
                // Comparing with earlier buttons only takes each pair once, 10 pairs for the five
                // playback buttons. Two buttons are apart when one lies wholly to one side of the
                // other, and touching edges are allowed.
                for (std::size_t j = 0; j < i; ++j) {
                    const frontend::Rect& o = buttons[j].rect;
                    EXPECT_TRUE(r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h)
                        << buttons[i].label << " over " << buttons[j].label;
                }
            }
        }
}

}  // namespace
