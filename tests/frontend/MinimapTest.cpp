// The corner map and the chevrons on the road: where things land on the map,
// what is clipped to its square, which streets it shows, and where the
// painted route runs.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "content/ContentWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "frontend/Minimap.h"
#include "frontend/RouteMarks.h"
#include "game/Guidance.h"
#include "game/LevelStart.h"

using frontend::MapOrientation;

namespace {

// A heading of `degrees` clockwise from north (+z), seen from above.
glm::quat heading(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

constexpr frontend::Rect kBox{1000, 100, 200, 200};

bool inside(glm::vec2 p, const frontend::Rect& r) {
    const float e = 1e-3f;
    return p.x >= r.x - e && p.x <= r.x + r.w + e && p.y >= r.y - e && p.y <= r.y + r.h + e;
}

}  // namespace

TEST(MinimapView, PointsLandWhereTheChosenUpPutsThem) {
    const float k = kBox.w / frontend::kMapMetresAcross;
    const glm::vec2 middle(1100, 200);
    struct Case {
        const char* name;
        MapOrientation o;
        float headingDegrees;
        glm::vec3 world;   // from a vehicle at (10, 0, 20)
        glm::vec2 offset;  // from the map's middle, in metres on the map (y down)
    };
    const Case cases[] = {
        {"north up: north is up", MapOrientation::NorthUp, 90, {10, 0, 70}, {0, -50}},
        {"north up: east is right", MapOrientation::NorthUp, 90, {60, 0, 20}, {50, 0}},
        {"north up: the vehicle's turn changes nothing", MapOrientation::NorthUp, 200, {60, 0, 20}, {50, 0}},
        {"heading up facing north", MapOrientation::HeadingUp, 0, {10, 0, 70}, {0, -50}},
        {"heading up facing east: east is up", MapOrientation::HeadingUp, 90, {60, 0, 20}, {0, -50}},
        {"heading up facing east: north is left", MapOrientation::HeadingUp, 90, {10, 0, 70}, {-50, 0}},
        {"heading up facing south: west is right", MapOrientation::HeadingUp, 180, {-40, 0, 20}, {50, 0}},
        {"heights do not count", MapOrientation::HeadingUp, 0, {10, 30, 20}, {0, 0}},
    };
    for (const Case& c : cases) {
        const frontend::MapView v = frontend::mapView(kBox, {10, 5, 20}, heading(c.headingDegrees), c.o);
        const glm::vec2 at = frontend::toMap(v, c.world);
        EXPECT_NEAR(at.x, middle.x + c.offset.x * k, 1e-3f) << c.name;
        EXPECT_NEAR(at.y, middle.y + c.offset.y * k, 1e-3f) << c.name;
    }
}

TEST(MinimapClip, PolygonsAreCutToTheSquare) {
    const frontend::Rect box{0, 0, 10, 10};
    const auto area = [](const std::vector<glm::vec2>& p) {
        float a = 0.0f;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const glm::vec2 u = p[i], w = p[(i + 1) % p.size()];
            a += u.x * w.y - w.x * u.y;
        }
        return std::fabs(a) * 0.5f;
    };
    const struct {
        const char* name;
        std::vector<glm::vec2> polygon;
        float area;
    } cases[] = {
        {"inside", {{2, 2}, {4, 2}, {4, 4}, {2, 4}}, 4},
        {"outside", {{20, 2}, {24, 2}, {24, 4}, {20, 4}}, 0},
        {"over one edge", {{8, 2}, {12, 2}, {12, 4}, {8, 4}}, 4},
        {"over a corner", {{8, 8}, {12, 8}, {12, 12}, {8, 12}}, 4},
        {"covering it all", {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}, 100},
        // A long street right across, every corner outside.
        {"right across", {{-50, 4}, {60, 4}, {60, 6}, {-50, 6}}, 20},
        // Each corner of the square is cut off as a triangle of legs 2.
        {"a diamond cutting the corners", {{5, -3}, {13, 5}, {5, 13}, {-3, 5}}, 100 - 4 * 2},
    };
    for (const auto& c : cases) {
        const std::vector<glm::vec2> cut = frontend::clipToRect(c.polygon, box);
        EXPECT_NEAR(cut.size() < 3 ? 0.0f : area(cut), c.area, 1e-3f) << c.name;
        for (const glm::vec2& p : cut) EXPECT_TRUE(inside(p, box)) << c.name;
    }
}

