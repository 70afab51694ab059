#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/Instruments.h"

using game::SpeedUnit;

// The speedometer reads the speed either way of travel in whole units of the
// player's choice; the gear reads D while driving or pulling away, N at a
// standstill with no pedal, R whenever reverse is selected.
TEST(Instruments, SpeedAndGearFromTheVehiclesState) {
    struct Case {
        const char* what;
        float kmh;
        bool reversing;
        float throttle, brake;
        SpeedUnit unit;
        int speed;
        char gear;
    };
    const Case cases[] = {
        {"standing", 0.0f, false, 0.0f, 0.0f, SpeedUnit::Kmh, 0, 'N'},
        {"standing, braked", 0.3f, false, 0.0f, 1.0f, SpeedUnit::Kmh, 0, 'N'},
        {"pulling away", 0.2f, false, 1.0f, 0.0f, SpeedUnit::Kmh, 0, 'D'},
        {"city speed", 49.6f, false, 0.5f, 0.0f, SpeedUnit::Kmh, 50, 'D'},
        {"coasting", 32.4f, false, 0.0f, 0.0f, SpeedUnit::Kmh, 32, 'D'},
        {"city speed in mph", 50.0f, false, 0.5f, 0.0f, SpeedUnit::Mph, 31, 'D'},
        {"a hundred in mph", 100.0f, false, 1.0f, 0.0f, SpeedUnit::Mph, 62, 'D'},
        {"reversing", -8.4f, true, 0.0f, 1.0f, SpeedUnit::Kmh, 8, 'R'},
        {"reverse selected, standing", 0.0f, true, 0.0f, 0.0f, SpeedUnit::Kmh, 0, 'R'},
        {"reversing in mph", -16.0f, true, 0.0f, 1.0f, SpeedUnit::Mph, 10, 'R'},
        {"rolling back in drive", -3.0f, false, 0.0f, 0.0f, SpeedUnit::Kmh, 3, 'D'},
        {"no speed known", std::numeric_limits<float>::quiet_NaN(), false, 0.0f, 0.0f, SpeedUnit::Kmh, 0,
         'N'},
    };
    for (const Case& c : cases) {
        const game::Instruments i = game::readInstruments(c.kmh, c.reversing, c.throttle, c.brake, c.unit);
        EXPECT_EQ(i.speed, c.speed) << c.what;
        EXPECT_EQ(i.gear, c.gear) << c.what;
    }
    EXPECT_EQ(game::unitLabel(SpeedUnit::Kmh), "km/h");
    EXPECT_EQ(game::unitLabel(SpeedUnit::Mph), "mph");
}
