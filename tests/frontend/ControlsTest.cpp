#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    b.bind(Action::Back, "K");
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
        {"K", {engine::Key::Escape}, InputFrame::bit(engine::Action::Back)},  // rebound back key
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

// H sounds the horn while held (as the pad's stick button and the touch horn
// do); Q, E and L press the indicators and the lights once a key press, and a
// rebound key does the same.
TEST(ControlMapper, HornIndicatorsAndLightsFromTheirKeys) {
    using engine::InputFrame;
    struct Case {
        const char* key;
        std::uint32_t pressed;
        bool hornHeld;
    };
    const Case cases[] = {
        {"H", InputFrame::bit(engine::Action::Horn), true},
        {"Q", InputFrame::bit(engine::Action::IndicatorLeft), false},
        {"E", InputFrame::bit(engine::Action::IndicatorRight), false},
        {"L", InputFrame::bit(engine::Action::Lights), false},
        {"J", 0, false},
    };
    for (const Case& c : cases) {
        ControlMapper m;
        InputFrame frame;
        m.press(c.key, frame);
        m.keyDown(c.key);
        m.apply(frame, {}, {});
        EXPECT_EQ(frame.pressed, c.pressed) << c.key;
        EXPECT_EQ(frame.holds(engine::Action::Horn), c.hornHeld) << c.key;
        // None of them is a key the behaviours check.
        EXPECT_TRUE(frame.keys.empty()) << c.key;
        m.keyUp(c.key);
        frame.spendPresses();
        m.apply(frame, {}, {});
        EXPECT_FALSE(frame.holds(engine::Action::Horn)) << c.key << " let go";
    }
    KeyBindings b = KeyBindings::defaults();
    b.bind(Action::Horn, "B");
    ControlMapper rebound(b);
    rebound.keyDown("B");
    InputFrame frame;
    rebound.apply(frame, {}, {});
    EXPECT_TRUE(frame.holds(engine::Action::Horn));

    frontend::PadState pad;
    pad.horn = true;
    frontend::TouchState touch;
    ControlMapper m;
    InputFrame byPad, byTouch, none;
    m.apply(byPad, pad, {});
    touch.horn = true;
    m.apply(byTouch, {}, touch);
    m.apply(none, {}, {});
    EXPECT_TRUE(byPad.holds(engine::Action::Horn));
    EXPECT_TRUE(byTouch.holds(engine::Action::Horn));
    EXPECT_FALSE(none.holds(engine::Action::Horn));
}

TEST(TouchControls, FingersOnTheControlsHoldThem) {
    const auto& buttons = frontend::touchButtons();
    ASSERT_EQ(buttons.size(), 10u);
    auto centre = [&](Action a) {
        for (const auto& b : buttons)
            if (b.action == a) return std::pair{b.rect.centerX(), b.rect.centerY()};
        return std::pair{-1.0f, -1.0f};
    };
    const auto t =
        frontend::touchStateFor(buttons, {centre(Action::SteerLeft), centre(Action::Accelerate), {640, 360}});
    EXPECT_TRUE(t.left);
    EXPECT_TRUE(t.accelerate);
    EXPECT_FALSE(t.right);
    EXPECT_FALSE(t.brake);
    EXPECT_FALSE(frontend::touchStateFor(buttons, {{640, 360}}).accelerate);
    EXPECT_FALSE(t.camera);
    EXPECT_TRUE(frontend::touchStateFor(buttons, {centre(Action::Camera)}).camera);
    EXPECT_FALSE(t.reset);
    EXPECT_TRUE(frontend::touchStateFor(buttons, {centre(Action::Reset)}).reset);
    EXPECT_FALSE(frontend::touchStateFor(buttons, {centre(Action::Reset)}).camera);
    EXPECT_FALSE(t.horn);
    EXPECT_TRUE(frontend::touchStateFor(buttons, {centre(Action::Horn)}).horn);
    const auto signalling = frontend::touchStateFor(buttons, {centre(Action::IndicatorRight)});
    EXPECT_TRUE(signalling.indicatorRight);
    EXPECT_FALSE(signalling.indicatorLeft);
    EXPECT_FALSE(signalling.right);
    EXPECT_FALSE(t.handbrake);
    const auto parked = frontend::touchStateFor(buttons, {centre(Action::Handbrake)});
    EXPECT_TRUE(parked.handbrake);
    EXPECT_FALSE(parked.brake);
}

