#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frontend/Bindings.h"
#include "frontend/Overlays.h"
#include "frontend/TouchSteering.h"

using frontend::Accel;
using frontend::Action;
using frontend::ScreenTurn;
using frontend::SteeringWheel;
using frontend::TouchSteering;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Gravity's push as the sensor reads it with the screen turned `degrees`
// clockwise from upright, the device held as `turn` shows it.
Accel tilted(float degrees, ScreenTurn turn, float lean = 0.0f) {
    const float g = 9.81f, r = degrees * 0.01745329252f;
    // In the screen's own axes first, then into the device's.
    const float right = -g * std::sin(r), up = g * std::cos(r);
    switch (turn) {
        case ScreenTurn::Portrait:
            return {right, up, lean};
        case ScreenTurn::Landscape:
            return {up, -right, lean};
        case ScreenTurn::LandscapeFlipped:
            return {-up, right, lean};
        case ScreenTurn::PortraitFlipped:
            return {-right, -up, lean};
    }
    return {};
}

std::string nameOf(TouchSteering s) {
    return frontend::steeringName(s);
}

}  // namespace

TEST(TouchSteering, TheWheelsAngleGivesTheSteer) {
    const struct {
        float degrees;
        float steer;
    } cases[] = {
        {0.0f, 0.0f},     {3.0f, 0.0f},    // a resting thumb's wobble
        {-4.0f, 0.0f},    {69.5f, 0.5f},   // half way from the rest band to the lock
        {-69.5f, -0.5f},  {135.0f, 1.0f},  // the lock
        {-135.0f, -1.0f}, {400.0f, 1.0f},  // never past full
        {-1e9f, -1.0f},   {kNaN, 0.0f},   {std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(frontend::wheelSteer(c.degrees), c.steer, 1e-4f) << c.degrees;
}

TEST(TouchSteering, TiltingThePhoneLikeAWheelSteersWhicheverWayUpItIs) {
    const ScreenTurn turns[] = {ScreenTurn::Portrait, ScreenTurn::Landscape, ScreenTurn::LandscapeFlipped,
                                ScreenTurn::PortraitFlipped};
    const struct {
        float degrees;  // turned clockwise, as a wheel turned right
        float sensitivity;
        float steer;
    } cases[] = {
        {0.0f, 1.0f, 0.0f},    {1.5f, 1.0f, 0.0f},  // held steady by hand
        {18.5f, 1.0f, 0.5f},   {-18.5f, 1.0f, -0.5f}, {35.0f, 1.0f, 1.0f},
        {-60.0f, 1.0f, -1.0f}, {18.5f, 2.0f, 1.0f},   // twice as sensitive: full at half the turn
        {-9.25f, 2.0f, -0.5f}, {37.0f, 0.5f, 0.5f},   // half as sensitive: twice the turn
        {18.5f, 9.0f, 1.0f},   {18.5f, 0.1f, 0.22f},  // sensitivities out of range are held to it
        {18.5f, kNaN, 0.5f},
    };
    for (const ScreenTurn turn : turns)
        for (const auto& c : cases) {
            const Accel a = tilted(c.degrees, turn, 4.0f);
            EXPECT_NEAR(frontend::tiltSteer(a, turn, c.sensitivity), c.steer, 0.01f)
                << c.degrees << " degrees at sensitivity " << c.sensitivity << ", turn "
                << static_cast<int>(turn);
        }
    // Read as the wrong way up, the same lean steers otherwise: the screen's turn counts.
    const Accel right = tilted(20.0f, ScreenTurn::Landscape);
    EXPECT_NEAR(frontend::tiltSteer(right, ScreenTurn::Landscape, 1.0f), 18.0f / 33.0f, 1e-3f);
    EXPECT_LT(frontend::tiltSteer(right, ScreenTurn::LandscapeFlipped, 1.0f), 0.0f);
    EXPECT_LT(frontend::tiltSteer(right, ScreenTurn::Portrait, 1.0f), 0.0f);
    // Lying flat on a table, or a sensor reading nothing sensible: no steer.
    for (const Accel& a : {Accel{0.5f, -1.0f, 9.7f}, Accel{0.0f, 0.0f, -9.8f}, Accel{kNaN, 9.8f, 0.0f},
                           Accel{0.0f, std::numeric_limits<float>::infinity(), 0.0f}})
        for (const ScreenTurn turn : turns) EXPECT_EQ(frontend::tiltSteer(a, turn, 1.0f), 0.0f);
}

TEST(TouchSteering, TheSettingsFilesWordsForEachWay) {
    for (const TouchSteering s : {TouchSteering::Buttons, TouchSteering::Wheel, TouchSteering::Tilt})
        EXPECT_EQ(frontend::steeringFromName(frontend::steeringName(s)), s);
    EXPECT_EQ(nameOf(TouchSteering::Wheel), "wheel");
    EXPECT_FALSE(frontend::steeringFromName("Wheel"));
    EXPECT_FALSE(frontend::steeringFromName(""));
    EXPECT_EQ(frontend::steeringInUse(TouchSteering::Tilt, false), TouchSteering::Buttons);
    EXPECT_EQ(frontend::steeringInUse(TouchSteering::Tilt, true), TouchSteering::Tilt);
    EXPECT_EQ(frontend::steeringInUse(TouchSteering::Wheel, false), TouchSteering::Wheel);
}

class WheelTest : public ::testing::Test {
  protected:
    void SetUp() override { wheel.setPlace(frontend::WheelPlace{200, 500, 100}); }
    // A point on a circle of `r` round the centre, `degrees` clockwise from the top.
    static std::pair<float, float> at(float degrees, float r = 80.0f) {
        const float rad = degrees * 0.01745329252f;
        return {200.0f + r * std::sin(rad), 500.0f - r * std::cos(rad)};
    }
    void dragThrough(SteeringWheel::Id id, float from, float to, float step = 10.0f) {
        const float dir = to > from ? step : -step;
        for (float d = from; dir > 0 ? d <= to : d >= to; d += dir) {
            const auto [x, y] = at(d);
            wheel.drag(id, x, y);
        }
    }
    SteeringWheel wheel;
};

TEST_F(WheelTest, DraggedRoundItsCentreItTurnsAsFarAsTheThumbWentUpToItsLock) {
    const auto [x, y] = at(0.0f);
    ASSERT_TRUE(wheel.grab(1, x, y));
    dragThrough(1, 0.0f, 90.0f);
    EXPECT_NEAR(wheel.degrees(), 90.0f, 1e-3f);
    EXPECT_GT(wheel.steer(), 0.6f);
    dragThrough(1, 90.0f, 30.0f);
    EXPECT_NEAR(wheel.degrees(), 30.0f, 1e-3f);
    // On past the lock: it stops there, and the way back starts from the lock.
    dragThrough(1, 30.0f, 200.0f);
    EXPECT_NEAR(wheel.degrees(), frontend::kWheelLockDegrees, 1e-3f);
    EXPECT_EQ(wheel.steer(), 1.0f);
    dragThrough(1, 200.0f, 170.0f);
    EXPECT_NEAR(wheel.degrees(), frontend::kWheelLockDegrees - 30.0f, 1e-3f);
}

TEST_F(WheelTest, AThumbGoingRoundTheBottomKeepsTurningTheSameWay) {
    // Grabbed at the bottom, where the bearing jumps from +180 to -180.
    const auto [x, y] = at(170.0f);
    ASSERT_TRUE(wheel.grab(1, x, y));
    dragThrough(1, 170.0f, 230.0f);
    EXPECT_NEAR(wheel.degrees(), 60.0f, 1e-3f);
    dragThrough(1, 230.0f, 110.0f);
    EXPECT_NEAR(wheel.degrees(), -60.0f, 1e-3f);
}

TEST_F(WheelTest, TheCentreAndOtherFingersDoNotTurnIt) {
    // Down on the hub: no bearing yet, so the first real one is where turning starts.
    ASSERT_TRUE(wheel.grab(1, 201.0f, 501.0f));
    const auto [x, y] = at(45.0f);
    wheel.drag(1, x, y);
    EXPECT_EQ(wheel.degrees(), 0.0f);
    dragThrough(1, 45.0f, 75.0f);
    EXPECT_NEAR(wheel.degrees(), 30.0f, 1e-3f);
    // Through the hub and out the other side: the jump across is not a turn.
    wheel.drag(1, 200.0f, 500.0f);
    const auto [ox, oy] = at(-100.0f);
    wheel.drag(1, ox, oy);
    EXPECT_NEAR(wheel.degrees(), 30.0f, 1e-3f);
    // A second finger neither takes it nor turns it; off the wheel nothing does.
    const auto [sx, sy] = at(0.0f);
    EXPECT_FALSE(wheel.grab(2, sx, sy));
    dragThrough(2, 0.0f, 90.0f);
    EXPECT_NEAR(wheel.degrees(), 30.0f, 1e-3f);
    EXPECT_FALSE(wheel.release(2));
    EXPECT_TRUE(wheel.release(1));
    EXPECT_FALSE(wheel.grab(3, 200.0f, 390.0f));
}

TEST_F(WheelTest, LetGoItSpringsBackAndHeldItStays) {
    const auto [x, y] = at(0.0f);
    ASSERT_TRUE(wheel.grab(1, x, y));
    dragThrough(1, 0.0f, -120.0f);
    wheel.update(1.0);
    EXPECT_NEAR(wheel.degrees(), -120.0f, 1e-3f) << "held, it does not turn back";
    ASSERT_TRUE(wheel.release(1));
    wheel.update(0.1);
    EXPECT_NEAR(wheel.degrees(), -120.0f + frontend::kWheelReturnDegreesPerSecond * 0.1f, 1e-3f);
    wheel.update(0.0);
    wheel.update(-1.0);
    EXPECT_NEAR(wheel.degrees(), -120.0f + frontend::kWheelReturnDegreesPerSecond * 0.1f, 1e-3f);
    wheel.update(1.0);
    EXPECT_EQ(wheel.degrees(), 0.0f) << "straight, not past it";
    EXPECT_EQ(wheel.steer(), 0.0f);
    // Hidden while turned: straight and free when it shows again.
    ASSERT_TRUE(wheel.grab(4, x, y));
    dragThrough(4, 0.0f, 60.0f);
    wheel.setPlace(std::nullopt);
    EXPECT_EQ(wheel.degrees(), 0.0f);
    EXPECT_FALSE(wheel.held());
    EXPECT_FALSE(wheel.grab(5, x, y));
}

namespace {

struct Shape {
    float w, h;
};
constexpr Shape kShapes[] = {{1280, 720}, {720, 1280}, {1560, 720}, {1280, 960}, {720, 1560}};

std::string shapeName(const Shape& s, TouchSteering steering) {
    return std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h)) + " " +
           frontend::steeringName(steering);
}

bool overlaps(const frontend::Rect& r, const frontend::WheelPlace& p) {
    const float nx = std::clamp(p.x, r.x, r.x + r.w), ny = std::clamp(p.y, r.y, r.y + r.h);
    return std::hypot(nx - p.x, ny - p.y) < p.radius;
}

}  // namespace

