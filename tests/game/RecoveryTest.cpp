// Putting a stuck or overturned vehicle back on the road: where it goes on a
// route drawn here. The real levels with real physics are in tests/content.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "GroundHeading.h"
#include "game/Recovery.h"
#include "game/Route.h"

namespace {

using game_testing::flat;
using game_testing::headingOf;

// A stop with a footprint of 2 x halfWidth across and 2 x halfLength along z.
game::Stop stopAt(glm::vec3 at, float halfWidth, float halfLength, bool open) {
    game::Stop s;
    s.point = at;
    // The footprint's axes lie along world x and z, which inside() relies on.
    s.footprint = {at, {halfWidth, 0, 0}, {0, 0, halfLength}, halfWidth, halfLength};
    s.open = open;
    return s;
}

// Compares along world x and z without turning the point into the stop's own axes, so it holds
// only for footprints made by stopAt. The margin widens each side, and a point exactly on the
// widened edge counts as inside.
bool inside(const game::Stop& s, glm::vec3 p, float margin) {
    const glm::vec3 d = flat(p - s.footprint.floor);
    return std::abs(d.x) <= s.footprint.halfWidth + margin &&
           std::abs(d.z) <= s.footprint.halfLength + margin;
}

// A straight road north 100 m then east 100 m; a served stop at z 20, the next at z 60.
game::Route cornerRoute() {
    game::Route r;
    r.line = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}};
    r.stops = {stopAt({0, 0, 20}, 3, 5, false), stopAt({0, 0, 60}, 3, 5, true)};
    // An index into stops: the open one at z 60.
    r.target = 1;
    return r;
}

TEST(PlaceOnRoute, OnTheLineBehindTheNextStopOutsideEveryFootprintFacingAlongIt) {
    constexpr float kReach = 6.0f;
    struct Case {
        const char* what;
        glm::vec3 at;
        float maxZ;  // where on the line it may end up at the most
        float minZ;
        std::vector<glm::vec3> traffic;
    };
    // Never nearer the next stop (z 60) than it was: 4 m aside at z 40 is sqrt(416) m from it.
    const float beside = 60.0f - std::sqrt(416.0f);
    const Case cases[] = {
        {"beside the road between the stops", {4, 0, 40}, beside, beside - 0.5f, {}},
        {"inside the next stop", {0.5f, 0, 61}, 60 - 5 - kReach, 30, {}},
        {"on the served stop behind", {0, 0, 22}, 20 - 5 - kReach, 0, {}},
        {"just ahead of the next stop's edge", {0, 0, 52}, 60 - 5 - kReach, 40, {}},
        // Kept out of a car on the line (its centre at z 50) and out of the served stop's volume.
        {"on a traffic car", {0, 0, 44}, 50 - kReach - 7.5f, 20 + 5 + kReach + 1.5f, {{0, 0, 50}}},
        // No point behind clear of a car close behind it at the line's start: on the line all the same.
        {"at the start, a car close behind", {3, 0, 5}, 60 - std::sqrt(3034.0f), 60 - std::sqrt(3034.0f) - 0.5f,
         {{0, 0, -2}}},
    };
    const game::Route route = cornerRoute();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lying on its side, facing anywhere.
        const glm::quat tipped = glm::angleAxis(1.4f, glm::vec3(0, 0, 1)) * glm::angleAxis(2.0f, engine::kUp);
        const game::Placement p = game::placeOnRoute(route, c.at, tipped, kReach, c.traffic);
        EXPECT_NEAR(p.position.x, 0.0f, 1e-3f) << "on the line";
        EXPECT_LE(p.position.z, c.maxZ);
        EXPECT_GE(p.position.z, c.minZ);
        for (const game::Stop& s : route.stops) EXPECT_FALSE(inside(s, p.position, kReach)) << p.position.z;
        EXPECT_NEAR(glm::dot(headingOf(p.rotation), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
        EXPECT_NEAR((p.rotation * engine::kUp).y, 1.0f, 1e-4f) << "upright";
    }
}

TEST(PlaceOnRoute, FarPastTheNextStopItIsRightedWhereItStandsFacingTheStop) {
    // 91 m from the next stop on the far leg: every point of the line behind the stop is nearer it.
    const glm::vec3 at{80, 0, 104};
    const game::Route route = cornerRoute();
    const glm::quat tipped = glm::angleAxis(1.4f, glm::vec3(0, 0, 1));
    const game::Placement p = game::placeOnRoute(route, at, tipped, 6.0f);
    EXPECT_LT(glm::length(p.position - at), 1e-3f);
    EXPECT_GT(glm::dot(headingOf(p.rotation), glm::normalize(flat(route.stops[1].point - at))), 0.99f);
    EXPECT_NEAR((p.rotation * engine::kUp).y, 1.0f, 1e-4f) << "upright";
}

TEST(PlaceOnRoute, WithoutALineItFacesTheNextStopAndBacksOutOfIt) {
    game::Route route;
    route.stops = {stopAt({0, 0, 50}, 4, 2, true)};
    route.target = 0;
    // The widened footprint reaches 4 + 3 = 7 m across and 2 + 3 = 5 m along. 30 m to the side is
    // clear of it, so the vehicle stays; (3, 51) is within it and has to move.
    const struct {
        glm::vec3 at;
        bool moved;
    } cases[] = {{{30, 0, 50}, false}, {{3, 0, 51}, true}};
    for (const auto& c : cases) {
        const game::Placement p = game::placeOnRoute(route, c.at, glm::quat(1, 0, 0, 0), 3.0f);
        // The direction is taken from where the vehicle was, not from where it was put, so backing
        // out must not change the heading.
        EXPECT_GT(glm::dot(headingOf(p.rotation), glm::normalize(flat(route.stops[0].point - c.at))), 0.99f);
        EXPECT_EQ(glm::length(p.position - c.at) > 0.1f, c.moved);
        EXPECT_FALSE(inside(route.stops[0], p.position, 3.0f));
    }
}

}  // namespace
