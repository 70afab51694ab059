/*
 * Turns a vehicle's speed, direction and pedals into dashboard figures; the overload that takes a
 * vehicle only unpacks it for the one that computes.
 */
#include "game/Instruments.h"

#include <cmath>

#include "engine/physics/Vehicle.h"

namespace game {

std::string_view unitLabel(SpeedUnit unit) {
    return unit == SpeedUnit::Mph ? "mph" : "km/h";
}

Instruments readInstruments(float speedKmh, bool reversing, float throttle, float brake, SpeedUnit unit) {
    Instruments out;
    // A NaN or infinite speed reads as 0, because lround has no meaningful integer for it.
    const float kmh = std::isfinite(speedKmh) ? std::fabs(speedKmh) : 0.0f;
    const float shown = unit == SpeedUnit::Mph ? kmh * kMilesPerKilometre : kmh;
    out.speed = static_cast<int>(std::lround(shown));
    // Gear is judged in km/h whichever unit is shown.
    const float pedal = reversing ? brake : throttle;
    if (reversing)
        out.gear = 'R';
    else if (kmh < kStandingKmh && !(pedal > 0.05f))
        out.gear = 'N';
    else
        out.gear = 'D';
    return out;
}

Instruments readInstruments(const engine::Vehicle& vehicle, SpeedUnit unit) {
    return readInstruments(vehicle.speedKmh(), vehicle.reversing(), vehicle.controls.throttle,
                           vehicle.controls.brake, unit);
}

}  // namespace game