// Every way of steering on every shape of window: the arrows only with the
// buttons, the wheel only with the wheel, in the steering thumb's corner and
// clear of every button; the handbrake always there.
TEST(TouchLayout, EachWayOfSteeringHasItsControlsInTheThumbsCorners) {
    for (const Shape& shape : kShapes)
        for (const TouchSteering steering :
             {TouchSteering::Buttons, TouchSteering::Wheel, TouchSteering::Tilt}) {
            const std::string name = shapeName(shape, steering);
            const auto buttons = frontend::touchButtons(shape.w, shape.h, steering);
            const auto wheel = frontend::touchWheel(shape.w, shape.h, steering);
            int arrows = 0, handbrakes = 0;
            for (const auto& b : buttons) {
                arrows += b.action == Action::SteerLeft || b.action == Action::SteerRight;
                handbrakes += b.action == Action::Handbrake;
                if (wheel) {
                    EXPECT_FALSE(overlaps(b.rect, *wheel)) << b.label << " under the wheel, " << name;
                }
                for (const auto& other : buttons) {
                    if (&other == &b) continue;
                    const frontend::Rect &r = b.rect, &q = other.rect;
                    EXPECT_FALSE(r.x < q.x + q.w && q.x < r.x + r.w && r.y < q.y + q.h && q.y < r.y + r.h)
                        << b.label << " overlaps " << other.label << " on " << name;
                }
                EXPECT_TRUE(b.rect.x >= 0 && b.rect.y >= 0 && b.rect.x + b.rect.w <= shape.w &&
                            b.rect.y + b.rect.h <= shape.h)
                    << b.label << " on " << name;
            }
            EXPECT_EQ(arrows, steering == TouchSteering::Buttons ? 2 : 0) << name;
            EXPECT_EQ(handbrakes, 1) << name;
            ASSERT_EQ(wheel.has_value(), steering == TouchSteering::Wheel) << name;
            if (wheel) {
                EXPECT_GE(wheel->x - wheel->radius, 0.0f) << name;
                EXPECT_LE(wheel->x + wheel->radius, shape.w / 2) << name;
                EXPECT_LE(wheel->y + wheel->radius, shape.h) << name;
                EXPECT_GT(wheel->y, shape.h * 0.6f) << name;
                EXPECT_GE(wheel->radius, 90.0f) << "thumb-sized, " << name;
            }
        }
}

