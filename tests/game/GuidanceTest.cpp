// Where the vehicle is on the route's line and which way the line turns next.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/Guidance.h"
#include "game/Route.h"

using game::Turn;

namespace {

// Lines on the ground: (x, z) with y up, z north; x lies to the right of z.
std::vector<glm::vec3> line(std::initializer_list<glm::vec2> points) {
    std::vector<glm::vec3> out;
    for (const glm::vec2& p : points) out.push_back({p.x, 0.0f, p.y});
    return out;
}

}  // namespace

TEST(TurnHints, WhichWayAndHowFarTheNextTurnIs) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> line;
        float from, until;
        std::optional<Turn> turn;
        float distance;
    };
    const float all = 1e9f;
    const Case cases[] = {
        // North 100 m, then east: a right turn 100 m on.
        {"right at a junction", line({{0, 0}, {0, 100}, {100, 100}}), 0, all, Turn::Right, 100},
        {"left at a junction", line({{0, 0}, {0, 100}, {-100, 100}}), 0, all, Turn::Left, 100},
        {"measured from the vehicle", line({{0, 0}, {0, 100}, {100, 100}}), 60, all, Turn::Right, 40},
        {"heading south, east is on the left", line({{0, 100}, {0, 0}, {100, 0}}), 0, all, Turn::Left, 100},
        {"straight on through a point", line({{0, 0}, {0, 50}, {0, 100}}), 0, all, std::nullopt, 0},
        {"a slight bend is no turn", line({{0, 0}, {0, 100}, {20, 200}}), 0, all, std::nullopt, 0},
        {"passed already", line({{0, 0}, {0, 100}, {100, 100}}), 100, all, std::nullopt, 0},
        {"beyond the next stop", line({{0, 0}, {0, 100}, {100, 100}}), 0, 90, std::nullopt, 0},
        {"at the stop itself", line({{0, 0}, {0, 100}, {100, 100}}), 0, 100, Turn::Right, 100},
        {"out of reach", line({{0, 0}, {0, 400}, {100, 400}}), 0, all, std::nullopt, 0},
        {"coming into reach", line({{0, 0}, {0, 400}, {100, 400}}), 400 - game::kHintReach, all, Turn::Right,
         game::kHintReach},
        {"the first of two", line({{0, 0}, {0, 80}, {80, 80}, {80, 160}}), 0, all, Turn::Right, 80},
        {"then the second", line({{0, 0}, {0, 80}, {80, 80}, {80, 160}}), 81, all, Turn::Left, 79},
        // Two 45 degree corners 6 m apart make one right turn, halfway between them.
        {"a rounded corner", line({{0, 0}, {0, 100}, {4.24f, 104.24f}, {104.24f, 104.24f}}), 0, all,
         Turn::Right, 103},
        {"a line of one point", line({{5, 5}}), 0, all, std::nullopt, 0},
        {"no line", {}, 0, all, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const std::optional<game::TurnHint> hint = game::nextTurn(c.line, c.from, c.until);
        ASSERT_EQ(hint.has_value(), c.turn.has_value()) << c.name;
        if (!hint) continue;
        EXPECT_EQ(hint->turn, *c.turn) << c.name;
        EXPECT_NEAR(hint->distance, c.distance, 0.5f) << c.name;
    }
}

TEST(TurnHints, TheLineSaysTheWayInTensOfMetres) {
    const std::pair<game::TurnHint, const char*> cases[] = {
        {{Turn::Right, 50.0f}, "Turn right in 50 m"}, {{Turn::Left, 20.0f}, "Turn left in 20 m"},
        {{Turn::Right, 54.9f}, "Turn right in 50 m"}, {{Turn::Right, 55.0f}, "Turn right in 60 m"},
        {{Turn::Left, 149.0f}, "Turn left in 150 m"}, {{Turn::Left, 10.0f}, "Turn left in 10 m"},
        {{Turn::Right, 4.9f}, "Turn right now"},      {{Turn::Left, 0.0f}, "Turn left now"},
        {{Turn::Left, -3.0f}, "Turn left now"},
    };
    for (const auto& [hint, text] : cases) EXPECT_EQ(game::turnLine(hint), text) << hint.distance;
}