// The camera and reset buttons press their frame actions once per finger
// going down, as the C and R keys do; the pedals and the wheel are held, never
// pressed. So on every shape of canvas, each control in its place.
TEST(TouchControls, AFingerDownOnTheCameraOrResetButtonPressesItsAction) {
    const std::pair<float, float> canvases[] = {
        {1280, 720}, {720, 1280}, {1560, 720}, {1280, 960}, {720, 1560}};
    for (const auto& [cw, ch] : canvases) {
        const std::string shape =
            std::to_string(static_cast<int>(cw)) + "x" + std::to_string(static_cast<int>(ch));
        const auto buttons = frontend::touchButtons(cw, ch);
        ASSERT_EQ(buttons.size(), 10u);
        for (const frontend::TouchButton& b : buttons) {
            engine::InputFrame frame;
            frontend::touchDown(buttons, b.rect.centerX(), b.rect.centerY(), frame);
            const unsigned expected =
                b.action == Action::Camera           ? engine::InputFrame::bit(engine::Action::Camera)
                : b.action == Action::Reset          ? engine::InputFrame::bit(engine::Action::Reset)
                : b.action == Action::Horn           ? engine::InputFrame::bit(engine::Action::Horn)
                : b.action == Action::IndicatorLeft  ? engine::InputFrame::bit(engine::Action::IndicatorLeft)
                : b.action == Action::IndicatorRight ? engine::InputFrame::bit(engine::Action::IndicatorRight)
                : b.action == Action::Handbrake      ? engine::InputFrame::bit(engine::Action::Handbrake)
                                                     : 0u;
            EXPECT_EQ(frame.pressed, expected) << b.label << " on " << shape;
            EXPECT_TRUE(frame.keys.empty()) << b.label;
            // Whole on the canvas, and apart: a finger is on one control at most.
            EXPECT_TRUE(b.rect.x >= 0 && b.rect.y >= 0 && b.rect.x + b.rect.w <= cw &&
                        b.rect.y + b.rect.h <= ch)
                << b.label << " on " << shape;
            for (const frontend::TouchButton& other : buttons) {
                if (&other == &b) continue;
                const frontend::Rect &r = b.rect, &q = other.rect;
                EXPECT_FALSE(r.x < q.x + q.w && q.x < r.x + r.w && r.y < q.y + q.h && q.y < r.y + r.h)
                    << b.label << " overlaps " << other.label << " on " << shape;
            }
            // Steering under the left thumb, pedals under the right one, at the bottom.
            if (b.action == Action::SteerLeft || b.action == Action::SteerRight) {
                EXPECT_LT(b.rect.x + b.rect.w, cw / 2) << b.label << " on " << shape;
            }
            if (b.action == Action::Brake || b.action == Action::Accelerate) {
                EXPECT_GT(b.rect.x, cw / 2) << b.label << " on " << shape;
            }
            // The indicators by the steering thumb too.
            if (b.action == Action::IndicatorLeft || b.action == Action::IndicatorRight) {
                EXPECT_LT(b.rect.x + b.rect.w, cw / 2) << b.label << " on " << shape;
            }
            if (b.action != Action::Camera && b.action != Action::Reset && b.action != Action::Horn) {
                EXPECT_GT(b.rect.y, ch * 0.6f) << b.label << " on " << shape;
            }
        }
        engine::InputFrame frame;
        frontend::touchDown(buttons, cw / 2, ch / 2, frame);
        EXPECT_EQ(frame.pressed, 0u);
    }
    // The 1280x720 controls are those of the 1280x720 canvas.
    const auto landscape = frontend::touchButtons(1280, 720);
    for (std::size_t i = 0; i < landscape.size(); ++i) {
        EXPECT_EQ(frontend::touchButtons()[i].rect.x, landscape[i].rect.x);
        EXPECT_EQ(frontend::touchButtons()[i].rect.y, landscape[i].rect.y);
    }
}