// A finger on each control, through the pointers and the mapper as the game
// takes them: what reaches the frame. The pedals, the arrows, the handbrake
// and the horn are held while the finger stays; the others are pressed once.
TEST(TouchLayout, EachButtonWorksItsActionInEveryLayout) {
    using engine::InputFrame;
    struct Effect {
        float throttle = 0, brake = 0, steer = 0;
        unsigned held = 0, pressed = 0;
    };
    auto effectOf = [](Action a) {
        Effect e;
        switch (a) {
            case Action::Accelerate:
                e.throttle = 1;
                break;
            case Action::Brake:  // and, standing, reverse: the vehicle takes it so
                e.brake = 1;
                break;
            case Action::SteerLeft:
                e.steer = -1;
                break;
            case Action::SteerRight:
                e.steer = 1;
                break;
            case Action::Handbrake:
                e.held = InputFrame::bit(engine::Action::Handbrake);
                e.pressed = e.held;
                break;
            case Action::Horn:
                e.held = InputFrame::bit(engine::Action::Horn);
                e.pressed = e.held;
                break;
            case Action::Camera:
                e.pressed = InputFrame::bit(engine::Action::Camera);
                break;
            case Action::Reset:
                e.pressed = InputFrame::bit(engine::Action::Reset);
                break;
            case Action::IndicatorLeft:
                e.pressed = InputFrame::bit(engine::Action::IndicatorLeft);
                break;
            case Action::IndicatorRight:
                e.pressed = InputFrame::bit(engine::Action::IndicatorRight);
                break;
            default:
                ADD_FAILURE() << "no touch button for " << frontend::actionName(a);
        }
        return e;
    };
    const frontend::ControlMapper mapper;
    for (const Shape& shape : kShapes)
        for (const TouchSteering steering :
             {TouchSteering::Buttons, TouchSteering::Wheel, TouchSteering::Tilt}) {
            const auto buttons = frontend::touchButtons(shape.w, shape.h, steering);
            for (const auto& b : buttons) {
                const std::string name = std::string(b.label) + " on " + shapeName(shape, steering);
                frontend::TouchPointers pointers;
                pointers.wheel().setPlace(frontend::touchWheel(shape.w, shape.h, steering));
                InputFrame frame;
                ASSERT_TRUE(pointers.down(7, b.rect.centerX(), b.rect.centerY(), buttons, frame)) << name;
                mapper.apply(frame, {}, pointers.state(buttons));
                const Effect e = effectOf(b.action);
                EXPECT_EQ(frame.throttle, e.throttle) << name;
                EXPECT_EQ(frame.brake, e.brake) << name;
                EXPECT_EQ(frame.steer, e.steer) << name;
                EXPECT_EQ(frame.held, e.held) << name;
                EXPECT_EQ(frame.pressed, e.pressed) << name;
                // Let go, nothing stays held.
                ASSERT_TRUE(pointers.up(7)) << name;
                InputFrame after;
                mapper.apply(after, {}, pointers.state(buttons));
                EXPECT_EQ(after.throttle + after.brake + std::fabs(after.steer), 0.0f) << name;
                EXPECT_EQ(after.held, 0u) << name;
            }
        }
}

