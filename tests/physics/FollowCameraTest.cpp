/*
 * Checks the camera that trails a target object: where it sits, when in the frame it moves and how
 * smoothing delays it. A shared rig places a car facing +x and a camera set to follow it, and each
 * test changes one setting before starting the world. The last test reads the same settings from
 * scene data instead.
 */
#include "engine/camera/FollowCamera.h"

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Moves its object every frame, as a driven vehicle does.
class Drifter : public engine::Behaviour {
  public:
    void update() override { object().translate({0, 0, 1}); }
};

struct CameraRig {
    testing_support::TestWorld tw;
    SceneObject* car = nullptr;
    SceneObject* cam = nullptr;
    engine::FollowCamera* follow = nullptr;
    CameraRig() {
        car = &tw.make("car1");
        car->setLocalPosition({5, 0, 5});
        car->setLocalEulerAngles({0, 90, 0});  // facing +x
        cam = &tw.make("followcam");
        follow = &cam->addComponent<engine::FollowCamera>();
        follow->target = car;
        follow->distance = 8.5f;
        follow->height = 5.5f;
    }
};

TEST(FollowCamera, SitsBehindAndAboveItsTargetLookingAtIt) {
    CameraRig rig;
    // Zero smoothing puts the camera in place within one step, so the exact position can be
    // checked.
    rig.follow->smoothing = 0;
    rig.tw.start();
    rig.tw.step();
    const Vec3 p = rig.cam->position();
    // The car faces +x from x = 5, so 8.5 m behind it is x = -3.5.
    EXPECT_NEAR(p.x, 5 - 8.5f, 1e-4f);
    EXPECT_NEAR(p.y, 5.5f, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    // The camera aims at a point 1 m above the car's origin, not at the origin itself.
    const Vec3 toCar = glm::normalize(rig.car->position() + Vec3(0, 1, 0) - p);
    EXPECT_NEAR(glm::dot(rig.cam->forward(), toCar), 1.0f, 1e-4f);
}

// A camera that moved before the car's update would trail it by one frame of motion.
TEST(FollowCamera, RunsAfterTheFramesUpdates) {
    CameraRig rig;
    rig.follow->smoothing = 0;
    rig.car->addComponent<Drifter>();
    rig.tw.start();
    rig.tw.step(3);
    EXPECT_NEAR(rig.cam->position().z, rig.car->position().z, 1e-4f) << "follows where the car is this frame";
}

TEST(FollowCamera, SmoothingApproachesOverTime) {
    CameraRig rig;
    rig.follow->smoothing = 6;
    rig.tw.start();
    rig.tw.step();
    const float first = glm::length(rig.cam->position() - Vec3(5 - 8.5f, 5.5f, 5));
    EXPECT_GT(first, 1.0f) << "does not jump there in one frame";
    // Two more seconds must bring it within a centimetre, so smoothing delays the arrival but
    // leaves no lasting offset.
    rig.tw.advance(2.0);
    EXPECT_LT(glm::length(rig.cam->position() - Vec3(5 - 8.5f, 5.5f, 5)), 0.01f);
}

TEST(FollowCamera, WithoutATargetItStays) {
    CameraRig rig;
    rig.follow->target = nullptr;
    rig.cam->setLocalPosition({1, 2, 3});
    rig.tw.start();
    rig.tw.step(5);
    EXPECT_EQ(rig.cam->position(), Vec3(1, 2, 3));
    // A missing target is accepted quietly, without a warning in the log.
    EXPECT_TRUE(rig.tw.log().lines().empty());
}

TEST(FollowCamera, SettingsFromSceneData) {
    testing_support::TestWorld tw;
    std::string error;
    ASSERT_TRUE(tw.loadJson(R"({"objects": [{"id": "c", "name": "car1"},
        {"name": "followcam", "components": [{"type": "FollowCamera", "target": "c", "distance": 8.5, "height": 5.5}]}]})",
                            &error))
        << error;
    auto* f = tw.scene().find("followcam")->getComponent<engine::FollowCamera>();
    ASSERT_NE(f, nullptr);
    // The target is given by the id "c" but must resolve to the object itself, which is found here
    // by its name.
    EXPECT_EQ(f->target.get(), tw.scene().find("car1"));
    EXPECT_EQ(f->distance, 8.5f);
    EXPECT_EQ(f->height, 5.5f);
}

}  // namespace
}  // namespace physics_test
