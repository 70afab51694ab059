// A bus level played from the menu's level button to its completion panel,
// driven by the autopilot in real physics, as a player would drive it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

#include "ContentWorld.h"
#include "Paving.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Vehicle.h"
#include "flow/GamePlayManager.h"
#include "passengers/PassengersController.h"
#include "tools/Autopilot.h"
#include "traffic/NewTraffic.h"
#include "traffic/TrafficLight.h"

using content_testing::ContentWorld;

namespace {

// A box collider's outline on the ground, in world x and z.
std::array<glm::vec2, 4> groundOutline(const engine::BoxCollider& box) {
    std::array<glm::vec2, 4> out;
    const engine::Vec3 h = box.size * 0.5f;
    const float xs[4] = {-h.x, h.x, h.x, -h.x};
    const float zs[4] = {-h.z, -h.z, h.z, h.z};
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 p = box.object().transformPoint(box.center + engine::Vec3(xs[i], 0.0f, zs[i]));
        out[static_cast<std::size_t>(i)] = {p.x, p.z};
    }
    return out;
}

bool touching(const engine::BoxCollider& a, const engine::BoxCollider& b) {
    const auto pa = groundOutline(a), pb = groundOutline(b);
    for (const auto* shape : {&pa, &pb}) {
        for (std::size_t i = 0; i < 4; ++i) {
            const glm::vec2 e = (*shape)[(i + 1) % 4] - (*shape)[i];
            const glm::vec2 n(-e.y, e.x);
            float aMin = 1e9f, aMax = -1e9f, bMin = 1e9f, bMax = -1e9f;
            for (const glm::vec2& p : pa)
                aMin = std::min(aMin, glm::dot(p, n)), aMax = std::max(aMax, glm::dot(p, n));
            for (const glm::vec2& p : pb)
                bMin = std::min(bMin, glm::dot(p, n)), bMax = std::max(bMax, glm::dot(p, n));
            if (aMax < bMin || bMax < aMin) return false;
        }
    }
    return true;
}

const engine::BoxCollider* bodyBox(const engine::SceneObject& o) {
    for (const engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (!c->isTrigger) return c;
    return nullptr;
}

// What one traffic car does about the bus. Its horn marks its entry rule for
// the bus; it has stopped for the bus once it then stands for a second, and
// drives on when it leaves that spot. (A car can sound its horn in passing: a
// go waiting in one of its sequences moves it on within the same frame.)
struct TrafficCar {
    engine::SceneObject* object;
    int horns = 0, stops = 0, touchFrames = 0;
    engine::Vec3 hornAt{0.0f};
    double hornTime = -1.0, lastStop = 0.0;
    bool waiting = false, touching = false;

    void observe(double t, int hornsNow, std::ostream& events) {
        const float moved = glm::length(object->position() - hornAt);
        if (hornsNow > horns) {
            horns = hornsNow;
            hornAt = object->position();
            hornTime = t;
            waiting = false;
            return;
        }
        if (hornTime >= 0.0 && moved > 0.5f) hornTime = -1.0;
        if (hornTime >= 0.0 && t - hornTime >= 1.0) {
            hornTime = -1.0;
            waiting = true;
            ++stops;
            lastStop = t;
            events << t << " s: " << object->name() << " stopped for the bus\n";
        }
        if (waiting && moved > 1.0f) {
            waiting = false;
            events << t << " s: " << object->name() << " drives on\n";
            EXPECT_EQ(object->getComponent<engine::PathMover>()->speed, 5.0f) << object->name();
        }
    }
};

int secondsShown(const std::string& clock) {
    return std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2));
}

// Each level's clock, from the level clock's table.
const int kSeconds[] = {190, 200, 250, 250, 250, 250, 310, 340, 340, 370,
                        400, 520, 650, 680, 210, 210, 240, 270, 330, 330};

