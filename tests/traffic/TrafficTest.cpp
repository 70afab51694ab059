/*
 * Checks the same stop-and-go logic without simulated contacts: Road builds the car, its zone and
 * the possible obstacles, and the tests send enter, stay and exit events by hand. That makes the
 * timing exact to the frame. An event is sent first and the world is stepped afterwards, so the
 * step that follows an event already counts towards the delay it started. Further tests cover
 * which wheels are gathered, a zone without a mover on its parent, and the wheel rotation by
 * itself in a bare world.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/Triggers.h"
#include "support/TestWorld.h"
#include "traffic/NewTraffic.h"
#include "traffic/RotateTyre.h"

using engine::SceneObject;
using engine::TriggerEvent;

namespace {

// A traffic car on a long path, its detection zone with the horn and the
// wheels, and the bodies that can come in front of it.
struct Road {
    // Owns the scene behind the raw pointers below; being declared first, it is destroyed last.
    testing_support::TestWorld tw;
    SceneObject* car;
    engine::PathMover* mover;
    SceneObject* detector;
    engine::BoxCollider* zone;
    game::NewTraffic* traffic;
    engine::AudioSource* horn;
    std::vector<SceneObject*> wheels;
    SceneObject* spareWheel;  // authored inactive
    // Keyed by object name, not by tag; event() and frame() take these names.
    std::map<std::string, SceneObject*> bodies;

    Road() {
        tw.world().assets().addClip("horn").seconds = 0.5;
        SceneObject& line = tw.make("Road");
        auto& path = tw.add<engine::Path>(line);
        path.points = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5000.0f}};

        car = &tw.make("Car");
        car->setTag("Traffic");
        mover = &tw.add<engine::PathMover>(*car);
        mover->path = &path;
        mover->speed = 8.0f;
        mover->moveOnStart = true;
        detector = &tw.make("Detector", car);
        zone = &tw.add<engine::BoxCollider>(*detector);
        zone->isTrigger = true;
        traffic = &tw.add<game::NewTraffic>(*detector);
        horn = &tw.add<engine::AudioSource>(*detector);
        horn->clip = tw.world().assets().clip("horn");
        traffic->hornSound = horn;
        // Two wheels hang directly below the detector and two one level deeper, so the tests also
        // show that the wheels are found below a child object.
        SceneObject& axle = tw.make("Axle", detector);
        for (const char* name : {"WheelFL", "WheelFR"}) wheels.push_back(&tw.make(name, detector));
        for (const char* name : {"WheelRL", "WheelRR"}) wheels.push_back(&tw.make(name, &axle));
        for (SceneObject* w : wheels) tw.add<game::RotateTyre>(*w);
        // Not part of `wheels`, so spinning() never counts it, even after a test has made it
        // active.
        spareWheel = &tw.make("SpareWheel", detector);
        tw.add<game::RotateTyre>(*spareWheel);
        spareWheel->setActive(false);

        // "Stranger" carries the tag "player" in lower case, which shows that tags are matched by
        // exact case.
        for (auto [name, tag] : std::vector<std::pair<const char*, const char*>>{{"Bus", "Player"},
                                                                                 {"FrontCar", "Traffic"},
                                                                                 {"Walker", "Passenger_1"},
                                                                                 {"Crate", "Untagged"},
                                                                                 {"Stranger", "player"}}) {
            SceneObject& b = tw.make(name);
            b.setTag(tag);
            tw.add<engine::BoxCollider>(b);
            bodies[name] = &b;
        }
    }

    // One side per call, as the physics pass delivers it.
    void event(TriggerEvent e, const std::string& body) {
        // at() throws for a name that was not set up, so a typing error in a test fails at once
        // and adds no empty entry.
        auto* other = bodies.at(body)->getComponent<engine::BoxCollider>();
        engine::dispatchTrigger(e, *zone, *other);
        engine::dispatchTrigger(e, *other, *zone);
    }
    // A frame whose physics step reports `inside` staying in the zone.
    void frame(const std::vector<std::string>& inside = {}) {
        // Stays go out before the step, in the order given. A sequence started by one therefore
        // gets its first frame in this very call, which is where the "- 1" in the expected frames
        // further down comes from.
        for (const auto& b : inside) event(TriggerEvent::Stay, b);
        tw.step();
    }
    int spinning() const {
        int n = 0;
        for (SceneObject* w : wheels) n += w->getComponent<game::RotateTyre>()->enabled();
        return n;
    }
    double seconds(long long frames) const { return static_cast<double>(frames) / 60.0; }
};

// Has to match the number of names put into Road::wheels.
constexpr int kWheels = 4;

struct BusCase {
    std::string name;
    int framesInside;  // stay steps between entry and exit
};

void PrintTo(const BusCase& c, std::ostream* os) {
    *os << c.name;
}

class BusInFront : public ::testing::TestWithParam<BusCase> {};

// Horn once and stand with still wheels while the bus is there; drive on at 5
// four seconds after it has gone.
TEST_P(BusInFront, StopsTheCarUntilFourSecondsAfterItLeaves) {
    Road r;
    r.tw.start();
    // Lets the car get under way first, so that the later standstill is a real change.
    r.tw.advance(1.0);
    ASSERT_TRUE(r.mover->moving());
    ASSERT_EQ(r.mover->speed, 8.0f);

    r.event(TriggerEvent::Enter, "Bus");
    EXPECT_EQ(r.mover->speed, 0.0f);
    EXPECT_EQ(r.spinning(), 0);
    EXPECT_EQ(r.tw.sound().plays("Car/Detector"), 1);
    // The position is taken one frame after the entry, so every later comparison starts from a car
    // that has already been stopped.
    r.tw.step();
    const engine::Vec3 stoppedAt = r.car->position();
    const engine::Quat wheelAt = r.wheels[0]->rotation();
    for (int f = 0; f < GetParam().framesInside; ++f) {
        r.frame({"Bus"});
        ASSERT_EQ(r.mover->speed, 0.0f) << "frame " << f;
        ASSERT_EQ(r.car->position(), stoppedAt) << "frame " << f;
    }
    r.event(TriggerEvent::Exit, "Bus");
    // Covers frames 1 to 239 after the exit, all at speed 0. The single frame after the loop is
    // number 240, exactly 4 s, and must bring the speed to 5.
    for (int f = 1; f < 240; ++f) {
        r.frame();
        ASSERT_EQ(r.mover->speed, 0.0f) << f << " frames after the bus left";
    }
    EXPECT_EQ(r.car->position(), stoppedAt);
    EXPECT_EQ(r.wheels[0]->rotation(), wheelAt) << "wheels still while stopped";
    r.frame();
    EXPECT_EQ(r.mover->speed, 5.0f) << "4 s after the bus left";
    EXPECT_EQ(r.spinning(), kWheels);
    // One more frame, because the go itself is only checked through the speed and the spinners;
    // the movement is checked after a full frame at the new speed.
    r.frame();
    EXPECT_GT(r.car->position().z, stoppedAt.z);
    EXPECT_NE(r.wheels[0]->rotation(), wheelAt);
    EXPECT_EQ(r.tw.sound().plays("Car/Detector"), 1) << "one horn per entry";
}

INSTANTIATE_TEST_SUITE_P(Stays, BusInFront,
                         ::testing::Values(BusCase{"PassesThrough", 0}, BusCase{"OneSecond", 60},
                                           BusCase{"HalfAMinute", 1800}),
                         [](const auto& info) { return info.param.name; });

// The front car never leaves the rear car's zone for `contact` seconds: one
// 15 s go per stay step, the first 15 s after the first stay step.
TEST(TrafficInFront, RearCarMovesOnAfterFifteenSecondsAndKeepsGettingGoes) {
    // Both contacts outlast the 15 s delay, so the first goes fall due while the front car is
    // still in the zone.
    for (const double contact : {20.0, 40.0}) {
        Road r;
        r.tw.start();
        r.tw.advance(1.0);
        r.event(TriggerEvent::Enter, "FrontCar");
        EXPECT_EQ(r.mover->speed, 0.0f);
        EXPECT_EQ(r.spinning(), 0);
        EXPECT_EQ(r.tw.sound().plays("Car/Detector"), 0) << "no horn for traffic";
        r.tw.step();

        // Marks the speed before each frame, so that a go in the frame shows.
        const long long stays = std::llround(contact * 60.0);
        std::set<long long> goFrames, stayFrames;
        long long exitFrame = -1;
        // The last go is due in frame stays + 898. Running on to stays + 2000 shows that no later
        // one follows and lets all the sequences finish.
        for (long long f = 0; f < stays + 2000; ++f) {
            // Overwrites the 5 left by the previous go; without it, one go would look like a go in
            // every following frame.
            r.mover->changeSpeed(1.0f);
            if (f < stays) {
                stayFrames.insert(f);
                r.frame({"FrontCar"});
            } else {
                if (f == stays) {
                    r.event(TriggerEvent::Exit, "FrontCar");
                    exitFrame = f;
                }
                r.frame();
            }
            if (r.mover->speed == 5.0f) goFrames.insert(f);
        }
        std::set<long long> expected;
        // The stay of frame s is sent before that frame's step, which is the first of 900, so the
        // go shows in frame s + 899. For s = 0 that is frame 899.
        for (long long s : stayFrames) expected.insert(s + 15 * 60 - 1);
        // The exit's go falls among those of the stays: with 20 s of contact it is due in frame
        // 1200 + 239 = 1439, the same frame as the go for the stay of frame 540. The set keeps it
        // once.
        expected.insert(exitFrame + 4 * 60 - 1);
        EXPECT_EQ(goFrames, expected) << contact << " s of contact";
        EXPECT_EQ(*goFrames.begin(), 15 * 60 - 1) << "15 s after the first stay step";
        EXPECT_EQ(*goFrames.rbegin(), stays - 1 + 15 * 60 - 1) << "the contact plus 15 s";
        EXPECT_EQ(r.spinning(), kWheels);
        EXPECT_EQ(r.traffic->runningSequences(), 0);
    }
}

TEST(TrafficInFront, LeavingStartsTheCarFourSecondsLater) {
    Road r;
    r.tw.start();
    r.tw.advance(1.0);
    r.event(TriggerEvent::Enter, "FrontCar");
    r.frame({"FrontCar"});
    r.event(TriggerEvent::Exit, "FrontCar");
    // 239 frames, one short of 4 s. The go of the single stay step is still about 11 s away, so
    // the start seen next comes from the exit.
    r.tw.advance(4.0 - 1.0 / 60.0);
    EXPECT_EQ(r.mover->speed, 0.0f);
    r.tw.step();
    EXPECT_EQ(r.mover->speed, 5.0f);
    EXPECT_EQ(r.spinning(), kWheels);
}

// A go still pending from another car turns the wheels while the bus holds the car.
TEST(TrafficInFront, PendingGoSpinsTheWheelsWhileTheBusHoldsTheCar) {
    Road r;
    r.tw.start();
    r.tw.advance(1.0);
    r.event(TriggerEvent::Enter, "FrontCar");
    r.frame({"FrontCar"});
    // No exit event means no 4 s go, while the 15 s go begun by the stay step above remains
    // pending.
    r.bodies["FrontCar"]->setActive(false);  // gone without an exit
    r.event(TriggerEvent::Enter, "Bus");
    r.tw.step();
    const engine::Vec3 heldAt = r.car->position();
    bool spun = false;
    // 20 s is enough to take in the pending go. Its first two frames ran before the loop, so frame
    // 900 is reached at f = 897.
    for (int f = 0; f < 20 * 60; ++f) {
        r.frame({"Bus"});
        if (r.spinning() == kWheels) spun = true;
        // Checked in every frame, including the one in which the go arrives, so the go may show in
        // the wheels but not in the car's position.
        ASSERT_EQ(r.car->position(), heldAt) << "frame " << f;
    }
    EXPECT_TRUE(spun);
    EXPECT_EQ(r.spinning(), kWheels) << "the bus's stay steps leave the wheels alone";
    EXPECT_EQ(r.mover->speed, 0.0f);
    const engine::Quat w = r.wheels[0]->rotation();
    r.frame({"Bus"});
    EXPECT_NE(r.wheels[0]->rotation(), w);
}

// The parameter is a body name from Road::bodies, not a tag.
class OtherBodies : public ::testing::TestWithParam<std::string> {};

TEST_P(OtherBodies, NeitherStopNorStartTheCar) {
    Road r;
    r.tw.start();
    r.tw.advance(1.0);
    r.event(TriggerEvent::Enter, GetParam());
    for (int f = 0; f < 120; ++f) r.frame({GetParam()});
    r.event(TriggerEvent::Exit, GetParam());
    // Longer than both the 4 s and the 15 s delay, so a sequence started by mistake would have
    // changed the speed from 8 to 5 by now.
    r.tw.advance(20.0);
    EXPECT_EQ(r.mover->speed, 8.0f);
    EXPECT_EQ(r.spinning(), kWheels);
    EXPECT_EQ(r.tw.sound().plays("Car/Detector"), 0);
    EXPECT_EQ(r.traffic->runningSequences(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, OtherBodies, ::testing::Values("Walker", "Crate", "Stranger"));

// The wheels are gathered again at every stop and every start: active ones,
// disabled spinners included, inactive ones left alone.
TEST(Wheels, AreCollectedAfreshAtEveryStopAndStart) {
    Road r;
    // Switched off before the start, to show that gathering looks at whether the object is active
    // and not at whether its spinner is enabled.
    r.wheels[1]->getComponent<game::RotateTyre>()->setEnabled(false);
    r.tw.start();
    r.tw.advance(1.0);
    auto* spare = r.spareWheel->getComponent<game::RotateTyre>();

    r.event(TriggerEvent::Enter, "Bus");
    EXPECT_EQ(r.traffic->tyres.size(), kWheels);
    EXPECT_EQ(r.spinning(), 0);
    EXPECT_TRUE(spare->enabled()) << "an inactive wheel is not collected";

    // Swaps one wheel for another between stop and start. The count stays at 4, so the spinners
    // have to be checked one by one to see which wheels were gathered.
    r.spareWheel->setActive(true);
    r.wheels[3]->setActive(false);
    r.event(TriggerEvent::Exit, "Bus");
    r.tw.advance(4.0);
    EXPECT_EQ(r.traffic->tyres.size(), kWheels);
    EXPECT_TRUE(spare->enabled());
    EXPECT_TRUE(r.wheels[1]->getComponent<game::RotateTyre>()->enabled())
        << "a disabled spinner is collected";
    // The stop had switched this spinner off, and the start passes it over because its object is
    // now inactive.
    EXPECT_FALSE(r.wheels[3]->getComponent<game::RotateTyre>()->enabled()) << "hidden since the stop";

    r.event(TriggerEvent::Enter, "Bus");
    // Proves that the spare is now gathered: the first stop left this spinner enabled, this one
    // turns it off.
    EXPECT_FALSE(spare->enabled()) << "shown since the last start";
}

TEST(Wheels, AZoneWithoutWheelsStillStopsAndStarts) {
    Road r;
    // The spare wheel is already inactive, so no active wheel is left below the detector.
    for (SceneObject* w : r.wheels) w->setActive(false);
    r.tw.start();
    r.tw.advance(1.0);
    r.event(TriggerEvent::Enter, "Bus");
    EXPECT_EQ(r.traffic->tyres.size(), 0);
    EXPECT_EQ(r.mover->speed, 0.0f);
    r.event(TriggerEvent::Exit, "Bus");
    r.tw.advance(4.0);
    EXPECT_EQ(r.mover->speed, 5.0f);
}

// A traffic zone placed without a mover on its parent is reported, not fatal.
TEST(NewTraffic, WithoutAMoverOnItsParentLogsAndCarriesOn) {
    Road r;
    // Done before the start, so the detector has no parent at all when the world begins to run.
    r.detector->setParent(nullptr);
    r.tw.start();
    r.event(TriggerEvent::Enter, "Bus");
    int lines = 0;
    for (const auto& l : r.tw.log().lines())
        lines += l.find("no PathMover on the parent of 'Detector'") != std::string::npos;
    // Exactly one line, so the problem is neither passed over nor repeated by the entry event.
    EXPECT_EQ(lines, 1);
    // Nothing is checked afterwards; getting through these frames without a crash is the test.
    r.tw.step(10);
}

struct SpinCase {
    double frame;
    float timeScale;
};

void PrintTo(const SpinCase& c, std::ostream* os) {
    *os << c.frame << " s frames at time scale " << c.timeScale;
}

class Spin : public ::testing::TestWithParam<SpinCase> {};

// 15 degrees about the wheel's own x axis every frame, whatever the frame time.
TEST_P(Spin, FifteenDegreesAboutLocalXPerFrame) {
    testing_support::TestWorld tw;
    SceneObject& wheel = tw.make("Wheel");
    // A tilted start makes the wheel's own x axis differ from the world's, so a turn about the
    // wrong axis would fail.
    const engine::Quat start = engine::quatFromEuler({0.0f, 30.0f, 10.0f});
    wheel.setLocalRotation(start);
    auto& spin = tw.add<game::RotateTyre>(wheel);
    tw.start();
    // A time scale of 0 is among the cases and the same 15 degrees are still expected, so the turn
    // must not depend on scaled time.
    tw.world().setTimeScale(GetParam().timeScale);
    tw.step(1, GetParam().frame);
    const engine::Quat first = wheel.localRotation();
    tw.step(6, GetParam().frame);
    // Multiplying on the right turns about the local axis; six frames of 15 degrees make the 90.
    const engine::Quat expected = first * engine::angleAxis(90.0f, engine::kRight);
    // q and -q stand for the same rotation, hence the absolute value. A dot product of 1 means
    // equal rotations, and 1e-5 allows an error of about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(wheel.localRotation(), expected)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(first, start * engine::angleAxis(15.0f, engine::kRight))), 1.0f, 1e-5f);

    spin.setEnabled(false);
    const engine::Quat held = wheel.localRotation();
    // Five frames would add 75 degrees if the disabled spinner still ran.
    tw.step(5, GetParam().frame);
    EXPECT_EQ(wheel.localRotation(), held) << "a disabled spinner leaves the wheel where it is";
}

INSTANTIATE_TEST_SUITE_P(Frames, Spin,
                         ::testing::Values(SpinCase{1.0 / 60.0, 1.0f}, SpinCase{1.0 / 30.0, 1.0f},
                                           SpinCase{1.0 / 144.0, 1.0f}, SpinCase{1.0 / 60.0, 0.3f},
                                           SpinCase{1.0 / 60.0, 0.0f}));

}  // namespace
