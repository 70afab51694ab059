#include "frontend/TouchSteering.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

constexpr float kDegreesPerRadian = 57.29577951f;

// The steer of `degrees` past a rest band, full at `full`.
float axis(float degrees, float rest, float full) {
    const float magnitude = std::fabs(degrees);
    if (!(magnitude > rest)) return 0.0f;
    const float scaled = std::fmin(1.0f, (magnitude - rest) / (full - rest));
    return degrees < 0.0f ? -scaled : scaled;
}

// Into (-180, 180]: a thumb crossing the bottom of the wheel goes on turning the same way.
float wrap(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}

}  // namespace

const char* steeringName(TouchSteering s) {
    switch (s) {
        case TouchSteering::Wheel:
            return "wheel";
        case TouchSteering::Tilt:
            return "tilt";
        case TouchSteering::Buttons:
            break;
    }
    return "buttons";
}

std::optional<TouchSteering> steeringFromName(const std::string& name) {
    for (const TouchSteering s : {TouchSteering::Buttons, TouchSteering::Wheel, TouchSteering::Tilt})
        if (name == steeringName(s)) return s;
    return std::nullopt;
}

TouchSteering steeringInUse(TouchSteering chosen, bool tiltSensor) {
    return chosen == TouchSteering::Tilt && !tiltSensor ? TouchSteering::Buttons : chosen;
}

float wheelSteer(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    return axis(degrees, kWheelRestDegrees, kWheelLockDegrees);
}

std::optional<float> tiltDegrees(const Accel& a, ScreenTurn turn) {
    // The reading in the screen's own axes: right and up as its user sees them.
    float right = a.x, up = a.y;
    switch (turn) {
        case ScreenTurn::Portrait:
            break;
        case ScreenTurn::Landscape:  // the device's right edge up
            right = -a.y;
            up = a.x;
            break;
        case ScreenTurn::LandscapeFlipped:
            right = a.y;
            up = -a.x;
            break;
        case ScreenTurn::PortraitFlipped:
            right = -a.x;
            up = -a.y;
            break;
    }
    if (!std::isfinite(right) || !std::isfinite(up)) return std::nullopt;
    if (std::hypot(right, up) < kTiltLeastGravity) return std::nullopt;
    // At rest the sensor reads the push against gravity, straight up the
    // screen; turned clockwise it leans towards the screen's left.
    return std::atan2(-right, up) * kDegreesPerRadian;
}

float tiltSteer(const Accel& a, ScreenTurn turn, float sensitivity) {
    const std::optional<float> degrees = tiltDegrees(a, turn);
    if (!degrees) return 0.0f;
    const float k =
        std::isfinite(sensitivity) ? std::clamp(sensitivity, kMinTiltSensitivity, kMaxTiltSensitivity) : 1.0f;
    return axis(*degrees * k, kTiltRestDegrees, kTiltFullDegrees);
}

bool WheelPlace::contains(float px, float py) const {
    return std::hypot(px - x, py - y) <= radius;
}

void SteeringWheel::setPlace(const std::optional<WheelPlace>& p) {
    if (!p) {
        holder_.reset();
        degrees_ = 0.0f;
    }
    place_ = p;
}

std::optional<float> SteeringWheel::bearing(float cx, float cy) const {
    if (!place_) return std::nullopt;
    const float dx = cx - place_->x, dy = cy - place_->y;
    if (std::hypot(dx, dy) < place_->radius * 0.2f) return std::nullopt;
    // Canvas y runs down the screen.
    return std::atan2(dx, -dy) * kDegreesPerRadian;
}

bool SteeringWheel::grab(Id id, float cx, float cy) {
    if (holder_ || !place_ || !place_->contains(cx, cy)) return false;
    holder_ = id;
    const std::optional<float> b = bearing(cx, cy);
    bearingKnown_ = b.has_value();
    lastBearing_ = b.value_or(0.0f);
    return true;
}

void SteeringWheel::drag(Id id, float cx, float cy) {
    if (holder_ != id) return;
    const std::optional<float> b = bearing(cx, cy);
    if (!b) {
        // Through the hub the bearing jumps; turning goes on from where the thumb comes out.
        bearingKnown_ = false;
        return;
    }
    if (bearingKnown_)
        degrees_ = std::clamp(degrees_ + wrap(*b - lastBearing_), -kWheelLockDegrees, kWheelLockDegrees);
    lastBearing_ = *b;
    bearingKnown_ = true;
}

bool SteeringWheel::release(Id id) {
    if (holder_ != id) return false;
    holder_.reset();
    return true;
}

void SteeringWheel::update(double seconds) {
    if (holder_ || !(seconds > 0.0)) return;
    const float step = kWheelReturnDegreesPerSecond * static_cast<float>(seconds);
    degrees_ = std::fabs(degrees_) <= step ? 0.0f : degrees_ - std::copysign(step, degrees_);
}

}  // namespace frontend
