// What one traffic car held in another's detection zone costs a frame of the
// busiest bus level: a stay step per physics step starts a 15 s sequence, so
// 60 s of contact starts 3,600 of them with up to 900 pending at once.
//
// BusiestLevel/held:0 carries the same blocking body with a tag the traffic
// ignores, so both runs simulate the same physics; the difference between
// the two is the trigger dispatch, the sequences and their go calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Triggers.h"
#include "engine/physics/Vehicle.h"
#include "game/Route.h"
#include "menus/MenuManager.h"
#include "passengers/PassengerSitting.h"
#include "passengers/PassengersController.h"
#include "passengers/Station.h"
#include "traffic/NewTraffic.h"
#include "traffic/RotateTyre.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr int kTrafficCars = 12;
constexpr int kPassengers = 9;  // level 19
// One minute of game time at kFrame per frame, four times the 15 s wait, so the build-up of
// pending sequences fills only the first quarter of a run.
constexpr int kFramesPerRun = 60 * 60;
constexpr double kFrame = 1.0 / 60.0;

template <class T>
T& add(SceneObject& o) {
    return o.addComponent<T>();
}

// Level 19 laid out in code: road and buildings, the bus with its controller,
// seats and doors, nine passengers, station zones, twelve traffic cars on
// their own lanes with detection zones and wheels.
struct BusiestLevel {
    engine::World world;
    // Set for the first car in both modes, and borrowed from the scene, so it must be read before
    // the level is destroyed.
    game::NewTraffic* heldCar = nullptr;