// The mouse works the controls as a finger: held down on Go it drives, dragged
// onto Brake it brakes, let go nothing is held. A press that starts off the
// controls belongs to the UI and stays so when dragged over them.
TEST(TouchControls, TheMouseWorksThemAsAFinger) {
    using frontend::TouchPointers;
    const auto buttons = frontend::touchButtons(720, 1280);
    auto centre = [&](Action a) {
        for (const auto& b : buttons)
            if (b.action == a) return std::pair{b.rect.centerX(), b.rect.centerY()};
        return std::pair{-1.0f, -1.0f};
    };
    TouchPointers touch;
    engine::InputFrame frame;
    const auto [gx, gy] = centre(Action::Accelerate);
    ASSERT_TRUE(touch.down(TouchPointers::kMouse, gx, gy, buttons, frame));
    EXPECT_TRUE(touch.holds(TouchPointers::kMouse));
    EXPECT_TRUE(touch.state(buttons).accelerate);
    EXPECT_EQ(frame.pressed, 0u);
    const auto [bx, by] = centre(Action::Brake);
    touch.move(TouchPointers::kMouse, bx, by);
    EXPECT_FALSE(touch.state(buttons).accelerate);
    EXPECT_TRUE(touch.state(buttons).brake);
    // A finger beside the mouse steers at the same time.
    const auto [lx, ly] = centre(Action::SteerLeft);
    ASSERT_TRUE(touch.down(7, lx, ly, buttons, frame));
    EXPECT_TRUE(touch.state(buttons).left);
    EXPECT_TRUE(touch.state(buttons).brake);
    // Dragged off every control: held, but on nothing.
    touch.move(TouchPointers::kMouse, 360, 640);
    EXPECT_FALSE(touch.state(buttons).brake);
    EXPECT_TRUE(touch.up(TouchPointers::kMouse));
    EXPECT_FALSE(touch.up(TouchPointers::kMouse));
    EXPECT_TRUE(touch.up(7));
    EXPECT_FALSE(touch.state(buttons).left);

    // Down off the controls: not theirs, even dragged onto Go.
    EXPECT_FALSE(touch.down(TouchPointers::kMouse, 360, 640, buttons, frame));
    touch.move(TouchPointers::kMouse, gx, gy);
    EXPECT_FALSE(touch.state(buttons).accelerate);
    EXPECT_FALSE(touch.up(TouchPointers::kMouse));

    // A click on Reset presses the frame's reset once.
    const auto [rx, ry] = centre(Action::Reset);
    ASSERT_TRUE(touch.down(TouchPointers::kMouse, rx, ry, buttons, frame));
    EXPECT_EQ(frame.pressed, engine::InputFrame::bit(engine::Action::Reset));
    EXPECT_TRUE(touch.state(buttons).reset);
    touch.clear();
    EXPECT_FALSE(touch.holds(TouchPointers::kMouse));
}

TEST(TouchControls, ShownOnPhoneShapedOrTouchedWindows) {
    EXPECT_FALSE(frontend::showTouchControls(1280, 720, false));
    EXPECT_FALSE(frontend::showTouchControls(1024, 768, false));
    EXPECT_TRUE(frontend::showTouchControls(2340, 1080, false));
    EXPECT_TRUE(frontend::showTouchControls(1280, 720, true));
    // A portrait window is a phone's shape.
    EXPECT_TRUE(frontend::showTouchControls(720, 1280, false));
    EXPECT_TRUE(frontend::showTouchControls(1080, 2340, false));
}

