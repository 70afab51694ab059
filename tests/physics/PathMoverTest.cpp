/*
 * Checks how an object is carried along a path: where it starts, how far it gets at a given speed
 * and which way it faces. Most tests use one rig with a three-point path and a walker standing off
 * it, and set the mover's options before startMoving. Expected positions follow from speed times
 * time, measured along the legs of the path. The last test adds real physics, where the moved
 * object pushes another.
 */
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::LoopMode;
using engine::PathMover;

// The path: (0,0,0) -> (10,0,0) -> (10,0,10); the walker starts at (-5,0,0).
struct MoverRig {
    testing_support::TestWorld tw;
    SceneObject* walker = nullptr;
    PathMover* mover = nullptr;
    engine::Path* path = nullptr;

    MoverRig() {
        SceneObject& p = tw.make("PathManager");
        // The points are given as child objects here, and the path takes their positions; other
        // tests fill its points directly.
        for (Vec3 at : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 10)}) {
            SceneObject& point = tw.make("Point", &p);
            point.setLocalPosition(at);
        }
        path = &p.addComponent<engine::Path>();
        walker = &tw.make("Passenger");
        walker->setLocalPosition({-5, 0, 0});
        mover = &walker->addComponent<PathMover>();
        mover->path = path;
    }
};

// Expected position and facing are those after the given seconds, counted from startMoving.
struct MoverCase {
    const char* name;
    bool approach;
    bool reverse;
    LoopMode loop;
    float speed;
    double seconds;
    Vec3 expected;
    Vec3 facing;  // forward after the run; zero when standing
};

// The legs are 10 m each and the closing diagonal is 14.142 m, so one loop is 34.142 m. Looping
// for 30 m leaves 10 m on the diagonal, 7.071 m along each axis; 40 m ends 5.858 m into the second
// round. Ping-pong for 25 m goes 20 m out and 5 m back. With approach, 10 m is spent as 5 m to the
// first point and 5 m along the path.
const MoverCase kMoverCases[] = {
    {"placed on the first point", false, false, LoopMode::Once, 4, 0.5, {2, 0, 0}, {1, 0, 0}},
    {"approach walks from where it stands", true, false, LoopMode::Once, 4, 0.5, {-3, 0, 0}, {1, 0, 0}},
    {"approach then the path", true, false, LoopMode::Once, 10, 1.0, {5, 0, 0}, {1, 0, 0}},
    {"reverse starts on the last point", false, true, LoopMode::Once, 4, 0.5, {10, 0, 8}, {0, 0, -1}},
    {"reverse ends on the first point", false, true, LoopMode::Once, 10, 5.0, {0, 0, 0}, {-1, 0, 0}},
    {"once stops at the end", false, false, LoopMode::Once, 10, 5.0, {10, 0, 10}, {0, 0, 1}},
    {"loop closes back to the start",
     false,
     false,
     LoopMode::Loop,
     10,
     3.0,
     {10 - 7.0710678f, 0, 10 - 7.0710678f},
     {-0.7071068f, 0, -0.7071068f}},
    {"loop goes round again", false, false, LoopMode::Loop, 10, 4.0, {40 - 34.142136f, 0, 0}, {1, 0, 0}},
    {"ping-pong turns at the end", false, false, LoopMode::PingPong, 10, 2.5, {10, 0, 5}, {0, 0, -1}},
    {"speed 0 stands on the first point", false, false, LoopMode::Once, 0, 1.0, {0, 0, 0}, {1, 0, 0}},
};

class PathMoverCases : public ::testing::TestWithParam<MoverCase> {};

TEST_P(PathMoverCases, FollowsThePath) {
    const MoverCase& c = GetParam();
    MoverRig rig;
    // Options are set before startMoving, which places the walker according to approach and
    // reverse.
    rig.mover->approach = c.approach;
    rig.mover->reverse = c.reverse;
    rig.mover->loopMode = c.loop;
    rig.mover->speed = c.speed;
    rig.tw.start();
    rig.mover->startMoving();
    rig.tw.advance(c.seconds);
    const Vec3 p = rig.walker->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
    const Vec3 f = rig.walker->forward();
    // Both vectors have length 1, so a dot product near 1 means they point the same way, within
    // about 2.6 degrees.
    EXPECT_NEAR(glm::dot(f, c.facing), 1.0f, 1e-3f) << "faces its way: " << f.x << " " << f.y << " " << f.z;
}