    explicit BusiestLevel(bool held) {
        // This is static state outside the world, so it is set for each level built and before any
        // object exists.
        game::MenuManager::levelNumber = 19;
        auto scene = std::make_unique<engine::Scene>(world, "Busiest");
        engine::Scene& s = *scene;
        auto& assets = world.assets();
        // The clips have to be registered first: the controller's voice and station names are
        // looked up by these same names further down.
        for (int i = 0; i < 20; ++i) assets.addClip("station_" + std::to_string(i));
        assets.addClip("voice");

        SceneObject& ground = s.createObject("Ground");
        auto& g = add<engine::BoxCollider>(ground);
        // Reaches from z = -200 to 1200 with its top at y = 0, so the 1000 long car lanes lie on
        // it from end to end.
        g.center = {0.0f, -0.5f, 500.0f};
        g.size = {400.0f, 1.0f, 1400.0f};
        for (int i = 0; i < 120; ++i) {
            SceneObject& b = s.createObject("Building" + std::to_string(i));
            // Even and odd i share a z on opposite sides: 0 and 1 stand at z = 0, 2 and 3 at z =
            // 12, up to 708 for the last pair. The inner faces at x = 145 clear the last car lane
            // at x = 132.
            b.setPosition({(i % 2 ? 1.0f : -1.0f) * 150.0f, 5.0f, 12.0f * static_cast<float>(i / 2)});
            add<engine::BoxCollider>(b).size = {10.0f, 10.0f, 10.0f};
        }

        SceneObject& mainCam = s.createObject("MainCamera");
        SceneObject& otherCam = s.createObject("StationCamera");
        add<engine::Animator>(otherCam);
        otherCam.setActive(false);
        SceneObject& panel = s.createObject("GameplayPanel");
        SceneObject& complete = s.createObject("CompletePanel");
        complete.setActive(false);

        SceneObject& paths = s.createObject("TrafficPaths");
        paths.setTag("PathManager");
        for (int i = 0; i < 2; ++i)
            add<engine::Path>(s.createObject("Lane", &paths)).points = {{0, 0, 0}, {0, 0, 1000}};
        SceneObject& walks = s.createObject("PassengerPaths");
        walks.setTag("PathManagerPassengers");

        SceneObject& bus = s.createObject("Bus");
        bus.setTag("Player");
        bus.setPosition({-100.0f, 0.0f, 0.0f});
        const engine::VehicleTuning tuning = engine::VehicleTuning::cityBus();
        auto& chassis = add<engine::BoxCollider>(bus);
        // The collider takes its shape from the same tuning the Vehicle gets below, so the two
        // agree on the chassis if the tuning changes.
        chassis.center = tuning.chassisCenter;
        chassis.size = tuning.chassisSize;
        add<engine::Vehicle>(bus).tuning = tuning;
        auto& pc = add<game::PassengersController>(bus);
        pc.mainCamera = &mainCam;
        pc.otherCamera = &otherCam;
        pc.gameplayPanel = &panel;
        pc.completePanel = &complete;
        pc.doorFront = &add<engine::Animator>(s.createObject("DoorFront", &bus));
        pc.doorBack = &add<engine::Animator>(s.createObject("DoorBack", &bus));
        pc.bus = &add<engine::Animator>(s.createObject("Body", &bus));
        pc.doorOpenSound = &add<engine::AudioSource>(s.createObject("DoorSound", &bus));
        pc.thanxSound = &add<engine::AudioSource>(s.createObject("Voice", &bus));
        pc.thanxSound->clip = assets.clip("voice");
        pc.gameplaySound = &add<engine::AudioSource>(s.createObject("Music", &bus));
        for (int i = 0; i < 20; ++i) pc.stationNames.push_back(assets.clip("station_" + std::to_string(i)));
        // One shared set of 17 figures, inactive at the start. Each of the nine seats below gets
        // pointers to the whole set, not figures of its own.
        std::vector<SceneObject*> figures;
        for (int i = 0; i < 17; ++i) {
            figures.push_back(&s.createObject("Seated" + std::to_string(i), &bus));
            figures.back()->setActive(false);
        }
        for (int i = 0; i < 9; ++i) {
            SceneObject& cube = s.createObject("Seat" + std::to_string(i), &bus);
            cube.setLocalPosition({0.0f, 1.5f, -4.0f + static_cast<float>(i)});
            auto& t = add<engine::BoxCollider>(cube);
            t.isTrigger = true;
            auto& seat = add<game::PassengerSitting>(cube);
            for (SceneObject* f : figures) seat.passengers.push_back(f);
            // The seat is switched off only once its trigger and figure list are in place, and the
            // controller reaches it through sittingCubes.
            cube.setActive(false);
            pc.sittingCubes.push_back(&cube);
        }
        for (int i = 0; i < kPassengers; ++i) {
            add<engine::Path>(s.createObject("Walk" + std::to_string(i), &walks)).points = {{-90, 0, 0},
                                                                                            {-100, 1, 0}};
            SceneObject& p = s.createObject("Civilian_Mother");
            // Tags count from 1 while the loop and the Walk names count from 0, so the passenger
            // made with Walk0 is tagged Passenger_1.
            p.setTag("Passenger_" + std::to_string(i + 1));
            p.setPosition({-90.0f + static_cast<float>(i), 0.9f, 8.0f});
            add<engine::Rigidbody>(p).setKinematic(true);
            add<engine::BoxCollider>(p).size = {0.6f, 1.8f, 0.6f};
            add<engine::Animator>(p);
            // Only the speed is set here. Unlike the traffic cars below, a passenger is given
            // neither a path nor moveOnStart.
            add<engine::PathMover>(p).speed = 1.5f;
        }
        // Every station of a route that ends with its passengers alighting.
        for (const game::Station station : game::kStations) {
            if (station == game::Station::Final) continue;
            const std::string tag(game::stationTag(station));
            SceneObject& z = s.createObject("Zone" + tag);
            z.setTag(tag);
            // The distance comes from the length of the name: a ten letter tag makes a name of 14,
            // so z = 200 + 50 * 14 = 900. With "Zone" in front, z is at least 400, well away from
            // the bus at z = 0.
            z.setPosition({-100.0f, 1.5f, 200.0f + 50.0f * static_cast<float>(z.name().size())});
            auto& t = add<engine::BoxCollider>(z);
            t.isTrigger = true;
            t.size = {8.0f, 3.0f, 6.0f};
        }

        for (int i = 0; i < kTrafficCars; ++i) {
            // Lanes are 12 apart and the detection zones 3 wide, which leaves 9 between
            // neighbouring zones. Cars in adjacent lanes therefore do not set off each other's
            // detectors.
            const float x = 12.0f * static_cast<float>(i);
            SceneObject& lane = s.createObject("CarLane" + std::to_string(i));
            auto& path = add<engine::Path>(lane);
            // At 8 units per second a full run of 60 s covers 480 of these 1000 units, so a car
            // does not run out of lane while it is measured.
            path.points = {{x, 0.0f, 0.0f}, {x, 0.0f, 1000.0f}};
            SceneObject& car = s.createObject("Car" + std::to_string(i));
            car.setTag("Traffic");
            car.setPosition({x, 0.0f, 0.0f});
            add<engine::Rigidbody>(car).setKinematic(true);
            auto& box = add<engine::BoxCollider>(car);
            box.center = {0.0f, 0.75f, 0.0f};
            box.size = {1.8f, 1.5f, 4.0f};
            auto& mover = add<engine::PathMover>(car);
            mover.path = &path;
            mover.speed = 8.0f;
            mover.moveOnStart = true;
            SceneObject& detector = s.createObject("Detector", &car);
            auto& zone = add<engine::BoxCollider>(detector);
            zone.isTrigger = true;
            // Covers local z from 2 to 10, beginning exactly at the front of the car's own box,
            // which ends at z = 2.
            zone.center = {0.0f, 1.0f, 6.0f};
            zone.size = {3.0f, 2.0f, 8.0f};
            auto& traffic = add<game::NewTraffic>(detector);
            traffic.hornSound = &add<engine::AudioSource>(detector);
            for (int w = 0; w < 4; ++w) add<game::RotateTyre>(s.createObject("Wheel", &detector));
            if (i == 0) {
                // Rides along inside the zone, so the contact never ends.
                SceneObject& blocker = s.createObject("Blocker", &car);
                // The tag is the only thing that differs between the two runs. Body, size and
                // position stay the same, so the physics work does too.
                blocker.setTag(held ? "Traffic" : "Untagged");
                blocker.setLocalPosition({0.0f, 0.0f, 7.0f});
                add<engine::Rigidbody>(blocker).setKinematic(true);
                add<engine::BoxCollider>(blocker).size = {1.8f, 1.5f, 2.0f};
                heldCar = &traffic;
            }
        }
        world.setPhysics(engine::makePhysics(world));
        // Handed over last, when the components are filled in and physics is installed. Only the
        // owning pointer moves, so heldCar and the other pointers into the scene stay good.
        world.setScene(std::move(scene));
    }
};

