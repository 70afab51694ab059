#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "content/ContentWorld.h"
#include "engine/ui/Widgets.h"
#include "frontend/Bindings.h"
#include "frontend/Canvas.h"
#include "frontend/Overlays.h"

using frontend::Action;
using frontend::ControlMapper;
using frontend::KeyBindings;

TEST(KeyBindings, BindingAKeyTakesItFromItsOldActionAndKeepsTwoKeys) {
    KeyBindings b = KeyBindings::defaults();
    EXPECT_EQ(b.actionOf("W"), Action::Accelerate);
    b.bind(Action::Camera, "W");
    EXPECT_EQ(b.actionOf("W"), Action::Camera);
    EXPECT_EQ(b.keys(Action::Accelerate), (std::vector<std::string>{"Up"}));
    EXPECT_EQ(b.keys(Action::Camera), (std::vector<std::string>{"W", "C"}));
    b.bind(Action::Camera, "V");
    EXPECT_EQ(b.keys(Action::Camera), (std::vector<std::string>{"V", "W"}));
    EXPECT_FALSE(b.actionOf("C").has_value());
}

TEST(ControlMapper, KeyPressesReachTheFrameAsTheirOwnKeyTheirActionsKeyAndTheirAction) {
    KeyBindings b = KeyBindings::defaults();
    b.bind(Action::Back, "Q");
    b.bind(Action::Camera, "V");
    const ControlMapper m(b);
    using engine::InputFrame;
    struct Case {
        const char* key;
        std::vector<engine::Key> presses;
        std::uint32_t actions;
    };
    const Case cases[] = {
        // still the back key, and the engine's own Escape
        {"Escape", {engine::Key::Escape}, InputFrame::bit(engine::Action::Back)},
        {"Q", {engine::Key::Escape}, InputFrame::bit(engine::Action::Back)},  // rebound back key
        {"V", {engine::Key::C}, InputFrame::bit(engine::Action::Camera)},     // rebound camera key
        {"C", {engine::Key::C}, InputFrame::bit(engine::Action::Camera)},     // kept as the older camera key
        {"W", {engine::Key::W, engine::Key::Up}, 0},
        {"Space", {engine::Key::Space}, InputFrame::bit(engine::Action::Handbrake)},
        {"5", {engine::Key::Alpha5}, 0},
        {"Return", {engine::Key::Return}, 0},
        {"F7", {}, 0},
        // the reset has no key of the game's own behind it
        {"R", {}, InputFrame::bit(engine::Action::Reset)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.pressesFor(c.key), c.presses) << c.key;
        InputFrame frame;
        m.press(c.key, frame);
        EXPECT_EQ(frame.keys, c.presses) << c.key;
        EXPECT_EQ(frame.pressed, c.actions) << c.key;
    }
}

TEST(ControlMapper, DrivingControlsFromKeysPadAndTouch) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        frontend::PadState pad;
        frontend::TouchState touch;
        float throttle, brake, steer;
        bool handbrake;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}, 0, 0, 0, false},
        {"W and D", {"W", "D"}, {}, {}, 1, 0, 1, false},
        {"both steering keys cancel", {"Left", "Right"}, {}, {}, 0, 0, 0, false},
        {"space", {"Space"}, {}, {}, 0, 0, 0, true},
        {"stick inside the dead zone", {}, {0.1f, 0, 0, false}, {}, 0, 0, 0, false},
        {"full stick left and half trigger", {}, {-1.0f, 0, 0.525f, false}, {}, 0.5f, 0, -1, false},
        {"keys steer over the stick", {"A"}, {0.8f, 0, 0, false}, {}, 0, 0, -1, false},
        {"touch pedals and wheel", {}, {}, {false, true, false, true}, 0, 1, 1, false},
        {"pad handbrake", {}, {0, 1.0f, 0, true}, {}, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        ControlMapper m;
        for (const auto& k : c.keys) m.keyDown(k);
        engine::InputFrame in;
        m.apply(in, c.pad, c.touch);
        EXPECT_NEAR(in.throttle, c.throttle, 1e-4) << c.what;
        EXPECT_NEAR(in.brake, c.brake, 1e-4) << c.what;
        EXPECT_NEAR(in.steer, c.steer, 1e-4) << c.what;
        EXPECT_EQ(in.holds(engine::Action::Handbrake), c.handbrake) << c.what;
    }
}

TEST(ControlMapper, ReleasedAndFocusLostKeysLetGo) {
    ControlMapper m;
    engine::InputFrame in;
    m.keyDown("Up");
    m.keyDown("Left");
    m.keyUp("Up");
    m.apply(in, {}, {});
    EXPECT_EQ(in.throttle, 0.0f);
    EXPECT_EQ(in.steer, -1.0f);
    m.releaseAll();
    m.apply(in, {}, {});
    EXPECT_EQ(in.steer, 0.0f);
}