TEST(MinimapPicture, EverythingStaysInItsSquareAndTheNextStopIsAlwaysShown) {
    // A street from the vehicle far to the north, a route along it, a served
    // stop behind, an open one ahead and one far off the map.
    const std::vector<frontend::MapStreet> streets = {
        {{glm::vec2{-5, -500}, glm::vec2{5, -500}, glm::vec2{5, 500}, glm::vec2{-5, 500}}}};
    game::Route r;
    r.line = {{0, 0, -100}, {0, 0, 600}};
    const auto stop = [](glm::vec3 at, glm::vec3 color, bool served, bool open) {
        game::Stop s;
        s.point = at;
        s.color = color;
        s.served = served;
        s.open = open;
        return s;
    };
    // One more just inside the map's east edge, its mark partly over it.
    const float edge = frontend::kMapMetresAcross * 0.5f - 2.0f;
    r.stops = {stop({3, 0, -40}, {1, 0, 0}, true, false), stop({3, 0, 500}, {0, 0, 1}, false, true),
               stop({3, 0, 60}, {0, 1, 0}, false, false), stop({3, 0, 900}, {1, 1, 0}, false, false),
               stop({edge, 0, 0}, {1, 0, 1}, false, false)};
    r.target = 1;
    game::GuidanceTracker tracker;
    const game::Guidance& g = tracker.update(r, {0, 0, 0});
    const frontend::MapView v = frontend::mapView(kBox, {0, 0, 0}, heading(0), MapOrientation::NorthUp);
    const frontend::MapPicture pic = frontend::mapPicture(v, streets, r, g, {0, 1});
    const auto layerOf = [&](const glm::vec3& c) -> const frontend::MapLayer* {
        for (const auto& l : pic.layers)
            if (l.color.r == c.r && l.color.g == c.g && l.color.b == c.b) return &l;
        return nullptr;
    };
    for (const auto& l : pic.layers) {
        EXPECT_EQ(l.triangles.size() % 3, 0u);
        for (const glm::vec2& p : l.triangles) EXPECT_TRUE(inside(p, kBox)) << p.x << "," << p.y;
    }
    EXPECT_EQ(layerOf({1, 0, 0}), nullptr) << "a served stop is not shown";
    EXPECT_EQ(layerOf({1, 1, 0}), nullptr) << "off the map";
    ASSERT_NE(layerOf({0, 1, 0}), nullptr) << "a stop still to serve, held back";
    ASSERT_NE(layerOf({1, 0, 1}), nullptr) << "at the edge, cut to the map";
    // The next stop, 500 m north, is held to the map's top edge.
    const frontend::MapLayer* next = layerOf({0, 0, 1});
    ASSERT_NE(next, nullptr);
    float top = 1e9f;
    for (const glm::vec2& p : next->triangles) top = std::min(top, p.y);
    EXPECT_LT(top, kBox.y + 12.0f);
    // The route behind the vehicle is left off: nothing of it below the middle.
    const frontend::MapLayer* route = layerOf(frontend::kRouteColor);
    ASSERT_NE(route, nullptr);
    for (const glm::vec2& p : route->triangles) EXPECT_LE(p.y, 200.0f + 3.0f);
}

