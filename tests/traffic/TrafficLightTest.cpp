#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/Triggers.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Registry.h"
#include "support/TestWorld.h"
#include "traffic/NewTraffic.h"
#include "traffic/RotateTyre.h"
#include "traffic/TrafficLight.h"

using engine::SceneObject;
using engine::TriggerEvent;
using game::Aspect;
using game::LightPhase;

namespace {

constexpr float kGreen = 9.0f, kAmber = 2.5f, kClear = 1.5f;
constexpr float kCycle = 2.0f * (kGreen + kAmber + kClear);
constexpr float kLane = 3.5f;

// A junction at the origin with its light, and traffic cars driving north up
// the right-hand lane of its north-south street, from `z` onwards.
struct Junction {
    testing_support::TestWorld tw;
    game::TrafficLight* light;
    std::vector<engine::ModelRenderer*> heads;  // facing south, north, west, east
    SceneObject* bus;

    struct Car {
        SceneObject* root;
        engine::PathMover* mover;
        game::NewTraffic* zone;
        engine::BoxCollider* trigger;
        SceneObject* wheel;
    };
    std::deque<Car> cars;  // kept in place as more are added

    explicit Junction(LightPhase first) {
        SceneObject& o = tw.make("Traffic Light");
        light = &tw.add<game::TrafficLight>(o);
        light->greenSeconds = kGreen;
        light->amberSeconds = kAmber;
        light->clearSeconds = kClear;
        light->firstPhase = static_cast<int>(first);
        for (const float yaw : {180.0f, 0.0f, -90.0f, 90.0f}) {
            SceneObject& h = tw.make("Head", &o);
            h.setLocalEulerAngles({0.0f, yaw, 0.0f});
            heads.push_back(&tw.add<engine::ModelRenderer>(h));
            light->signals.push_back(heads.back());
        }
        bus = &tw.make("Bus");
        bus->setTag("Player");
        tw.add<engine::BoxCollider>(*bus);
        bus->setPosition({kLane, 0.0f, -400.0f});
    }

    Car& addCar(float z, float speed = 6.0f) {
        SceneObject& line = tw.make("Street");
        auto& path = tw.add<engine::Path>(line);
        path.points = {{kLane, 0.0f, z}, {kLane, 0.0f, z + 1000.0f}};
        SceneObject& root = tw.make("Car " + std::to_string(cars.size() + 1));
        root.setTag("Traffic");
        auto& mover = tw.add<engine::PathMover>(root);
        mover.path = &path;
        mover.speed = speed;
        mover.moveOnStart = true;
        SceneObject& detector = tw.make("Detector", &root);
        auto& trigger = tw.add<engine::BoxCollider>(detector);
        trigger.isTrigger = true;
        auto& zone = tw.add<game::NewTraffic>(detector);
        SceneObject& wheel = tw.make("Wheel", &detector);
        tw.add<game::RotateTyre>(wheel);
        tw.add<engine::BoxCollider>(root);
        cars.push_back({&root, &mover, &zone, &trigger, &wheel});
        return cars.back();
    }

    // The car's own detection zone, as the physics pass reports it.
    void zoneEvent(Car& c, TriggerEvent e, SceneObject& body) {
        auto* other = body.getComponent<engine::BoxCollider>();
        engine::dispatchTrigger(e, *c.trigger, *other);
        engine::dispatchTrigger(e, *other, *c.trigger);
    }