// The wheel dragged by a finger steers the frame, with the pedals held by
// another finger at the same time; the arrow keys still go over it.
TEST(TouchLayout, TheWheelSteersTheFrameBesideThePedals) {
    const float w = 720, h = 1280;
    const auto buttons = frontend::touchButtons(w, h, TouchSteering::Wheel);
    const auto place = frontend::touchWheel(w, h, TouchSteering::Wheel);
    ASSERT_TRUE(place);
    frontend::TouchPointers pointers;
    pointers.wheel().setPlace(place);
    engine::InputFrame frame;
    ASSERT_TRUE(pointers.down(1, place->x, place->y - place->radius * 0.8f, buttons, frame));
    EXPECT_TRUE(pointers.holds(1));
    // A quarter turn to the right, through points on the way.
    for (const float d : {20.0f, 45.0f, 70.0f, 90.0f}) {
        const float r = d * 0.01745329252f;
        pointers.move(1, place->x + place->radius * 0.8f * std::sin(r),
                      place->y - place->radius * 0.8f * std::cos(r));
    }
    for (const auto& b : buttons) {
        if (b.action == Action::Accelerate) {
            ASSERT_TRUE(pointers.down(2, b.rect.centerX(), b.rect.centerY(), buttons, frame));
        }
    }
    frontend::ControlMapper mapper;
    mapper.apply(frame, {}, pointers.state(buttons));
    EXPECT_NEAR(frame.steer, frontend::wheelSteer(90.0f), 1e-4f);
    EXPECT_GT(frame.steer, 0.6f);
    EXPECT_EQ(frame.throttle, 1.0f);
    mapper.keyDown("Left");
    mapper.apply(frame, {}, pointers.state(buttons));
    EXPECT_EQ(frame.steer, -1.0f);
    mapper.keyUp("Left");
    // Let go: it springs back to straight ahead.
    EXPECT_TRUE(pointers.up(1));
    pointers.wheel().update(1.0);
    mapper.apply(frame, {}, pointers.state(buttons));
    EXPECT_EQ(frame.steer, 0.0f);
    // Without the wheel shown, the same finger is on no control.
    frontend::TouchPointers plain;
    EXPECT_FALSE(plain.down(3, place->x, place->y - place->radius * 0.8f,
                            frontend::touchButtons(w, h, TouchSteering::Tilt), frame));
}