// The camera and reset buttons sit beside the levels' own buttons. A screen
// over the whole canvas (pause, end panels) hides the controls and takes the
// presses there; every other button of a driving scene (the HUD's, shown
// with the controls) lies clear of them, in landscape and in portrait, where
// the HUD also keeps clear of the steering and the pedals.
TEST(TouchControls, TheCameraAndResetButtonsCoverNoButtonShownWithThem) {
    content_testing::ContentWorld w;
    ASSERT_TRUE(w.buildListRead);
    frontend::UiLayouts layouts;
    std::string error;
    ASSERT_TRUE(layouts.load(content_testing::assetDir() + "/ui/layouts.json", error)) << error;
    int seen = 0, underScreens = 0;
    int drivingScenes = 0;
    for (const auto& window : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{2340, 1080}}) {
        // Clang 14 cannot capture a structured binding itself.
        const int pw = window.first, ph = window.second;
        const frontend::CanvasFit fit = frontend::CanvasFit::forWindow(pw, ph);
        std::vector<frontend::TouchButton> covering;
        std::vector<frontend::WheelPlace> wheels;
        // In portrait all of them, the wheel too; in landscape the
        // free drive's Controls button has always sat by the steering.
        for (const auto steering : {frontend::TouchSteering::Buttons, frontend::TouchSteering::Wheel}) {
            for (const frontend::TouchButton& t : frontend::touchButtons(fit.width, fit.height, steering))
                if (t.action == Action::Camera || t.action == Action::Reset || t.action == Action::Horn ||
                    t.action == Action::Handbrake || fit.portrait())
                    covering.push_back(t);
            if (const auto wheel = frontend::touchWheel(fit.width, fit.height, steering);
                wheel && fit.portrait())
                wheels.push_back(*wheel);
        }
        ASSERT_EQ(covering.size(), fit.portrait() ? 10u + 8u : 8u);
        ASSERT_EQ(wheels.size(), fit.portrait() ? 1u : 0u);
        std::function<void(const engine::SceneObject&, const std::string&, bool)> visit =
            [&](const engine::SceneObject& o, const std::string& scene, bool onScreen) {
                const auto ctx = frontend::LayoutContext::of(fit, &layouts, scene);
                if (const auto* widget = o.getComponent<engine::Widget>()) {
                    const frontend::Rect r = frontend::canvasRect(*widget, ctx);
                    if (r.x <= 0 && r.y <= 0 && r.x + r.w >= fit.width && r.y + r.h >= fit.height)
                        onScreen = true;
                }
                if (const auto* b = o.getComponent<engine::Button>()) {
                    ++seen;
                    underScreens += onScreen;
                    const frontend::Rect r = frontend::canvasRect(*b, ctx);
                    for (const frontend::TouchButton& t : covering) {
                        const frontend::Rect& c = t.rect;
                        EXPECT_TRUE(onScreen || !(r.x < c.x + c.w && c.x < r.x + r.w && r.y < c.y + c.h &&
                                                  c.y < r.y + r.h))
                            << scene << " at " << pw << "x" << ph << ": " << t.label << " covers " << o.name()
                            << " (" << r.x << ", " << r.y << ", " << r.w << "x" << r.h << ")";
                    }
                    for (const frontend::WheelPlace& c : wheels) {
                        const float nx = std::clamp(c.x, r.x, r.x + r.w),
                                    ny = std::clamp(c.y, r.y, r.y + r.h);
                        EXPECT_TRUE(onScreen || std::hypot(nx - c.x, ny - c.y) >= c.radius)
                            << scene << " at " << pw << "x" << ph << ": the wheel covers " << o.name();
                    }
                }
                for (const engine::SceneObject* child : o.children()) visit(*child, scene, onScreen);
            };
        for (int index = 0; w.world().buildList().byIndex(index); ++index) {
            ASSERT_TRUE(w.world().loadIndexNow(index)) << index;
            // The touch controls show where the desktop finds a player's vehicle,
            // which the levels set up as they start.
            w.step(2);
            if (!w.world().hasScene() || !w.world().scene().findWithTag("Player")) continue;
            ++drivingScenes;
            for (const engine::SceneObject* root : w.world().scene().roots())
                visit(*root, w.world().scene().name(), false);
        }
    }
    EXPECT_GE(drivingScenes, 6);
    EXPECT_GT(seen - underScreens, 20);
    EXPECT_GT(underScreens, 20);
}
