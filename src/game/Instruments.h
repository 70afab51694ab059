#pragma once

// The figures a driver reads off the dashboard: the speed in the player's
// unit and the gear the gearbox stands in. Only read from the vehicle.
#include <string_view>

namespace engine {
class Vehicle;
}

namespace game {

enum class SpeedUnit { Kmh, Mph };
inline constexpr float kMilesPerKilometre = 0.621371f;
std::string_view unitLabel(SpeedUnit unit);  // "km/h", "mph"

struct Instruments {
    int speed = 0;  // whole units, never negative: the needle does not go below zero
    char gear = 'N';
    friend bool operator==(const Instruments&, const Instruments&) = default;
};

// Below this the vehicle stands: with no pedal pressed the gearbox shows N.
inline constexpr float kStandingKmh = 1.0f;

// `throttle` and `brake` are the pedals as pressed; reversing, the brake is
// the pedal that drives.
Instruments readInstruments(float speedKmh, bool reversing, float throttle, float brake, SpeedUnit unit);
Instruments readInstruments(const engine::Vehicle& vehicle, SpeedUnit unit);

}  // namespace game
