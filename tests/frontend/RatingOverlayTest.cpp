// Where the stars go on the real screens, in landscape and portrait: on the
// level buttons of the rated levels only, and on the completion panel between
// its message and its buttons with the reasons under them, over nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentWorld.h"
#include "frontend/Canvas.h"
#include "frontend/Overlays.h"
#include "game/LevelStart.h"
#include "game/Rating.h"

using content_testing::ContentWorld;

namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"landscape", 1280, 720}, {"portrait", 720, 1280}};

// Containment with a hundredth of a unit of slack on every side, so that rounding in the layout
// sums does not fail a rectangle ending exactly on its outer edge.
bool within(const frontend::Rect& inner, const frontend::Rect& outer) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f &&
           inner.x + inner.w <= outer.x + outer.w + 0.01f && inner.y + inner.h <= outer.y + outer.h + 0.01f;
}

// Strict comparisons without slack: rectangles that only share an edge do not overlap, so a line
// of text ending at y 100 may sit directly on a button starting at y 100.
bool overlaps(const frontend::Rect& a, const frontend::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Lays the scene out for one window shape, as the scene stands at the call. Objects must be
// switched on or off beforehand, and a later change shows only in a fresh call.
std::vector<frontend::UiItem> laidOut(ContentWorld& w, const frontend::UiLayouts& layouts,
                                      const Shape& shape) {
    const frontend::CanvasFit fit = frontend::CanvasFit::forWindow(shape.width, shape.height);
    return frontend::layoutUi(w.world().scene(),
                              frontend::LayoutContext::of(fit, &layouts, w.world().scene().name()));
}

// Matches by address, not by name, so the scene must still be alive. The result points into items
// and is good only as long as that vector is; null means the object was not laid out.
const frontend::UiItem* itemOf(const std::vector<frontend::UiItem>& items, const engine::SceneObject& o) {
    for (const frontend::UiItem& item : items)
        if (item.widget && &item.widget->object() == &o) return &item;
    return nullptr;
}

frontend::UiLayouts shippedLayouts() {
    frontend::UiLayouts layouts;
    std::string problem;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. After a failed load the test carries on with the layouts as they
    // are.
    EXPECT_TRUE(layouts.load(content_testing::assetDir() + "/ui/layouts.json", problem)) << problem;
    return layouts;
}

TEST(RatingOverlay, TheBusLevelButtonsShowTheBestKeptForTheirLevelOnly) {
    ContentWorld w;
    ASSERT_TRUE(w.world().loadNow("MainMenu_kestrow"));
    w.world().prefs().setInt("rating.bus.1", 3);
    w.world().prefs().setInt("rating.bus.2", 1);
    w.world().prefs().setInt("rating.bus.3", 7);   // damaged: shown as none
    w.world().prefs().setInt("rating.free.4", 2);  // a free-drive level's, not bus level 4's
    w.world().prefs().setInt("rating.bus.12", 2);  // an off-road level, not on this list
    w.at("Main").setActive(true);
    w.at("Main/City Routes").setActive(true);
    w.at("Main/Off-road Routes").setActive(false);
    const frontend::UiLayouts layouts = shippedLayouts();
    for (const Shape& shape : kShapes) {
        const std::vector<frontend::UiItem> items = laidOut(w, layouts, shape);
        const std::vector<frontend::StarRow> rows = frontend::levelButtonStars(items, w.world().prefs());
        // Only two of the five stored ratings may give a row; a level without one gets no row at
        // all rather than a row of zero stars. Stopping here on a mismatch also keeps the loop
        // below from indexing past the two entries of expected.
        ASSERT_EQ(rows.size(), 2u) << shape.name;
        const struct {
            const char* button;
            int stars;
        } expected[] = {{"Main/City Routes/Level 1", 3}, {"Main/City Routes/Level 2", 1}};
        // Rows are matched to buttons by position, so this also pins their order: Level 1 before
        // Level 2.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const frontend::UiItem* button = itemOf(items, w.at(expected[i].button));
            ASSERT_NE(button, nullptr) << expected[i].button;
            EXPECT_EQ(rows[i].stars, expected[i].stars) << expected[i].button;
            EXPECT_TRUE(within(rows[i].rect, button->rect)) << shape.name << ": " << expected[i].button;
            EXPECT_GT(rows[i].rect.h, 8.0f) << shape.name;
        }
    }
}

