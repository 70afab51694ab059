/*
 * Drives a camera rig through small worlds and checks the pose and lens settings it hands to the
 * renderer. Road builds most of those worlds: a tagged vehicle, a follow camera with the driving
 * camera under it and an inactive station camera. A test changes the objects, starts the world,
 * picks a view or pushes an override, steps frames and then reads the view back from the rig. The
 * later tests cover the sphere cast and how an eye is pulled in front of a wall, which needs a
 * world with physics set. Places are mostly compared with the vehicle's position or with a focus
 * point one up vector above it.
 */
#include "engine/camera/CameraRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/camera/FollowCamera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Renderers.h"
#include "support/TestWorld.h"

using engine::Camera;
using engine::CameraRig;
using engine::CameraView;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Drives its object along its own forward axis, turning a little, as a driven vehicle does.
class Driver : public engine::Behaviour {
  public:
    float speed = 6.0f, turn = 10.0f;  // units and degrees per second
    void update() override {
        // Moves along the heading from before this frame's turn. At 6 units and 10 degrees a
        // second the path is a circle of about 34 units radius, so a trailing camera has both
        // distance and heading to catch up.
        object().translate(object().forward() * (speed * deltaTime()));
        object().rotateLocal(engine::kUp, turn * deltaTime());
    }
};

// Leaves out the difference in height, so how far back and how high an eye sits can be checked
// apart.
float groundDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A bus-sized vehicle, a follow camera's rig with the driving camera under it
// (as the gameplay scene has them) and a station camera waiting for its cut.
struct Road {
    testing_support::TestWorld tw;
    SceneObject* car = nullptr;
    SceneObject* rigObject = nullptr;
    SceneObject* mainCam = nullptr;
    SceneObject* stationCam = nullptr;
    engine::FollowCamera* follow = nullptr;

    // Builds the objects but does not start the world, so a test can still move or add things
    // before calling start. With smoothing left at 0 the eye reaches its place without lag, which
    // the tests of exact places rely on.
    explicit Road(bool physics = false, float smoothing = 0.0f) {
        if (physics) tw.world().setPhysics(engine::makePhysics(tw.world()));
        car = &tw.make("Bus");
        car->setTag("Player");
        car->setLocalPosition({3, 0, 4});
        auto& body = tw.add<engine::MeshRenderer>(tw.make("Body", car));
        // With the size below, the body reaches 1.3 to either side, from 0.3 to 2.9 in height and
        // 5.5 to front and back. The driver view's limits are taken from these numbers.
        body.center = {0, 1.6f, 0};
        body.size = {2.6f, 2.6f, 11.0f};
        rigObject = &tw.make("Camera Rig");
        // Already the follow place, so nothing has to settle first: the vehicle is at z = 4, and
        // 14 behind it at height 6 gives (3, 6, -10).
        rigObject->setLocalPosition({3, 6, -10});
        follow = &tw.add<engine::FollowCamera>(*rigObject);
        follow->targetTag = "Player";
        follow->distance = 14.0f;
        follow->height = 6.0f;
        follow->smoothing = smoothing;
        // Gets no local offset of its own, so the pose it draws from is the rig object's pose.
        mainCam = &tw.make("Main Camera", rigObject);
        // An unusual value on purpose: finding 1500 in a view shows that the settings came from
        // this camera.
        tw.add<Camera>(*mainCam).farPlane = 1500.0f;
        stationCam = &tw.make("Station Camera");
        stationCam->setLocalPosition({20, 4, 20});
        stationCam->setLocalEulerAngles({10, 200, 0});
        tw.add<Camera>(*stationCam).fieldOfView = 55.0f;
        // Starts inactive, so the driving camera is the one drawn until cut(true).
        stationCam->setActive(false);
    }
    CameraRig& rig() { return tw.world().cameraRig(); }
    CameraView view() {
        // The rig gives an empty result when there is nothing to draw. Here that fails the test
        // but still returns a default view, so the caller's next lines don't read an empty
        // optional.
        auto v = rig().view(tw.world().scene());
        EXPECT_TRUE(v.has_value());
        return v.value_or(CameraView{});
    }
    // The point the vehicle views look at and the near end of the line that has to stay clear.
    Vec3 focus() const { return car->position() + engine::kUp; }
    // What the station sequences do to cut in and back.
    void cut(bool toStation) {
        // Leaves exactly one of the two cameras active, whichever way the cut goes.
        mainCam->setActive(!toStation);
        stationCam->setActive(toStation);
    }
};