TEST(RouteMarks, ChevronsRunFromAheadOfTheVehicleToTheNextStop) {
    game::Route r;
    r.line = {{0, 0.04f, 0}, {0, 0.04f, 300}};
    struct Case {
        const char* name;
        glm::vec3 vehicle;
        std::optional<glm::vec3> stop;
        float first, last;  // where the chevrons' tips are along the line; none when last < first
    };
    const Case cases[] = {
        {"to the stop", {0, 0, 10}, glm::vec3(3, 0, 50), 20, 50},
        {"no further than the reach", {0, 0, 10}, glm::vec3(3, 0, 250), 20, 100},
        {"without a stop, along the line", {0, 0, 0}, std::nullopt, 10, 90},
        {"the stop right ahead", {0, 0, 45}, glm::vec3(3, 0, 50), 1, 0},
        {"off the line", {60, 0, 10}, glm::vec3(3, 0, 50), 1, 0},
    };
    for (const Case& c : cases) {
        r.stops.clear();
        r.target.reset();
        if (c.stop) {
            game::Stop s;
            s.point = *c.stop;
            s.open = true;
            r.stops.push_back(s);
            r.target = 0;
        }
        game::GuidanceTracker tracker;
        std::vector<frontend::MeshInstance> marks;
        frontend::appendRouteMarks(r, tracker.update(r, c.vehicle), marks);
        if (c.last < c.first) {
            EXPECT_TRUE(marks.empty()) << c.name;
            continue;
        }
        const std::size_t chevrons =
            static_cast<std::size_t>((c.last - c.first) / frontend::kMarkSpacing) + 1;
        ASSERT_EQ(marks.size(), 2 * chevrons) << c.name;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const glm::mat4& m = marks[i].model;
            const float tip = c.first + static_cast<float>(i / 2) * frontend::kMarkSpacing;
            // Each arm's centre lies behind its tip, one to each side, on the road.
            EXPECT_NEAR(m[3].z, tip - 0.5f * 1.8f * std::sqrt(0.5f), 1e-3f) << c.name << " " << i;
            EXPECT_NEAR(std::fabs(m[3].x), 0.5f * 1.8f * std::sqrt(0.5f), 1e-3f) << c.name << " " << i;
            EXPECT_NEAR(m[3].y, 0.04f + frontend::kMarkLift, 1e-4f) << c.name;
            // Lying flat, face up: the plane's normal stays the vertical.
            EXPECT_NEAR(m[1].y, 1.0f, 1e-6f);
            EXPECT_GT(glm::determinant(glm::mat3(m)), 0.0f) << c.name;
            EXPECT_GT(marks[i].color.a, 0.0f) << c.name;
        }
        EXPECT_LE(marks.back().color.a, marks.front().color.a) << c.name;
    }
}

// The streets come from the road pieces of what is switched on: the city's
// on a city level, the tracks off-road, and none once their set goes.
TEST(MinimapStreets, TheRoadsOfTheSetInPlayFollowingItsSwitches) {
    for (const int level : {1, 11}) {
        content_testing::ContentWorld w;
        w.world().setPhysics(engine::makePhysics(w.world()));
        std::string error;
        ASSERT_TRUE(game::startBusLevel(w.world(), level, 0, error)) << error;
        w.advance(0.5);
        frontend::MapStreets streets;
        const std::vector<frontend::MapStreet>* first = &streets.read(w.world().scene());
        ASSERT_GT(first->size(), 4u) << level;
        const std::size_t count = first->size();
        // The vehicle starts on a street.
        const engine::SceneObject* player = w.world().scene().findWithTag("Player");
        ASSERT_NE(player, nullptr);
        const glm::vec2 at(player->position().x, player->position().z);
        bool onOne = false;
        for (const frontend::MapStreet& s : *first) {
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (const glm::vec2& c : s.corners) {
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
            onOne = onOne || (at.x >= lo.x && at.x <= hi.x && at.y >= lo.y && at.y <= hi.y);
        }
        EXPECT_TRUE(onOne) << level;
        // Read again with nothing changed: the same outlines.
        EXPECT_EQ(streets.read(w.world().scene()).size(), count);
        engine::SceneObject* set = w.world().scene().find(level == 1 ? "City" : "Off-road");
        ASSERT_NE(set, nullptr);
        set->setActive(false);
        EXPECT_LT(streets.read(w.world().scene()).size(), count) << level;
        set->setActive(true);
        EXPECT_EQ(streets.read(w.world().scene()).size(), count) << level;
    }
}