    static float ahead(const Car& c) { return -c.root->position().z; }  // before the centre
    static bool spinning(const Car& c) { return c.wheel->getComponent<game::RotateTyre>()->enabled(); }
};

// When the north-south way is green, amber and red, counted from a start on `first`.
struct CycleCase {
    std::string name;
    LightPhase first;
    float greenAt;  // seconds after the start: the north-south way turns green
};

void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

class LightCycle : public ::testing::TestWithParam<CycleCase> {};

// Each way has its turn: green, amber, then red while the other way has its
// green and amber and the moments of red both ways between them.
TEST_P(LightCycle, EachWayTakesItsTurnAndTheLampsShowIt) {
    Junction j(GetParam().first);
    j.tw.start();
    const engine::Vec3 north{0, 0, 1}, south{0, 0, -1}, east{1, 0, 0}, west{-1, 0, 0};
    const auto expect = [&](double at, Aspect ns, Aspect ew, const char* what) {
        EXPECT_EQ(j.light->aspectFor(north), ns) << what << " at " << at << " s";
        EXPECT_EQ(j.light->aspectFor(south), ns) << what << " at " << at << " s";
        EXPECT_EQ(j.light->aspectFor(east), ew) << what << " at " << at << " s";
        EXPECT_EQ(j.light->aspectFor(west), ew) << what << " at " << at << " s";
        // The heads facing south and north show to the north-south traffic.
        for (std::size_t h = 0; h < 4; ++h) {
            const Aspect a = h < 2 ? ns : ew;
            const engine::Lamps& l = j.heads[h]->lamps;
            EXPECT_EQ(l.red, a == Aspect::Red) << what << ", head " << h;
            EXPECT_EQ(l.amber, a == Aspect::Amber) << what << ", head " << h;
            EXPECT_EQ(l.green, a == Aspect::Green) << what << ", head " << h;
        }
    };
    const double g = GetParam().greenAt;
    double now = 0.0;
    const auto to = [&](double t) {
        j.tw.advance(t - now);
        now = t;
    };
    for (int lap = 0; lap < 2; ++lap) {
        const double base = g + lap * kCycle;
        to(base + 1.0);
        expect(now, Aspect::Green, Aspect::Red, "north-south green");
        to(base + kGreen + 1.0);
        expect(now, Aspect::Amber, Aspect::Red, "north-south amber");
        to(base + kGreen + kAmber + 0.5);
        expect(now, Aspect::Red, Aspect::Red, "red both ways");
        to(base + kGreen + kAmber + kClear + 1.0);
        expect(now, Aspect::Red, Aspect::Green, "east-west green");
        to(base + 2 * kGreen + kAmber + kClear + 1.0);
        expect(now, Aspect::Red, Aspect::Amber, "east-west amber");
        to(base + kCycle - 0.5);
        expect(now, Aspect::Red, Aspect::Red, "red both ways again");
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, LightCycle,
                         ::testing::Values(CycleCase{"NorthSouthFirst", LightPhase::NorthSouthGo, 0.0f},
                                           CycleCase{"EastWestFirst", LightPhase::EastWestGo,
                                                     kGreen + kAmber + kClear}),
                         [](const auto& info) { return info.param.name; });

// A car that comes up to the line on red waits there with still wheels, and
// drives on at the speed it had the moment its way turns green.
TEST(TrafficLightCars, StopAtRedAndGoAtGreen) {
    Junction j(LightPhase::EastWestGo);
    auto& car = j.addCar(-60.0f);
    j.tw.start();
    j.tw.advance(9.0);  // 54 m at 6 m/s: at the line
    EXPECT_TRUE(car.zone->heldForLight());
    EXPECT_EQ(car.mover->speed, 0.0f);
    EXPECT_FALSE(Junction::spinning(car));
    const float stoppedAt = Junction::ahead(car);
    EXPECT_GE(stoppedAt, j.light->stopLine - 0.5f);
    EXPECT_LE(stoppedAt, j.light->stopLine + 2.5f);
    // Green for the north-south way 13 s after the start.
    j.tw.advance(kGreen + kAmber + kClear - 9.0 - 0.1);
    EXPECT_EQ(Junction::ahead(car), stoppedAt) << "stands until green";
    j.tw.advance(0.2);
    EXPECT_FALSE(car.zone->heldForLight());
    EXPECT_EQ(car.mover->speed, 6.0f);
    EXPECT_TRUE(Junction::spinning(car));
    j.tw.advance(8.0);
    EXPECT_LT(Junction::ahead(car), -20.0f) << "through the junction";
}

// A car arriving on green, or already past the line when the way turns red,
// is never held: the junction clears.
TEST(TrafficLightCars, NeverHoldsACarOnGreenOrPastTheLine) {
    struct Case {
        const char* name;
        LightPhase first;
        float startZ;
    };
    for (const Case& c : {Case{"on green", LightPhase::NorthSouthGo, -40.0f},
                          // Amber comes at 9 s, a metre and a half past the line at 6 m/s.
                          Case{"past the line at amber", LightPhase::NorthSouthGo, -(6.0f * 9.0f) - 12.0f},
                          Case{"in the box at red", LightPhase::NorthSouthAmber, -6.0f}}) {
        Junction j(c.first);
        auto& car = j.addCar(c.startZ);
        j.tw.start();
        for (int f = 0; f < 60 * 20; ++f) {
            j.tw.step();
            ASSERT_FALSE(car.zone->heldForLight()) << c.name << ", frame " << f;
            ASSERT_EQ(car.mover->speed, 6.0f) << c.name << ", frame " << f;
        }
        EXPECT_LT(Junction::ahead(car), -50.0f) << c.name;
    }
}

// The car behind the one at the line stands in the queue for its own reason;
// its own go while the light is red would drive it into the car in front, so
// the light holds it too, and both go at green.
TEST(TrafficLightCars, TheQueueWaitsForGreenToo) {
    Junction j(LightPhase::EastWestGo);
    auto& front = j.addCar(-40.0f);
    auto& rear = j.addCar(-52.0f);
    j.tw.start();
    j.tw.advance(5.0);
    ASSERT_TRUE(front.zone->heldForLight());
    // The front car comes into the rear car's zone, and a moment later seems to leave it:
    // the rear car's own go is due 4 s later, while the light is still red.
    j.zoneEvent(rear, TriggerEvent::Enter, *front.root);
    j.tw.step();
    ASSERT_EQ(rear.mover->speed, 0.0f);
    EXPECT_TRUE(rear.zone->heldForLight()) << "standing in the queue";
    const float rearAt = Junction::ahead(rear);
    j.zoneEvent(rear, TriggerEvent::Exit, *front.root);
    j.tw.advance(kGreen + kAmber + kClear - 5.0 - 0.2);
    EXPECT_EQ(Junction::ahead(rear), rearAt) << "its own go waits for green";
    EXPECT_EQ(rear.mover->speed, 0.0f);
    EXPECT_FALSE(Junction::spinning(rear));
    j.tw.advance(0.3);
    EXPECT_FALSE(front.zone->heldForLight());
    EXPECT_FALSE(rear.zone->heldForLight());
    EXPECT_EQ(front.mover->speed, 6.0f);
    EXPECT_EQ(rear.mover->speed, 5.0f) << "the go it had while held";
    j.tw.step();
    EXPECT_LT(Junction::ahead(rear), rearAt);
}

// The bus behind a car at red: the light lets the car go within one cycle,
// and the car's own stop for the bus still stands after the light lets go.
TEST(TrafficLightCars, TheCarsOwnRulesStandWhenTheLightLetsGo) {
    Junction j(LightPhase::EastWestGo);
    auto& car = j.addCar(-40.0f);
    j.tw.start();
    j.tw.advance(5.0);
    ASSERT_TRUE(car.zone->heldForLight());
    // The bus stops across the car's way while it waits; it leaves after the light turns green.
    j.zoneEvent(car, TriggerEvent::Enter, *j.bus);
    // Until 2 s into the green: its own go then comes while the way is still green.
    for (double t = 5.0; t < kGreen + kAmber + kClear + 2.0; t += 1.0 / 60.0) {
        j.zoneEvent(car, TriggerEvent::Stay, *j.bus);
        j.tw.step();
    }
    EXPECT_FALSE(car.zone->heldForLight()) << "the light never holds anyone beyond its red";
    EXPECT_EQ(car.mover->speed, 0.0f) << "still stopped for the bus";
    j.zoneEvent(car, TriggerEvent::Exit, *j.bus);
    j.tw.advance(4.0 + 1.0 / 60.0);
    EXPECT_EQ(car.mover->speed, 5.0f);
}

// Never held for ever: whatever the cycle's start and wherever the car comes
// from, it is through the junction within one cycle of reaching the line.
TEST(TrafficLightCars, EveryCarIsThroughWithinACycle) {
    for (int first = 0; first < game::kLightPhases; ++first)
        for (const float startZ : {-20.0f, -35.0f, -47.0f, -80.0f}) {
            Junction j(static_cast<LightPhase>(first));
            auto& car = j.addCar(startZ);
            j.tw.start();
            const double reach = (-startZ - 13.5) / 6.0;
            j.tw.advance(reach + kCycle + 12.0 / 6.0 + 3.0);
            EXPECT_LT(Junction::ahead(car), -1.0f) << "phase " << first << ", from " << startZ;
        }
}

// Moved `frames` times by `step` metres north, from `z`.
void drive(Junction& j, float z, float step, int frames) {
    j.bus->setPosition({kLane, 0.0f, z});
    j.tw.step();
    for (int f = 0; f < frames; ++f) {
        j.bus->setPosition(j.bus->position() + engine::Vec3(0.0f, 0.0f, step));
        j.tw.step();
    }
}

// Entering the junction against red counts once; on green or amber, across
// the other street, or stopping at the line does not.
TEST(TrafficLightRun, CountsTheBusEnteringTheJunctionOnRed) {
    struct Case {
        const char* name;
        LightPhase first;
        float fromZ, step;
        int frames;
        float bearing;  // the bus's heading, degrees about y
        int counted;
    };
    const Case cases[] = {
        {"through on red", LightPhase::EastWestGo, -30.0f, 0.3f, 200, 0.0f, 1},
        {"through on green", LightPhase::NorthSouthGo, -30.0f, 0.3f, 200, 0.0f, 0},
        {"through on amber", LightPhase::NorthSouthAmber, -30.0f, 0.3f, 120, 0.0f, 0},
        {"stops at the line", LightPhase::EastWestGo, -30.0f, 0.1f, 150, 0.0f, 0},
        {"reverses out", LightPhase::EastWestGo, 0.0f, -0.3f, 200, 0.0f, 0},
        {"along the other street", LightPhase::EastWestGo, -30.0f, 0.3f, 200, 90.0f, 0},
    };
    for (const Case& c : cases) {
        Junction j(c.first);
        j.tw.start();
        j.bus->setLocalEulerAngles({0.0f, c.bearing, 0.0f});
        if (c.bearing == 90.0f) {
            j.bus->setPosition({c.fromZ, 0.0f, -kLane});
            j.tw.step();
            for (int f = 0; f < c.frames; ++f) {
                j.bus->setPosition(j.bus->position() + engine::Vec3(c.step, 0.0f, 0.0f));
                j.tw.step();
            }
        } else {
            drive(j, c.fromZ, c.step, c.frames);
        }
        EXPECT_EQ(j.light->redLightsRun, c.counted) << c.name;
    }
}

// The bus coming up the north-south street: when its way turns green, and
// how long that green lasts, the bus standing `from` metres before the centre.
TEST(TrafficLightPriority, TheBusCutsTheOtherGreenShortAndKeepsItsOwn) {
    struct Case {
        const char* name;
        LightPhase first;
        float from;
        double greenFrom, greenUntil;  // seconds after the start, to the tick
    };
    const double tail = kAmber + kClear;
    const Case cases[] = {
        // Far off: the cycle as it is.
        {"too far to ask", LightPhase::EastWestGo, 150.0f, kGreen + tail, 2 * kGreen + tail},
        // Asking at the red: the other way's green lasts its least.
        {"at the red", LightPhase::EastWestGo, 30.0f, 3.0 + tail, 3.0 + tail + kGreen + 12.0},
        // Asking at its own green: kept on longer.
        {"at its green", LightPhase::NorthSouthGo, 30.0f, 0.0, kGreen + 12.0},
    };
    for (const Case& c : cases) {
        Junction j(c.first);
        j.bus->setPosition({kLane, 0.0f, -c.from});
        j.tw.start();
        double firstGreen = -1.0, lastGreen = -1.0;
        for (int f = 0; f < 60 * 40; ++f) {
            j.tw.step();
            const double t = (f + 1) / 60.0;
            if (j.light->aspectFor({0, 0, 1}) == Aspect::Green) {
                if (firstGreen < 0.0) firstGreen = t;
                if (lastGreen < 0.0 || t - lastGreen < 0.05) lastGreen = t;
            }
        }
        EXPECT_NEAR(firstGreen < 0.05 ? 0.0 : firstGreen, c.greenFrom, 0.05) << c.name;
        EXPECT_NEAR(lastGreen, c.greenUntil, 0.05) << c.name;
    }
}

// Scene data places the light with its heads; its fields by name.
TEST(TrafficLightData, SceneDataFillsTheLight) {
    testing_support::TestWorld tw;
    std::string error;
    ASSERT_TRUE(tw.loadJson(R"({"objects": [
        {"id": "light", "name": "Light", "components": [{"type": "TrafficLight", "greenSeconds": 7,
            "amberSeconds": 2, "clearSeconds": 1, "firstPhase": 3, "stopLine": 12.5, "boxEdge": 7.5,
            "queueLength": 25, "approachWidth": 6.5, "minGreenSeconds": 3, "extendSeconds": 6,
            "busReach": 50, "signals": ["h1", "h2"]}], "children": [
            {"id": "h1", "name": "Head 1", "components": [{"type": "ModelRenderer"}]},
            {"id": "h2", "name": "Head 2", "components": [{"type": "ModelRenderer"}]}]}
    ]})",
                            &error))
        << error;
    tw.start();
    const auto* light = tw.scene().find("Light")->getComponent<game::TrafficLight>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->greenSeconds, 7.0f);
    EXPECT_EQ(light->amberSeconds, 2.0f);
    EXPECT_EQ(light->clearSeconds, 1.0f);
    EXPECT_EQ(light->firstPhase, 3);
    EXPECT_EQ(light->stopLine, 12.5f);
    EXPECT_EQ(light->boxEdge, 7.5f);
    EXPECT_EQ(light->queueLength, 25.0f);
    EXPECT_EQ(light->approachWidth, 6.5f);
    EXPECT_EQ(light->minGreenSeconds, 3.0f);
    EXPECT_EQ(light->extendSeconds, 6.0f);
    EXPECT_EQ(light->busReach, 50.0f);
    ASSERT_EQ(light->signals.size(), 2);
    EXPECT_EQ(light->phase(), LightPhase::EastWestGo);
    EXPECT_NE(engine::Registry::instance().find("TrafficLight")->sequence("Cycle"), nullptr);
}

}  // namespace