// Compares without a tolerance: the view has to carry the camera's own pose, not one worked out
// again that lands close to it.
bool shows(const CameraView& v, const SceneObject& camera) {
    return v.position == camera.position() && v.rotation == camera.rotation();
}

TEST(DeepestCamera, HighestDepthOfTheActiveEnabledCamerasFirstAmongEquals) {
    testing_support::TestWorld tw;
    auto& low = tw.add<Camera>(tw.make("Low"));
    auto& first = tw.add<Camera>(tw.make("First"));
    auto& second = tw.add<Camera>(tw.make("Second"));
    auto& inactive = tw.add<Camera>(tw.make("Inactive"));
    auto& disabled = tw.add<Camera>(tw.make("Disabled"));
    low.depth = 0;
    first.depth = second.depth = 3;
    // 9 beats the 3 of the enabled pair, so either of these would be picked if its inactive object
    // or disabled component were not passed over.
    inactive.depth = disabled.depth = 9;
    inactive.object().setActive(false);
    disabled.setEnabled(false);
    tw.start();
    EXPECT_EQ(engine::deepestCamera(tw.world().scene()), &first);
    // Leaves two candidates, at depths 0 and 3, so the one made later still wins by depth.
    first.object().setActive(false);
    EXPECT_EQ(engine::deepestCamera(tw.world().scene()), &second);
    inactive.object().setActive(true);  // the station camera cutting in
    EXPECT_EQ(engine::deepestCamera(tw.world().scene()), &inactive);
}

// The default view is the follow camera itself, to the bit, every frame of a drive,
// smoothing and all.
TEST(CameraRig, FollowViewIsTheFollowCamerasOwnPose) {
    Road r(false, 6.0f);
    r.tw.add<Driver>(*r.car);
    r.tw.start();
    EXPECT_EQ(r.rig().currentView(), "follow");
    // Compared after each step, because a view lagging one frame behind would agree again once the
    // vehicle stood still.
    for (int frame = 0; frame < 120; ++frame) {
        r.tw.step();
        const CameraView v = r.view();
        ASSERT_TRUE(shows(v, *r.mainCam)) << "frame " << frame;
        ASSERT_EQ(v.farPlane, 1500.0f);
    }
}

// Scenes without a vehicle to view (menus, the garage) show their deepest
// camera whatever view was chosen, and the camera action leaves the choice alone.
TEST(CameraRig, WithoutAVehicleTheScenesCameraIsDrawnAndTheActionWaits) {
    testing_support::TestWorld tw;
    SceneObject& cam = tw.make("Main Camera");
    cam.setLocalPosition({1, 2, 3});
    tw.add<Camera>(cam);
    tw.start();
    CameraRig& rig = tw.world().cameraRig();
    // A view can be chosen with no vehicle in the scene. The choice is kept, though the picture
    // comes from the scene's camera.
    ASSERT_TRUE(rig.setView("chase"));
    // A press would step on from "chase" if there were driving views to step through.
    engine::applyCameraInput(rig, true, 0, 0);
    EXPECT_EQ(rig.currentView(), "chase");
    EXPECT_FALSE(rig.hasDrivingViews());
    tw.step();
    const auto v = rig.view(tw.world().scene());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->position, Vec3(1, 2, 3));
    // With its only camera inactive the scene has nothing to show, and the result is empty rather
    // than the last pose.
    cam.setActive(false);
    EXPECT_FALSE(rig.view(tw.world().scene()));
}

