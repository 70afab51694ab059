// A follow camera with a target tag follows whichever tagged vehicle is active.
#include <gtest/gtest.h>

#include "engine/camera/FollowCamera.h"
#include "support/TestWorld.h"

namespace {

TEST(TaggedTarget, TheCameraFollowsTheActiveTaggedVehicle) {
    testing_support::TestWorld tw;
    auto& a = tw.make("Bus A");
    a.setTag("Player");
    // Both vehicles start inactive and stand 200 units apart, so the camera's x tells which one it
    // follows.
    a.setActive(false);
    a.setPosition({100, 0, 0});
    auto& b = tw.make("Bus B");
    b.setTag("Player");
    b.setActive(false);
    b.setPosition({-100, 0, 0});
    auto& camObject = tw.make("Camera");
    auto& cam = tw.add<engine::FollowCamera>(camObject);
    cam.targetTag = "Player";
    // Without smoothing the camera reaches its target's x within a single step, which the position
    // checks rely on.
    cam.smoothing = 0.0f;
    tw.start();
    tw.step();
    EXPECT_FALSE(cam.target) << "nothing tagged is active yet";

    b.setActive(true);
    tw.step();
    EXPECT_EQ(cam.target.get(), &b);
    EXPECT_NEAR(camObject.position().x, -100.0f, 1e-3);

    // Both switches happen before the step, so the camera meets an inactive target and an active
    // replacement in the same frame.
    b.setActive(false);
    a.setActive(true);
    tw.step();
    EXPECT_EQ(cam.target.get(), &a) << "an inactive target is given up";
    EXPECT_NEAR(camObject.position().x, 100.0f, 1e-3);
}

TEST(TaggedTarget, AnEditorSetTargetIsKeptWhileActive) {
    testing_support::TestWorld tw;
    auto& bus = tw.make("Bus");
    // The tagged bus stays active throughout, so a camera that let the tag override its set target
    // would pick the bus over the untagged object.
    bus.setTag("Player");
    auto& other = tw.make("Other");
    auto& camObject = tw.make("Camera");
    auto& cam = tw.add<engine::FollowCamera>(camObject);
    cam.targetTag = "Player";
    cam.target = &other;
    tw.start();
    tw.step();
    EXPECT_EQ(cam.target.get(), &other);
    (void)bus;
}

}  // namespace
