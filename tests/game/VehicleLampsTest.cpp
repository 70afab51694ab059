#include <gtest/gtest.h>

#include <vector>

#include "game/VehicleLamps.h"

using game::Indicator;

// A line turns ahead of a vehicle when its bends within reach add up past the
// threshold, the way it is driven: a right turn driven backwards is a left one.
TEST(TurnAhead, TheWayTheLineBendsWithinReach) {
    // Along +z for 40 m, then right (+x) for 40 m.
    const std::vector<glm::vec3> rightTurn = {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}};
    const std::vector<glm::vec3> leftTurn = {{0, 0, 0}, {0, 0, 40}, {-40, 0, 40}};
    // A slight bend of 20 degrees.
    const std::vector<glm::vec3> bend = {{0, 0, 0}, {0, 0, 40}, {13.7f, 0, 77.6f}};
    // Right then straight back left: a lane change, no turn.
    const std::vector<glm::vec3> jog = {{0, 0, 0}, {0, 0, 20}, {4, 0, 24}, {4, 0, 60}};
    const glm::vec3 north{0, 0, 1}, south{0, 0, -1};
    struct Case {
        const char* what;
        const std::vector<glm::vec3>* line;
        glm::vec3 at, forward;
        Indicator expected;
    };
    const Case cases[] = {
        {"right turn 15 m ahead", &rightTurn, {0, 0, 25}, north, Indicator::Right},
        {"left turn 15 m ahead", &leftTurn, {0, 0, 25}, north, Indicator::Left},
        {"turn still 40 m off", &rightTurn, {0, 0, 0}, north, Indicator::Off},
        {"past the turn", &rightTurn, {20, 0, 40}, {1, 0, 0}, Indicator::Off},
        {"a slight bend", &bend, {0, 0, 25}, north, Indicator::Off},
        {"a lane change", &jog, {0, 0, 10}, north, Indicator::Off},
        {"the right turn driven back", &rightTurn, {25, 0, 40}, {-1, 0, 0}, Indicator::Left},
        {"off to one side of the line", &leftTurn, {2.5f, 0, 28}, north, Indicator::Left},
        {"driving away from the turn", &rightTurn, {0, 0, 25}, south, Indicator::Off},
    };
    for (const Case& c : cases) EXPECT_EQ(game::turnAhead(*c.line, c.at, c.forward), c.expected) << c.what;
    EXPECT_EQ(game::turnAhead({{0, 0, 0}, {0, 0, 10}}, {0, 0, 5}, north), Indicator::Off) << "one segment";
    EXPECT_EQ(game::turnAhead({}, {0, 0, 5}, north), Indicator::Off) << "no line";
}

// Lit first, then dark, each for half the relay's period, over and over.
TEST(TurnAhead, TheLampBlinksAtTheRelaysRate) {
    const double half = game::kBlinkHalfSeconds;
    EXPECT_TRUE(game::blinkLit(0.0));
    EXPECT_TRUE(game::blinkLit(half - 0.01));
    EXPECT_FALSE(game::blinkLit(half + 0.01));
    EXPECT_FALSE(game::blinkLit(2 * half - 0.01));
    EXPECT_TRUE(game::blinkLit(2 * half + 0.01));
    EXPECT_FALSE(game::blinkLit(7 * half + 0.01));
}