TEST(CameraRig, TheCameraActionStepsThroughTheViewsInOrderAndRoundAgain) {
    Road r;
    r.tw.start();
    r.tw.step();
    // The rig starts on "follow", so four presses come back to it and the fifth shows that the
    // round begins again.
    const std::string expected[] = {"chase", "driver", "free look", "follow", "chase"};
    for (const std::string& name : expected) {
        engine::applyCameraInput(r.rig(), true, 0, 0);
        EXPECT_EQ(r.rig().currentView(), name);
    }
    engine::applyCameraInput(r.rig(), false, 0, 0);
    EXPECT_EQ(r.rig().currentView(), "chase") << "no press, no change";
    EXPECT_TRUE(r.rig().setView("driver"));
    EXPECT_EQ(r.rig().currentView(), "driver");
    // Names match by exact case, and a refused name returns false and leaves the current view as
    // it was.
    EXPECT_FALSE(r.rig().setView("Driver"));
    EXPECT_FALSE(r.rig().setView(""));
    EXPECT_EQ(r.rig().currentView(), "driver");
}

// Where each view puts the eye, from the vehicle standing still (no smoothing).
struct PlaceCase {
    std::string view;
    float ground;  // distance from the vehicle along the ground
    float height;  // above the vehicle's origin
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// PlaceCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.view;
}
class ViewPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ViewPlace, BehindAndAboveTheVehicleLookingAtIt) {
    const PlaceCase& c = GetParam();
    Road r;
    r.car->setLocalEulerAngles({0, 90, 0});  // facing +x: behind is -x
    r.tw.start();
    r.tw.step();
    ASSERT_TRUE(r.rig().setView(c.view));
    r.tw.step(2);
    const CameraView v = r.view();
    // With the vehicle at (3, 0, 4) facing +x, "follow" should put the eye at (-11, 6, 4): 14
    // along the ground and 6 up.
    EXPECT_NEAR(groundDistance(v.position, r.car->position()), c.ground, 1e-3f);
    EXPECT_NEAR(v.position.y - r.car->position().y, c.height, 1e-3f);
    EXPECT_LT(v.position.x, r.car->position().x) << "behind";
    // The dot product of two unit vectors is 1 when they point the same way; this tolerance allows
    // a little under one degree between the view direction and the line to the focus.
    EXPECT_NEAR(glm::dot(v.rotation * engine::kForward, glm::normalize(r.focus() - v.position)), 1.0f, 1e-4f);
}

// "chase" works out to 14 * 1.6 = 22.4 back and 6 * 1.5 = 9 up. "driver" is left out, since its
// eye sits inside the vehicle and has a test of its own.
INSTANTIATE_TEST_SUITE_P(Views, ViewPlace,
                         ::testing::Values(PlaceCase{"follow", 14.0f, 6.0f},
                                           PlaceCase{"chase", 14.0f * 1.6f, 6.0f * 1.5f},
                                           PlaceCase{"free look", 14.0f, 6.0f}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "free look" becomes "freelook".
                             std::string n = info.param.view;
                             std::erase(n, ' ');
                             return n;
                         });

// The gliding views fly from the picture on screen to their place, and the
// chase view trails a moving vehicle as the follow camera does.
TEST(CameraRig, ChaseGlidesFromTheFollowViewAndKeepsFartherBack) {
    Road r(false, 6.0f);
    r.tw.add<Driver>(*r.car);
    r.tw.start();
    r.tw.advance(2.0);
    const Vec3 before = r.view().position;
    r.rig().setView("chase");
    r.tw.step();
    const Vec3 first = r.view().position;
    // The chase place is 8.4 farther back and 3 higher than the follow place, close to 9 units
    // away, so an eye put there at once would fail this limit.
    EXPECT_LT(glm::length(first - before), 3.0f) << "no jump";
    r.tw.advance(3.0);
    const CameraView v = r.view();
    // At rest the two views are 8.4 apart along the ground and 3 in height. Asking for 5 and 2
    // leaves room for both of them lagging behind a moving vehicle.
    EXPECT_GT(groundDistance(v.position, r.car->position()),
              groundDistance(r.mainCam->position(), r.car->position()) + 5.0f);
    EXPECT_GT(v.position.y, r.mainCam->position().y + 2.0f);
}