TEST(TouchControls, FingersOnTheControlsHoldThem) {
    const auto& buttons = frontend::touchButtons();
    ASSERT_EQ(buttons.size(), 5u);
    auto centre = [&](Action a) {
        for (const auto& b : buttons)
            if (b.action == a) return std::pair{b.rect.centerX(), b.rect.centerY()};
        return std::pair{-1.0f, -1.0f};
    };
    const auto t =
        frontend::touchStateFor({centre(Action::SteerLeft), centre(Action::Accelerate), {640, 360}});
    EXPECT_TRUE(t.left);
    EXPECT_TRUE(t.accelerate);
    EXPECT_FALSE(t.right);
    EXPECT_FALSE(t.brake);
    EXPECT_FALSE(frontend::touchStateFor({{640, 360}}).accelerate);
    EXPECT_FALSE(t.camera);
    EXPECT_TRUE(frontend::touchStateFor({centre(Action::Camera)}).camera);
}

// The camera button presses the frame's camera action once per finger going
// down, as the C key does; the pedals and the wheel are held, never pressed.
TEST(TouchControls, AFingerDownOnTheCameraButtonPressesTheCameraAction) {
    const auto& buttons = frontend::touchButtons();
    const auto camera = std::find_if(buttons.begin(), buttons.end(), [](const frontend::TouchButton& b) {
        return b.action == Action::Camera;
    });
    ASSERT_NE(camera, buttons.end());
    for (const frontend::TouchButton& b : buttons) {
        engine::InputFrame frame;
        frontend::touchDown(b.rect.centerX(), b.rect.centerY(), frame);
        EXPECT_TRUE(frontend::onTouchControls(b.rect.centerX(), b.rect.centerY())) << b.label;
        EXPECT_EQ(frame.pressed,
                  b.action == Action::Camera ? engine::InputFrame::bit(engine::Action::Camera) : 0u)
            << b.label;
        EXPECT_TRUE(frame.keys.empty()) << b.label;
        // The controls sit apart: a finger is on one control at most.
        for (const frontend::TouchButton& other : buttons) {
            if (&other == &b) continue;
            EXPECT_FALSE(other.rect.contains(b.rect.centerX(), b.rect.centerY())) << b.label << other.label;
        }
    }
    engine::InputFrame frame;
    frontend::touchDown(640, 360, frame);
    EXPECT_EQ(frame.pressed, 0u);
    EXPECT_FALSE(frontend::onTouchControls(640, 360));
}

TEST(TouchControls, ShownOnPhoneShapedOrTouchedWindows) {
    EXPECT_FALSE(frontend::showTouchControls(1280, 720, false));
    EXPECT_FALSE(frontend::showTouchControls(1024, 768, false));
    EXPECT_TRUE(frontend::showTouchControls(2340, 1080, false));
    EXPECT_TRUE(frontend::showTouchControls(1280, 720, true));
}

// The camera button sits over the levels' own screens, so no button of any
// scene (shown now or later: pause, end and HUD panels) may lie under it.
TEST(TouchControls, TheCameraButtonCoversNoButtonOfAnyScene) {
    const auto& buttons = frontend::touchButtons();
    const auto camera = std::find_if(buttons.begin(), buttons.end(), [](const frontend::TouchButton& b) {
        return b.action == Action::Camera;
    });
    ASSERT_NE(camera, buttons.end());
    content_testing::ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    int seen = 0;
    std::function<void(const engine::SceneObject&, const std::string&)> visit =
        [&](const engine::SceneObject& o, const std::string& scene) {
            if (const auto* b = o.getComponent<engine::Button>()) {
                ++seen;
                const frontend::Rect r = frontend::canvasRect(*b);
                const frontend::Rect& c = camera->rect;
                EXPECT_FALSE(r.x < c.x + c.w && c.x < r.x + r.w && r.y < c.y + c.h && c.y < r.y + r.h)
                    << scene << ": the camera button covers " << o.name();
            }
            for (const engine::SceneObject* child : o.children()) visit(*child, scene);
        };
    int drivingScenes = 0;
    for (int index = 0; w.world().buildList().byIndex(index); ++index) {
        ASSERT_TRUE(w.world().loadIndexNow(index)) << index;
        // The touch controls show where the desktop finds a player's vehicle,
        // which the levels set up as they start.
        w.step(2);
        if (!w.world().hasScene() || !w.world().scene().findWithTag("Player")) continue;
        ++drivingScenes;
        for (const engine::SceneObject* root : w.world().scene().roots())
            visit(*root, w.world().scene().name());
    }
    EXPECT_GE(drivingScenes, 2);
    EXPECT_GT(seen, 20);
}