class AutopilotLevel : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotLevel, PlaysFromTheMenusLevelButtonToTheCompletionPanel) {
    const int level = GetParam();
    const bool city = level <= 10;
    ContentWorld w;
    w.world().setPhysics(engine::makePhysics(w.world()));
    // The level is the highest one open in its set, so completing it opens the next.
    if (level > 1) {
        w.prefs().setInt("UnLockedLevelsCity", city ? level : 11);
        w.prefs().setInt("UnLockedLevelsOffroad", city ? 11 : level);
    }
    ASSERT_TRUE(w.world().loadIndexNow(0));
    w.advance(2.5);
    ASSERT_TRUE(w.press("Main/Privacy Consent/Accept"));
    w.step(1);
    ASSERT_TRUE(w.press("Main/Main Menu/Bus Route"));
    w.step(1);
    ASSERT_TRUE(w.press("Main/Bus Select/Select"));
    w.step(1);
    ASSERT_TRUE(w.press(city ? "Main/Mode Selection/City" : "Main/Mode Selection/Off-road"));
    w.step(1);
    ASSERT_TRUE(w.press(std::string(city ? "Main/City Routes/Level " : "Main/Off-road Routes/Level ") +
                        std::to_string(level)));
    w.advance(0.5);
    ASSERT_EQ(w.world().scene().name(), "GamePlay_kestrow");

    tools::Autopilot pilot(w.world());
    std::vector<TrafficCar> cars;
    for (engine::SceneObject* car : w.at("Traffic").children()) cars.push_back({car});
    std::ostringstream events;
    bool held = false;
    double t = 0.0, lastHeld = 0.0;
    const double limit = kSeconds[level - 1] + 20.0;
    // The bus keeps to the paved road, round every corner too: it turns from its lane.
    const content_testing::Paving road(w.world().scene());
    int offRoad = 0;
    // The level's traffic lights: how long each car waits at one, and how long
    // the bus stands anywhere but at a station, so that a wait that never ends shows.
    std::vector<const game::TrafficLight*> lights;
    for (const auto& o : w.world().scene().objects())
        if (const auto* light = o->getComponent<game::TrafficLight>(); light && o->activeInHierarchy())
            lights.push_back(light);
    std::vector<double> heldSince(cars.size(), -1.0);
    std::vector<const game::NewTraffic*> zones;
    for (const TrafficCar& c : cars)
        zones.push_back(c.object->getComponentsInChildren<game::NewTraffic>(true).at(0));
    int carsHeld = 0;
    double longestHold = 0.0, standing = 0.0, longestStand = 0.0;
    while (t < limit && !w.activeAt("Gameplay UI/Level Complete") && !w.activeAt("Gameplay UI/Time Up") &&
           !w.activeAt("Gameplay UI/Level Failed")) {
        pilot.drive(w.world().input().next());
        w.step(1);
        t += testing_support::TestWorld::kFrame;
        const bool now = pilot.waiting();
        if (now != held) events << t << " s: " << (now ? "held" : "released") << "\n";
        if (now && !held) lastHeld = t;
        held = now;
        const engine::BoxCollider* bus = bodyBox(*w.world().scene().findWithTag("Player"));
        for (const glm::vec2& corner : groundOutline(*bus))
            if (!road.holds(engine::Vec3(corner.x, 0.0f, corner.y)) && offRoad++ == 0)
                events << t << " s: a corner of the bus leaves the road at (" << corner.x << ", " << corner.y
                       << ")\n";
        const auto* driven = w.world().scene().findWithTag("Player")->getComponent<engine::Vehicle>();
        standing =
            !now && std::abs(driven->speedKmh()) < 1.0f ? standing + testing_support::TestWorld::kFrame : 0.0;
        if (standing > 0.0 && t > 5.0) longestStand = std::max(longestStand, standing);
        for (std::size_t k = 0; k < cars.size(); ++k) {
            TrafficCar& c = cars[k];
            const auto* zone = zones[k];
            if (zone->heldForLight() && heldSince[k] < 0.0) {
                heldSince[k] = t;
                ++carsHeld;
                events << t << " s: " << c.object->name() << " waits at a red light\n";
            } else if (!zone->heldForLight() && heldSince[k] >= 0.0) {
                events << t << " s: " << c.object->name() << " goes at green\n";
                heldSince[k] = -1.0;
            }
            if (heldSince[k] >= 0.0) longestHold = std::max(longestHold, t - heldSince[k]);
            c.observe(t, w.sound().plays(c.object->path() + "/Horn"), events);
            if (touching(*bus, *bodyBox(*c.object))) {
                if (!c.touching) events << t << " s: the bus touches " << c.object->name() << "\n";
                c.touching = true;
                ++c.touchFrames;
            } else {
                c.touching = false;
            }
        }
    }
    SCOPED_TRACE(events.str());
    ASSERT_TRUE(w.activeAt("Gameplay UI/Level Complete")) << "after " << t << " s";
    EXPECT_EQ(offRoad, 0) << "corner-frames of the bus off the paved road";
    // Traffic meets the bus on every level: a car stops for it and, unless the
    // bus is still standing at its last stop, drives on after it; the bus never
    // runs into a car.
    int stops = 0;
    for (const TrafficCar& c : cars) {
        stops += c.stops;
        EXPECT_EQ(c.touchFrames, 0) << "the bus ran into " << c.object->name();
        if (c.waiting) {
            EXPECT_GE(c.lastStop, lastHeld) << c.object->name() << " still waits for the bus, which has gone";
        }
    }
    EXPECT_GT(stops, 0) << "no car ever stopped for the bus";
    // Lights on the city set's routes only. The bus stops at every red; a car
    // held at one goes within a cycle; the bus never stands for long outside
    // a station, so neither waits for the other.
    EXPECT_EQ(lights.empty(), !city || level == 20) << lights.size() << " lights";
    int redRun = 0;
    for (const game::TrafficLight* light : lights) redRun += light->redLightsRun;
    EXPECT_EQ(redRun, 0) << "red lights the autopilot ran";
    const double cycle =
        lights.empty() ? 0.0
                       : 2.0 * (lights[0]->greenSeconds + lights[0]->amberSeconds + lights[0]->clearSeconds);
    EXPECT_LE(longestHold, cycle) << "the longest wait of a car at a light";
    EXPECT_LT(longestStand, std::max(cycle, 15.0)) << "the longest the bus stood outside a station";
    events << carsHeld << " waits of cars at red lights\n";
    const std::string clock = w.at("Gameplay UI/HUD/Clock/Time").getComponent<engine::Text>()->text;
    EXPECT_GE(secondsShown(clock), kSeconds[level - 1] / 4) << "completed with " << clock << " left";
    EXPECT_EQ(w.prefs().getInt("UnLockedLevelsCity"), city ? level + 1 : 11);
    EXPECT_EQ(w.prefs().getInt("UnLockedLevelsOffroad"), city ? 11 : level + 1);
    EXPECT_EQ(w.problems(), std::vector<std::string>{});