TEST(CameraRig, DriverViewSitsInTheCabLookingOutOverTheFront) {
    Road r;
    r.car->setLocalEulerAngles({0, 30, 0});
    r.tw.start();
    r.tw.step();
    r.rig().setView("driver");
    // Read with no step after the change: this view is in its place at once, where the gliding
    // ones need frames to get there.
    const CameraView v = r.view();
    // In the vehicle's own space its position and its 30 degree turn drop out, so the limits below
    // are plain body measurements.
    const Vec3 seat = r.car->inverseTransformPoint(v.position);
    // Inside the body: 2.6 wide, 0.3 to 2.9 high, 11 long.
    EXPECT_LT(seat.x, 0.0f) << "the driver's side";
    EXPECT_GT(seat.x, -1.3f);
    EXPECT_GT(seat.y, 1.6f);
    EXPECT_LT(seat.y, 2.9f);
    EXPECT_GT(seat.z, 0.0f);
    EXPECT_LT(seat.z, 5.5f);
    const Vec3 ahead = v.rotation * engine::kForward;
    EXPECT_GT(glm::dot(ahead, r.car->forward()), std::cos(glm::radians(10.0f)));
    EXPECT_LT(ahead.y, 0.0f) << "a little down";
    // The front of the bus, two thirds of the way up, is in the picture (fov 60, 16:9).
    const Vec3 front = r.car->transformPoint({0, 0.3f + 2.6f * 0.6f, 5.5f});
    // Turns the offset into the eye's own axes, where z is the depth and x / z and y / z are the
    // tangents of the angles off the middle of the picture.
    const Vec3 local = glm::inverse(v.rotation) * (front - v.position);
    // Has to hold before the divisions below: a point behind the eye could give small ratios too
    // and pass for visible.
    ASSERT_GT(local.z, 0.0f);
    // Half of the 60 degree upright field is 30 degrees, a tangent of about 0.58; 16:9 widens that
    // to about 1.03 sideways.
    EXPECT_LT(std::abs(local.y / local.z), std::tan(glm::radians(30.0f)));
    EXPECT_LT(std::abs(local.x / local.z), std::tan(glm::radians(30.0f)) * 16.0f / 9.0f);
    // It rides with the bus.
    r.car->setLocalPosition({50, 0, 50});
    // The vehicle has moved but no frame has been stepped, so the seat must be worked out from its
    // present place when the view is asked for.
    EXPECT_NEAR(glm::length(r.car->inverseTransformPoint(r.view().position) - seat), 0.0f, 1e-3f);
}