TEST(LineGeometry, NearestPointsPointsAlongAndPieces) {
    const std::vector<glm::vec3> l = line({{0, 0}, {0, 100}, {100, 100}});
    EXPECT_FLOAT_EQ(game::lineLength(l), 200.0f);
    const struct {
        glm::vec3 p;
        float along, distance;
    } near[] = {
        {{3, 9, 40}, 40, 3},       // beside the first leg; heights ignored
        {{50, 0, 104}, 150, 4},    // beside the second
        {{-5, 0, -5}, 0, 7.071f},  // before the start
        {{130, 0, 100}, 200, 30},  // past the end
    };
    for (const auto& n : near) {
        const auto at = game::nearestOnLine(l, n.p);
        ASSERT_TRUE(at);
        EXPECT_NEAR(at->along, n.along, 1e-3f) << n.p.x << "," << n.p.z;
        EXPECT_NEAR(at->distance, n.distance, 1e-3f) << n.p.x << "," << n.p.z;
    }
    // Only the second leg looked at: the point beside the first is far from it.
    const auto later = game::nearestOnLine(l, {3, 0, 40}, 120, 200);
    ASSERT_TRUE(later);
    EXPECT_NEAR(later->along, 103.0f, 1e-3f);
    EXPECT_NEAR(later->distance, 60.0f, 1e-3f);
    EXPECT_FALSE(game::nearestOnLine({}, {0, 0, 0}));

    EXPECT_EQ(game::pointAlong(l, 150), glm::vec3(50, 0, 100));
    EXPECT_EQ(game::pointAlong(l, -10), glm::vec3(0, 0, 0));
    EXPECT_EQ(game::pointAlong(l, 900), glm::vec3(100, 0, 100));
    const std::vector<glm::vec3> piece = game::linePart(l, 50, 150);
    EXPECT_EQ(piece, (std::vector<glm::vec3>{{0, 0, 50}, {0, 0, 100}, {50, 0, 100}}));
    EXPECT_EQ(game::linePart(l, 10, 20), (std::vector<glm::vec3>{{0, 0, 10}, {0, 0, 20}}));
    EXPECT_TRUE(game::linePart(l, 30, 20).empty());
}

namespace {

game::Route routeWith(std::vector<glm::vec3> l, std::optional<glm::vec3> stop) {
    game::Route r;
    r.line = std::move(l);
    if (stop) {
        game::Stop s;
        s.point = *stop;
        s.open = true;
        r.stops.push_back(s);
        r.target = 0;
    }
    return r;
}

}  // namespace

// A loop that comes back past its own start: the stretch the vehicle is on
// decides, not whichever stretch happens to be nearest.
TEST(GuidanceTracker, KeepsToTheStretchBeingDrivenWhereTheLinePassesTwice) {
    // North 100, east 40, south 100, west 36, north 60: the last leg runs 4 m
    // beside the first, from 276 m along the line.
    const std::vector<glm::vec3> loop = line({{0, 0}, {0, 100}, {40, 100}, {40, 0}, {4, 0}, {4, 60}});
    game::Route r = routeWith(loop, glm::vec3(6, 0, 50));
    game::GuidanceTracker tracker;
    // From the start, the stop at (6, 50) beside the first leg is the one on the way.
    const game::Guidance& first = tracker.update(r, {0, 0, 1});
    ASSERT_TRUE(first.onLine);
    EXPECT_NEAR(first.along, 1.0f, 1e-3f);
    ASSERT_TRUE(first.stopAlong);
    EXPECT_NEAR(*first.stopAlong, 50.0f, 1e-3f);
    // The right turn at the top comes after the stop: nothing to say yet.
    EXPECT_FALSE(first.turn);

    // Driven round, step by step, to the last leg, then nearer the first leg than this one.
    for (float along = 5; along <= 296; along += 5) tracker.update(r, game::pointAlong(loop, along));
    const game::Guidance& late = tracker.update(r, {1, 0, 10});
    EXPECT_NEAR(late.along, 276.0f + 10.0f, 1e-3f);
    // The stop beside the first leg is behind; beside this leg it is ahead again.
    ASSERT_TRUE(late.stopAlong);
    EXPECT_NEAR(*late.stopAlong, 276.0f + 50.0f, 1e-3f);

    // A fresh tracker takes the nearest stretch: the first leg.
    game::GuidanceTracker fresh;
    EXPECT_NEAR(fresh.update(r, {1, 0, 10}).along, 10.0f, 1e-3f);
}

TEST(GuidanceTracker, OffTheLineOrWithoutOneThereIsNothingToFollow) {
    const std::vector<glm::vec3> l = line({{0, 0}, {0, 100}, {100, 100}});
    game::GuidanceTracker tracker;
    game::Route r = routeWith(l, glm::vec3(2, 0, 60));
    EXPECT_TRUE(tracker.update(r, {0, 0, 20}).onLine);
    const game::Guidance& away = tracker.update(r, {game::kOffLine + 5.0f, 0, 20});
    EXPECT_FALSE(away.onLine);
    EXPECT_FALSE(away.turn);
    EXPECT_FALSE(away.stopAlong);
    // Back on, anywhere: found again.
    EXPECT_NEAR(tracker.update(r, {100, 0, 98}).along, 200.0f, 1e-3f);
    // A stop far off the line is not on it.
    r = routeWith(l, glm::vec3(60, 0, 40));
    const game::Guidance& offStop = tracker.update(r, {0, 0, 10});
    EXPECT_TRUE(offStop.onLine);
    EXPECT_FALSE(offStop.stopAlong);
    EXPECT_TRUE(offStop.turn);
    EXPECT_FALSE(tracker.update(routeWith({}, std::nullopt), {0, 0, 0}).onLine);
}
