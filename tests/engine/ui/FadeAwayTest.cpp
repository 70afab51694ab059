// A card that goes by itself: it stays its time, fades out, hides itself
// through its bindings, waits while the game is paused, and comes back whole.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/FadeAway.h"
#include "engine/ui/Widgets.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// Each test gets a fresh world holding one card, an image with a text child, built from JSON and
// already started. The tests move world time on with tw.advance and read the card's active flag
// and the alphas of both widgets. The pointers are borrowed from the scene in tw, so they serve
// only while that scene is loaded.
class FadeAwayCard : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(tw.loadJson(R"({"objects": [
          {"id": "card", "name": "Card", "components": [
             {"type": "Image", "color": [0, 0, 0, 0.8]},
             {"type": "ObjectSwitch"},
             {"type": "FadeAway", "seconds": 2, "fadeSeconds": 0.5,
              "onDone": [{"target": "card", "class": "ObjectSwitch", "op": "deactivate"}]}],
           "children": [{"name": "Label", "components": [{"type": "Text", "text": "Go!", "color": [1, 1, 1, 1]}]}]}
        ]})",
                                &error))
            << error;
        tw.start();
        card = tw.world().scene().find("Card");
        ASSERT_NE(card, nullptr);
        image = card->getComponent<engine::Image>();
        label = tw.world().scene().find("Card/Label")->getComponent<engine::Text>();
    }

    TestWorld tw;
    engine::SceneObject* card = nullptr;
    engine::Image* image = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(FadeAwayCard, StaysItsTimeFadesOutAndHidesItself) {
    // The fade takes the last 0.5 s of the 2 s, so it begins at 1.5 s, just after this point.
    tw.advance(1.4);
    EXPECT_TRUE(card->activeSelf());
    EXPECT_FLOAT_EQ(image->color.a, 0.8f) << "whole before its fade";
    tw.advance(0.35);  // 1.75 s: half way through the fade
    EXPECT_TRUE(card->activeSelf());
    // Each alpha scales from its own authored value: 0.8 * 0.5 = 0.4 here, 1.0 * 0.5 = 0.5 for the
    // label.
    EXPECT_NEAR(image->color.a, 0.4f, 0.03f);
    EXPECT_NEAR(label->color.a, 0.5f, 0.04f) << "the widgets under it fade with it";
    tw.advance(0.3);
    EXPECT_FALSE(card->activeSelf()) << "gone by itself after 2 s";
    EXPECT_FLOAT_EQ(image->color.a, 0.8f) << "put back whole for the next time";
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);

    // Shown again, it stays its whole time again.
    card->setActive(true);
    // 1.9 s is already inside the second fade, yet the card stays active until the full 2 s are
    // over.
    tw.advance(1.9);
    EXPECT_TRUE(card->activeSelf());
    tw.advance(0.2);
    EXPECT_FALSE(card->activeSelf());
}

TEST_F(FadeAwayCard, APausedGameHoldsIt) {
    tw.advance(1.0);
    tw.world().setTimeScale(0.0f);
    // Were these 5 s counted, the card would be long gone.
    tw.advance(5.0);
    EXPECT_TRUE(card->activeSelf());
    tw.world().setTimeScale(1.0f);
    // Only unpaused time adds up: 1.0 + 1.1 = 2.1 s, just past the 2 s.
    tw.advance(1.1);
    EXPECT_FALSE(card->activeSelf());
}

}  // namespace