TEST(CameraRig, FreeLookOrbitsWithTheLookAxesAndStaysAboveTheRoad) {
    Road r;
    r.tw.start();
    r.tw.step();
    r.rig().setView("free look");
    r.tw.step();
    const Vec3 behind = r.view().position - r.car->position();
    // Turned here and then left: the quarter turn expected below is the last 90 alone. Keeping
    // this one as well would give 180 degrees, so coming back to the view starts the orbit afresh.
    r.rig().look(90.0f, 0.0f);
    r.rig().setView("follow");  // look axes in other views turn nothing
    r.rig().look(45.0f, 0.0f);
    r.rig().setView("free look");
    r.rig().look(90.0f, 0.0f);
    r.tw.step();
    const Vec3 side = r.view().position - r.car->position();
    EXPECT_NEAR(glm::length(side), glm::length(behind), 1e-3f) << "same reach";
    // Both offsets are flattened onto the ground, where a dot product of 0 between unit vectors
    // means 90 degrees apart.
    EXPECT_NEAR(
        glm::dot(glm::normalize(Vec3(side.x, 0, side.z)), glm::normalize(Vec3(behind.x, 0, behind.z))), 0.0f,
        1e-3f)
        << "a quarter turn round";
    r.rig().look(0.0f, -500.0f);
    r.tw.step();
    const Vec3 low = r.view().position - r.car->position();
    // The arcsine of height over distance is the eye's angle above the ground seen from the
    // vehicle. It stops at 3 degrees however far the axis is pushed.
    EXPECT_NEAR(glm::degrees(std::asin(low.y / glm::length(low))), 3.0f, 0.01f) << "never under the road";
    r.rig().look(0.0f, 1000.0f);
    r.tw.step();
    const Vec3 high = r.view().position - r.car->position();
    EXPECT_NEAR(glm::degrees(std::asin(high.y / glm::length(high))), 80.0f, 0.01f);
    // Ten back from the 80 degree stop must read 70. If the 1000 had been stored and only the
    // result limited, about 990 would be left and the eye would still hang at 80.
    r.rig().look(0.0f, -10.0f);
    r.tw.step();
    const Vec3 back = r.view().position - r.car->position();
    EXPECT_NEAR(glm::degrees(std::asin(back.y / glm::length(back))), 70.0f, 0.01f) << "answers at once";
}

// A scene camera cutting in over the driving camera is drawn while it is the
// deepest one; the game's own pushed overrides stack; all hand back the chosen view.
TEST(CameraRig, OverridesStackAndHandBackTheChosenView) {
    Road r;
    r.tw.start();
    r.tw.step();
    r.rig().setView("chase");
    r.tw.step();
    // Kept for comparing later. Nothing steps the world from here on, so the chosen view has to
    // come back at exactly this position.
    const CameraView chosen = r.view();
    ASSERT_FALSE(r.rig().overridden());

    r.cut(true);
    EXPECT_TRUE(r.rig().overridden());
    CameraView v = r.view();
    EXPECT_TRUE(shows(v, *r.stationCam));
    EXPECT_EQ(v.fieldOfView, 55.0f);
    r.cut(false);
    EXPECT_FALSE(r.rig().overridden());
    EXPECT_EQ(r.view().position, chosen.position);

    // A plain object without a Camera component: an override needs only a pose.
    SceneObject& orbit = r.tw.make("Orbit");
    orbit.setLocalPosition({-30, 10, 0});
    SceneObject& other = r.tw.make("Other");
    other.setLocalPosition({0, 40, 0});
    // The returned number is the handle for popping, so overrides can be taken off by id.
    const int a = r.rig().pushOverride(orbit);
    const int b = r.rig().pushOverride(other);
    EXPECT_EQ(r.view().position, other.position()) << "the newest on top";
    other.setActive(false);
    EXPECT_EQ(r.view().position, orbit.position()) << "an inactive one is passed over";
    // Being passed over did not take it off the stack; it is active again here, so the pop below
    // has a live top entry to remove.
    other.setActive(true);
    r.rig().popOverride(b);
    EXPECT_EQ(r.view().position, orbit.position());
    EXPECT_EQ(r.view().farPlane, 1500.0f) << "a camera object with no settings of its own takes the scene's";
    r.cut(true);
    EXPECT_TRUE(shows(r.view(), *r.stationCam)) << "a cut after the push goes on top";
    r.cut(false);
    r.rig().popOverride(a);
    // Popping an id that is already gone must change nothing.
    r.rig().popOverride(a);
    EXPECT_FALSE(r.rig().overridden());
    EXPECT_EQ(r.view().position, chosen.position);
}

