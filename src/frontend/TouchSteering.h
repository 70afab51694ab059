#pragma once

// The ways a phone steers without a controller: the arrow buttons, a wheel on
// the screen dragged round by a thumb, or the whole phone tilted like a wheel.
// Each comes down to the same steer axis the keys give, -1 left to 1 right.
#include <cstdint>
#include <optional>
#include <string>

namespace frontend {

enum class TouchSteering { Buttons, Wheel, Tilt };
// "buttons", "wheel", "tilt": the settings file's words.
const char* steeringName(TouchSteering s);
std::optional<TouchSteering> steeringFromName(const std::string& name);
// Tilt chosen on a device with no accelerometer (a file carried over from a
// phone) steers by the buttons, keeping the choice for the phone.
TouchSteering steeringInUse(TouchSteering chosen, bool tiltSensor);

// A bus wheel turns well over a quarter each way; a thumb can carry it that far
// in one sweep, and no further without letting go.
inline constexpr float kWheelLockDegrees = 135.0f;
// A thumb resting on the wheel wobbles a little: that is not steering.
inline constexpr float kWheelRestDegrees = 4.0f;
// How fast a let-go wheel comes back to straight ahead.
inline constexpr float kWheelReturnDegreesPerSecond = 540.0f;

// The steer axis a wheel turned `degrees` (clockwise positive) gives.
float wheelSteer(float degrees);

// The phone's accelerometer as SDL reads it, m/s^2 along the device's own axes
// held upright (x right, y up, z out of the screen), and which way up the
// screen is shown.
struct Accel {
    float x = 0, y = 0, z = 0;
};
enum class ScreenTurn { Portrait, Landscape, LandscapeFlipped, PortraitFlipped };

// At sensitivity 1 the phone turned this far steers fully.
inline constexpr float kTiltFullDegrees = 35.0f;
inline constexpr float kTiltRestDegrees = 2.0f;
// Below this much gravity in the screen's plane the phone lies too flat to say
// which way it leans.
inline constexpr float kTiltLeastGravity = 3.0f;
inline constexpr float kMinTiltSensitivity = 0.5f;
inline constexpr float kMaxTiltSensitivity = 2.0f;

// How far the screen is turned clockwise, as its user sees it, from upright;
// nothing while the phone lies flat.
std::optional<float> tiltDegrees(const Accel& a, ScreenTurn turn);
// The steer axis of a phone tilted so, at `sensitivity` (0.5 to 2).
float tiltSteer(const Accel& a, ScreenTurn turn, float sensitivity);

// Where the wheel is drawn, in canvas units.
struct WheelPlace {
    float x = 0, y = 0, radius = 0;  // centre and size
    bool contains(float px, float py) const;
};

// The on-screen wheel: the first pointer down on it holds it, turning it by
// how far it goes round the centre; let go, it springs back.
class SteeringWheel {
  public:
    using Id = std::int64_t;

    // Nothing while the wheel is not shown: it lets go and stands straight.
    void setPlace(const std::optional<WheelPlace>& p);
    const std::optional<WheelPlace>& place() const { return place_; }

    // True when the pointer took the wheel.
    bool grab(Id id, float cx, float cy);
    void drag(Id id, float cx, float cy);
    // True when the pointer was holding it.
    bool release(Id id);
    void releaseAll() { holder_.reset(); }
    // Time passes: a wheel nobody holds turns back.
    void update(double seconds);

    bool held() const { return holder_.has_value(); }
    bool holds(Id id) const { return holder_ == id; }
    float degrees() const { return degrees_; }
    float steer() const { return wheelSteer(degrees_); }

  private:
    // The pointer's direction from the centre, clockwise from straight up;
    // nothing right at the centre, where it says nothing.
    std::optional<float> bearing(float cx, float cy) const;

    std::optional<WheelPlace> place_;
    std::optional<Id> holder_;
    float lastBearing_ = 0.0f;
    bool bearingKnown_ = false;
    float degrees_ = 0.0f;
};

}  // namespace frontend