// GoogleTest accepts only letters, digits and underscores here, so other characters become
// underscores. Names must still differ after that.
INSTANTIATE_TEST_SUITE_P(PathMover, PathMoverCases, ::testing::ValuesIn(kMoverCases), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(PathMover, StartMovingPlacesAtOnceWithoutApproach) {
    MoverRig rig;
    rig.tw.start();
    // No step follows before the check, so the placement has to happen inside the call.
    rig.mover->startMoving();
    EXPECT_EQ(rig.walker->position(), Vec3(0, 0, 0));
    rig.mover->reverse = true;
    rig.mover->startMoving();
    EXPECT_EQ(rig.walker->position(), Vec3(10, 0, 10)) << "restarts from the beginning of the reversed path";
}

TEST(PathMover, ChangeSpeedZeroStandsAndFiveMovesOnFromThere) {
    MoverRig rig;
    rig.mover->speed = 4;
    rig.tw.start();
    rig.mover->startMoving();
    rig.tw.advance(0.5);
    // The walker has covered 4 x 0.5 = 2 m. Speed 0 must keep its place on the path, so that speed
    // 5 goes on from x = 2 to 4.5.
    rig.mover->changeSpeed(0);
    const Vec3 stood = rig.walker->position();
    rig.tw.advance(2.0);
    EXPECT_EQ(rig.walker->position(), stood);
    rig.mover->changeSpeed(5);
    rig.tw.advance(0.5);
    EXPECT_NEAR(rig.walker->position().x, stood.x + 2.5f, 1e-3f);
    EXPECT_NEAR(rig.walker->position().z, 0.0f, 1e-6f);
}

TEST(PathMover, SpeedIsPerScaledSecond) {
    MoverRig rig;
    rig.mover->speed = 4;
    rig.tw.start();
    rig.mover->startMoving();
    // Half time scale turns one second into half a scaled second: 4 x 0.5 = 2 m. At scale 0 it
    // stays there.
    rig.tw.world().setTimeScale(0.5f);
    rig.tw.advance(1.0);
    EXPECT_NEAR(rig.walker->position().x, 2.0f, 1e-3f);
    rig.tw.world().setTimeScale(0.0f);
    rig.tw.advance(1.0);
    EXPECT_NEAR(rig.walker->position().x, 2.0f, 1e-3f);
}

TEST(PathMover, DisabledMoverDoesNotMoveItsObject) {
    MoverRig rig;
    rig.tw.start();
    rig.mover->startMoving();
    // Disabling pauses the walk without ending it. Once enabled again, half a second at the
    // default speed gives 2.5 m, so the disabled second is not made up for.
    rig.mover->setEnabled(false);
    rig.tw.advance(1.0);
    EXPECT_EQ(rig.walker->position(), Vec3(0, 0, 0));
    rig.mover->setEnabled(true);
    rig.tw.advance(0.5);
    EXPECT_NEAR(rig.walker->position().x, 2.5f, 1e-3f);
}

TEST(PathMover, WithoutAPathItWarnsAndStays) {
    MoverRig rig;
    rig.mover->path = nullptr;
    rig.tw.start();
    rig.mover->startMoving();
    rig.tw.advance(1.0);
    EXPECT_EQ(rig.walker->position(), Vec3(-5, 0, 0));
    // The call without a path must not leave the mover marked as moving, and the warning names the
    // object so it can be found in the scene.
    EXPECT_FALSE(rig.mover->moving());
    bool warned = false;
    for (const auto& line : rig.tw.log().lines())
        warned = warned || line.find("'Passenger' has no path") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(PathMover, MoveOnStartFromSceneData) {
    testing_support::TestWorld tw;
    std::string error;
    ASSERT_TRUE(tw.loadJson(R"({"objects": [
        {"id": "p", "name": "Path", "components": [{"type": "Path", "points": [[0, 0, 0], [0, 0, 10]]}]},
        {"name": "Car", "components": [{"type": "PathMover", "path": "p", "speed": 5, "moveOnStart": true,
                                        "loopMode": 1}]}]})",
                            &error))
        << error;
    // There is no call to startMoving; the moveOnStart setting has to begin the walk.
    tw.start();
    tw.advance(1.0);
    EXPECT_NEAR(tw.scene().find("Car")->position().z, 5.0f, 1e-3f) << "starts with the first frame";
}

// A mover on an object with a kinematic body carries the body: the body pushes a box in its way.
TEST(PathMover, MovesAKinematicBodyThatPushesThings) {
    PhysicsWorld w;
    w.ground();
    SceneObject& path = w.object("Road");
    auto& road = path.addComponent<engine::Path>();
    road.points = {{0, 1, 0}, {0, 1, 30}};
    SceneObject& car = w.object("Traffic", {0, 1, 0});
    PhysicsWorld::box(car, {2, 2, 4});
    PhysicsWorld::body(car, true);
    auto& mover = car.addComponent<PathMover>();
    mover.path = &road;
    mover.speed = 5;
    // The crate's near face is at z = 7.5 and the car's nose starts at 2, so they meet after about
    // 1.1 s.
    SceneObject& crate = w.object("Crate", {0, 0.5f, 8});
    PhysicsWorld::box(crate, {1, 1, 1});
    PhysicsWorld::body(crate, false, true, 20);
    w.start();
    mover.startMoving();
    w.advance(3.0);
    EXPECT_NEAR(car.position().z, 15.0f, 1e-3f) << "the body does not hold the mover back";
    // Nose and half a crate add up to 2 + 0.5 = 2.5 m; the limit of 2.4 leaves 0.1 m for contact
    // depth.
    EXPECT_GT(crate.position().z, car.position().z + 2.4f) << "pushed ahead of the car's nose";
}

}  // namespace
}  // namespace physics_test