TEST(CameraRig, OverridesEndWithTheirSceneAndTheChosenViewStays) {
    Road r;
    SceneObject* next = nullptr;
    // Runs when the scene is loaded and fills in next, which is captured by reference and so has
    // to outlive the load.
    r.tw.addBuildScene(1, "Next", [&](engine::Scene& s) {
        SceneObject& cam = s.createObject("Main Camera");
        cam.setLocalPosition({7, 8, 9});
        cam.addComponent<Camera>();
        next = &cam;
    });
    r.tw.start();
    r.rig().setView("driver");
    // Pushed while still inactive; it counts as an override once its object is activated on the
    // next line.
    r.rig().pushOverride(*r.stationCam);
    r.stationCam->setActive(true);
    ASSERT_TRUE(r.rig().overridden());
    // The pushed object belongs to the scene being replaced, so its override has to go too. After
    // this only the rig and the new scene's camera are used, not the objects held by Road.
    ASSERT_TRUE(r.tw.world().loadNow("Next"));
    EXPECT_FALSE(r.rig().overridden());
    EXPECT_EQ(r.rig().currentView(), "driver");
    // There is no vehicle here, so the scene's own camera is drawn although "driver" is still the
    // chosen view.
    EXPECT_EQ(r.view().position, next->position());
}

// ---- a clear line to the vehicle -------------------------------------------------

TEST(CastSphere, MeetsOnlyTheFixedWorld) {
    testing_support::TestWorld tw;
    tw.world().setPhysics(engine::makePhysics(tw.world()));
    // Boxes reach 1 unit from their centre each way, so the wall at z = 10 has its near face at z
    // = 9.
    auto box = [&](const char* name, Vec3 at, bool trigger = false) -> SceneObject& {
        SceneObject& o = tw.make(name);
        o.setLocalPosition(at);
        auto& c = tw.add<engine::BoxCollider>(o);
        c.size = {2, 2, 2};
        c.isTrigger = trigger;
        return o;
    };
    box("Wall", {0, 0, 10});
    box("Zone", {0, 0, -10}, true);
    SceneObject& car = box("Car", {10, 0, 0});
    // The rigidbody makes this box a moving body instead of part of the fixed world, and without
    // gravity it stays in the path of the cast below.
    tw.add<engine::Rigidbody>(car).useGravity = false;
    SceneObject& hill = tw.make("Hill");
    hill.setLocalPosition({-20, -5, 40});
    auto& t = tw.add<engine::TerrainCollider>(hill);
    t.columns = t.rows = 5;
    t.cellSize = 10.0f;
    t.heights.assign(25, 0.0f);
    // Index 12 is row 2, column 2 of the 5 by 5 grid, 20 units along both sides from the corner at
    // (-20, -5, 40). Its height of 8 is measured from that corner's -5.
    t.heights[12] = 8.0f;  // a peak at (0, 3, 60)
    tw.start();
    const engine::PhysicsSystem& p = *tw.world().physics();
    // From 20 away towards the wall's face at z = 9, a ball of 0.5 stops 0.5 short.
    EXPECT_NEAR(p.castSphere({0, 0, -10}, {0, 0, 30}, 0.5f), (19.0f - 0.5f) / 40.0f, 1e-3f);
    // The result is the fraction of the way the ball can go: 1 is the whole way clear, while the
    // wall above stops it at 18.5 / 40 = 0.4625.
    EXPECT_EQ(p.castSphere({0, 0, 0}, {0, 0, -20}, 0.5f), 1.0f) << "through a trigger";
    EXPECT_EQ(p.castSphere({0, 0, 0}, {20, 0, 0}, 0.5f), 1.0f) << "through a body";
    EXPECT_EQ(p.castSphere({0, 0, 0}, {0, 0, 5}, 0.5f), 1.0f) << "short of the wall";
    // Halfway along, this line is at (0, 0, 60), 3 units under the peak, so the ball has to meet
    // the slope before 0.5.
    EXPECT_LT(p.castSphere({0, 10, 40}, {0, -10, 80}, 0.5f), 0.5f) << "into the hill";
    // The underside of the ball passes at 9.5, well over the peak at 3.
    EXPECT_EQ(p.castSphere({0, 10, 40}, {0, 10, 80}, 0.5f), 1.0f) << "over the hill";
    // A cast of no length has no direction. It must count as clear and not divide by its zero
    // length.
    EXPECT_EQ(p.castSphere({0, 0, 0}, {0, 0, 0}, 0.5f), 1.0f);
}

