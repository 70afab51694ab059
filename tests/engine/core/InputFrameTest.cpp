// The world's input: what a frame's owner built comes into play for one
// frame; held controls carry on, presses are spent.
#include <gtest/gtest.h>

#include "engine/services/Input.h"

namespace {

using engine::Action;
using engine::InputFrame;
using engine::Key;

// Writes go to next() and reads come from current(); beginFrame is what carries one into the
// other, so nothing written here may show before the first call.
TEST(Input, ABuiltFrameComesIntoPlayForOneFrameAndOnlyItsHeldControlsCarryOn) {
    engine::Input in;
    in.next().throttle = 0.7f;
    in.next().hold(Action::Handbrake, true);
    in.next().press(Action::Camera);
    in.next().lookX = 4.0f;
    in.press(Key::C);
    EXPECT_FALSE(in.keyDown(Key::C)) << "not before its frame";

    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::C));
    EXPECT_TRUE(in.current().wasPressed(Action::Camera));
    EXPECT_EQ(in.current().throttle, 0.7f);
    EXPECT_EQ(in.current().lookX, 4.0f);

    // Nothing was built in between, so whatever is still set now was carried over from the frame
    // before.
    in.beginFrame();
    EXPECT_EQ(in.current().lookX, 0.0f) << "looking around is a frame's own";
    EXPECT_FALSE(in.keyDown(Key::C));
    EXPECT_FALSE(in.current().wasPressed(Action::Camera));
    EXPECT_EQ(in.current().throttle, 0.7f) << "held until changed";
    EXPECT_TRUE(in.current().holds(Action::Handbrake));
}

TEST(InputFrame, ActionsAreBitsOfTheirOwn) {
    InputFrame f;
    for (int i = 0; i < engine::kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        f.hold(a, true);
        // After action i is held, exactly the actions 0 to i must read as held. If two shared a
        // bit, the later one would already read as held when only the earlier was set.
        for (int j = 0; j < engine::kActionCount; ++j)
            EXPECT_EQ(f.holds(static_cast<Action>(j)), j <= i) << engine::actionName(a);
    }
    f.hold(Action::Back, false);
    EXPECT_FALSE(f.holds(Action::Back));
    EXPECT_TRUE(f.holds(Action::Camera));
}

}  // namespace