TEST(RatingOverlay, TheFreeDriveLevelListShowsItsOwnRatings) {
    ContentWorld w;
    ASSERT_TRUE(w.world().loadNow("LevelList"));
    w.world().prefs().setInt("rating.free.2", 2);
    w.world().prefs().setInt("rating.bus.1", 3);
    w.at("Level List").setActive(true);
    const frontend::UiLayouts layouts = shippedLayouts();
    for (const Shape& shape : kShapes) {
        const std::vector<frontend::UiItem> items = laidOut(w, layouts, shape);
        const std::vector<frontend::StarRow> rows = frontend::levelButtonStars(items, w.world().prefs());
        // The bus rating stored for level 1 must not reach this list's own Level 1; only the
        // free-drive rating of level 2 gives a row.
        ASSERT_EQ(rows.size(), 1u) << shape.name;
        EXPECT_EQ(rows[0].stars, 2);
        const frontend::UiItem* button = itemOf(items, w.at("Level List/Level 2"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(within(rows[0].rect, button->rect)) << shape.name;
    }
}

TEST(RatingOverlay, TheCompletionPanelShowsTheStarsAndReasonsClearOfItsTextsAndButtons) {
    ContentWorld w;
    std::string error;
    ASSERT_TRUE(game::startBusLevel(w.world(), 2, 0, error)) << error;
    engine::SceneObject& panel = w.at("Gameplay UI/Level Complete");
    game::RunRecord run;
    run.mode = game::RunMode::Bus;
    run.level = 2;
    run.outcome = game::RunOutcome::Completed;
    run.clockStart = 200;
    run.clockSeconds = 20;
    run.trafficHits = 1;
    run.kerbHits = 2;
    run.hardBrakes = 1;
    run.sharpTurns = 1;
    run.redLightsRun = 1;
    run.firstStop = game::FirstStop::OutsideZone;
    const game::Rating rating = game::rate(run);
    // One reason each for the clock, traffic, kerbs, hard brakes, sharp turns, red lights and the
    // first stop; the two kerb hits share one. This gives the panel a long list to fit.
    ASSERT_EQ(rating.reasons.size(), 7u);
    const frontend::UiLayouts layouts = shippedLayouts();

    panel.setActive(false);
    EXPECT_FALSE(frontend::completionRating(laidOut(w, layouts, kShapes[0]), run, rating, false))
        << "nothing while the panel is hidden";
    panel.setActive(true);
    game::RunRecord failed = run;
    failed.outcome = game::RunOutcome::TimeUp;
    EXPECT_FALSE(
        frontend::completionRating(laidOut(w, layouts, kShapes[0]), failed, game::rate(failed), false))
        << "nothing for a run that earned no stars";

    for (const Shape& shape : kShapes) {
        const std::vector<frontend::UiItem> items = laidOut(w, layouts, shape);
        // With the last argument true the new-best line comes first, so the reasons start at index
        // 1.
        const auto shown = frontend::completionRating(items, run, rating, true);
        ASSERT_TRUE(shown) << shape.name;
        EXPECT_EQ(shown->stars.stars, 1);
        const frontend::UiItem* panelItem = itemOf(items, panel);
        ASSERT_NE(panelItem, nullptr);
        EXPECT_TRUE(within(shown->stars.rect, panelItem->rect)) << shape.name;
        // On an empty list size() - 1 below would wrap round to a huge unsigned number, so the
        // test stops here first.
        ASSERT_FALSE(shown->lines.empty());
        EXPECT_EQ(shown->lines[0], "New best for this level");
        EXPECT_EQ(shown->lines[1], "Time left 20 s of 200 s  -2");
        // reasons is the rectangle of the first line, and each further line lies one lineHeight
        // lower: the last of 8 lines would be 7 line heights down.
        const frontend::Rect last{
            shown->reasons.x,
            shown->reasons.y + shown->lineHeight * static_cast<float>(shown->lines.size() - 1),
            shown->reasons.w, shown->reasons.h};
        EXPECT_TRUE(within(last, panelItem->rect)) << shape.name << ": the last reason runs off the panel";
        for (const engine::SceneObject* child : panel.children()) {
            const frontend::UiItem* item = itemOf(items, *child);
            // A child that was not laid out has no rectangle to collide with. The panel itself is
            // not among those compared, since the stars are meant to lie on it.
            if (!item) continue;
            EXPECT_FALSE(overlaps(shown->stars.rect, item->rect))
                << shape.name << ": stars over " << child->name();
            for (std::size_t i = 0; i < shown->lines.size(); ++i) {
                const frontend::Rect line{shown->reasons.x,
                                          shown->reasons.y + shown->lineHeight * static_cast<float>(i),
                                          shown->reasons.w, shown->reasons.h};
                EXPECT_FALSE(overlaps(line, item->rect))
                    << shape.name << ": \"" << shown->lines[i] << "\" over " << child->name();
            }
        }
    }
}

TEST(RatingOverlay, AReasonShowsWhatItCost) {
    // The cost follows after two spaces with a minus sign; a reason that cost nothing shows its
    // text alone, without a -0.
    EXPECT_EQ(frontend::reasonLine({"2 collisions with traffic", 4}), "2 collisions with traffic  -4");
    EXPECT_EQ(frontend::reasonLine({"Time left 80 s of 200 s", 0}), "Time left 80 s of 200 s");
}

}  // namespace