struct BlockedCase {
    std::string view;
};
void PrintTo(const BlockedCase& c, std::ostream* os) {
    *os << c.view;
}
// Carries only the parameter; each test builds its own Road with physics on.
class ClearLine : public ::testing::TestWithParam<BlockedCase> {};

// A wall between the vehicle and where the view wants to be: the eye comes in
// along the line to the vehicle, to where a ball of the clearance touches the
// wall's near side, and goes back out when the wall has gone.
TEST_P(ClearLine, PulledInAlongTheLineWhenAWallIsInTheWay) {
    Road r(true);
    r.car->setLocalPosition({0, 0, 0});
    // Keeps the rig 14 behind and 6 above the vehicle after both are moved, so "follow" still
    // starts in its place.
    r.rigObject->setLocalPosition({0, 6, -14});
    SceneObject& wall = r.tw.make("Wall");
    wall.setLocalPosition({0, 5, -8});
    r.tw.add<engine::BoxCollider>(wall).size = {40, 10, 1};  // its near side at z = -7.5
    // Off at first, so that the unblocked place can be measured and then compared with.
    wall.setActive(false);
    r.tw.start();
    r.tw.step();
    ASSERT_TRUE(r.rig().setView(GetParam().view));
    r.tw.step(2);
    const Vec3 wanted = r.view().position;
    // The far side of the wall is at z = -8.5. A view nearer than that would not be blocked, and
    // the checks below would prove nothing.
    ASSERT_LT(wanted.z, -8.5f) << "the view is beyond the wall";
    wall.setActive(true);
    r.tw.step();
    const Vec3 got = r.view().position;
    const Vec3 focus = r.focus();
    // The cross product of two offsets from the focus is zero when they lie on one line, so the
    // eye has only come closer and not slid aside.
    EXPECT_NEAR(glm::length(glm::cross(got - focus, wanted - focus)), 0.0f, 1e-2f) << "on the line";
    EXPECT_NEAR(got.z, -7.5f + CameraRig::kClearance, 2e-2f) << "at the wall, not in it";
    wall.setActive(false);
    r.tw.step();
    // With smoothing at 0, one frame is enough to be all the way back.
    EXPECT_NEAR(glm::length(r.view().position - wanted), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Views, ClearLine,
                         ::testing::Values(BlockedCase{"follow"}, BlockedCase{"chase"},
                                           BlockedCase{"free look"}),
                         [](const auto& info) {
                             std::string n = info.param.view;
                             std::erase(n, ' ');
                             return n;
                         });

// The game's completion orbit keeps the vehicle in sight the same way.
TEST(ClearLine, AnOverrideKeepingTheVehicleInSightIsPulledInToo) {
    Road r(true);
    r.car->setLocalPosition({0, 0, 0});
    SceneObject& orbit = r.tw.make("Orbit");
    // At the height of the focus, so the line runs level along z and meets the wall square on.
    orbit.setLocalPosition({0, 1, -20});
    SceneObject& wall = r.tw.make("Wall");
    wall.setLocalPosition({0, 5, -8});
    r.tw.add<engine::BoxCollider>(wall).size = {40, 10, 1};
    r.tw.start();
    r.tw.step();
    // The second argument names the object to keep in sight. It is what makes the wall matter
    // here; the push below leaves it out and gets the pose as placed, behind the same wall.
    const int id = r.rig().pushOverride(orbit, r.car);
    EXPECT_NEAR(r.view().position.z, -7.5f + CameraRig::kClearance, 2e-2f);
    r.rig().popOverride(id);
    r.rig().pushOverride(orbit);
    EXPECT_EQ(r.view().position, orbit.position()) << "a cut with nothing to keep in sight is as placed";
}

}  // namespace