void BusiestLevelFrames(benchmark::State& state) {
    const bool held = state.range(0) != 0;
    int mostPending = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new level for each iteration, built with the clock stopped, makes each run start with
        // no pending sequences and include the same 15 s of build-up.
        auto level = std::make_unique<BusiestLevel>(held);
        state.ResumeTiming();
        for (int f = 0; f < kFramesPerRun; ++f) level->world.frame(kFrame);
        state.PauseTiming();
        // After 15 s of contact the count stays at its peak; counting walks the list, so only here.
        mostPending = std::max(mostPending, level->heldCar->runningSequences());
        // Teardown is kept off the clock as well. It has to follow the read of heldCar, which
        // points into this level.
        level.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerRun);
    // A rate is frames divided by seconds, and inverting it gives seconds per frame: 3600 frames
    // in 1.8 s are 2000 per second, shown as 0.0005 s.
    state.counters["frame_time"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kFramesPerRun),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["most_pending"] = mostPending;
}
// One iteration is already 3600 frames, so the minimum time of 2 s is what makes the library
// repeat the run when a single one is quicker.
BENCHMARK(BusiestLevelFrames)->ArgName("held")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

namespace {

// The held car alone, without physics: one stay per frame, as the physics pass
// reports it, against the same frame with a body the traffic ignores.
struct HeldCarAlone {
    engine::World world;
    // Both colliders belong to the scene. They are kept here because frame() reports the contact
    // between them by hand.
    engine::BoxCollider* zone = nullptr;
    engine::BoxCollider* blocker = nullptr;

    explicit HeldCarAlone(bool held) {
        auto scene = std::make_unique<engine::Scene>(world, "Alone");
        engine::Scene& s = *scene;
        SceneObject& lane = s.createObject("Lane");
        auto& path = add<engine::Path>(lane);
        // A hundred times the length of the lanes in the full level, as the library chooses how
        // many frames are run here.
        path.points = {{0, 0, 0}, {0, 0, 100000}};
        SceneObject& car = s.createObject("Car");
        auto& mover = add<engine::PathMover>(car);
        mover.path = &path;
        mover.moveOnStart = true;
        SceneObject& detector = s.createObject("Detector", &car);
        zone = &add<engine::BoxCollider>(detector);
        zone->isTrigger = true;
        add<game::NewTraffic>(detector).hornSound = &add<engine::AudioSource>(detector);
        for (int w = 0; w < 4; ++w) add<game::RotateTyre>(s.createObject("Wheel", &detector));
        // A root object with no position set: no physics looks for an overlap, so where it stands
        // has no effect on the contact.
        SceneObject& b = s.createObject("Blocker");
        b.setTag(held ? "Traffic" : "Untagged");
        blocker = &add<engine::BoxCollider>(b);
        world.setScene(std::move(scene));
    }
    void frame() {
        // The pair is reported in both orders, so each side gets its stay. This comes before
        // world.frame(), so a sequence started by the contact is already there when the frame
        // runs.
        engine::dispatchTrigger(engine::TriggerEvent::Stay, *zone, *blocker);
        engine::dispatchTrigger(engine::TriggerEvent::Stay, *blocker, *zone);
        world.frame(kFrame);
    }
};

void HeldCarLogic(benchmark::State& state) {
    HeldCarAlone car(state.range(0) != 0);
    // 16 * 60 = 960 frames, 60 more than the 900 that a 15 s wait lasts. The number pending has
    // levelled off by then, and the timed loop measures a steady state instead of a growing list.
    for (int f = 0; f < 16 * 60; ++f) car.frame();  // past the first 15 s: every frame also resumes one
    for (auto _ : state) car.frame();
    state.counters["frame_time"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(HeldCarLogic)->ArgName("held")->Arg(0)->Arg(1);

}  // namespace