    // The driving camera circles the held bus at 30 degrees a second, the follow camera's rig
    // notwithstanding.
    const auto* pc = w.world().scene().findWithTag("Player")->getComponent<game::PassengersController>();
    const engine::SceneObject& camera = *pc->mainCamera;
    const engine::Vec3 bus = pc->object().position();
    const auto offset = [&] { return glm::vec2(camera.position().x - bus.x, camera.position().z - bus.z); };
    const glm::vec2 before = offset();
    w.advance(2.0);
    const glm::vec2 after = offset();
    const float turned =
        glm::degrees(std::atan2(before.x * after.y - before.y * after.x, glm::dot(before, after)));
    EXPECT_NEAR(std::abs(turned), 60.0f, 1.0f) << "the orbit in 2 s";
    EXPECT_NEAR(glm::length(after), glm::length(before), 0.1f) << "round the bus";
    EXPECT_GT(glm::length(before), 5.0f);

    // Next goes back to the list of the set just played, where the next level is now open.
    ASSERT_TRUE(w.press("Gameplay UI/Level Complete/Next"));
    w.step(1);
    ASSERT_EQ(w.world().scene().name(), "MainMenu_kestrow");
    w.advance(2.5);
    const std::string list = city ? "Main/City Routes" : "Main/Off-road Routes";
    EXPECT_TRUE(w.activeAt(list));
    if (level != 10 && level != 20) {
        EXPECT_TRUE(
            w.at(list + "/Level " + std::to_string(level + 1)).getComponent<engine::Button>()->interactable);
    }
}

INSTANTIATE_TEST_SUITE_P(BusLevels, AutopilotLevel, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
