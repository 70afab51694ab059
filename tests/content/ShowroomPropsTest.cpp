// The moving props and camera views of the garage and the free-drive menu, as
// the scenes place them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "ContentWorld.h"
#include "props/Camtwo.h"

using content_testing::ContentWorld;

namespace {

float distance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(a - b);
}

TEST(GarageViews, ButtonsCycleTheCameraThroughThreeViews) {
    // This static outlasts the world, so it is set before the scene loads and put back at the end.
    // A failed ASSERT skips the last line, which is why the start does not rely on it.
    game::Camtwo::a = 0;
    ContentWorld w;
    ASSERT_TRUE(w.world().loadIndexNow(1));
    w.step(1);
    EXPECT_FALSE(w.activeAt("Garage UI/Previous View")) << "nothing to go back to at the first view";

    // The views run 0, 1, 2, 1, 0, 1, 2, 0: the last step shows that Next wraps from view 2 to
    // view 0, where the Previous button must be hidden again.
    const struct {
        const char* press;
        const char* view;
        bool previousShown;
    } steps[] = {{"Garage UI/Next View", "Camera Views/View 1", true},
                 {"Garage UI/Next View", "Camera Views/View 2", true},
                 {"Garage UI/Previous View", "Camera Views/View 1", true},
                 {"Garage UI/Previous View", "Camera Views/View 0", false},
                 {"Garage UI/Next View", "Camera Views/View 1", true},
                 {"Garage UI/Next View", "Camera Views/View 2", true},
                 {"Garage UI/Next View", "Camera Views/View 0", false}};
    for (const auto& s : steps) {
        ASSERT_TRUE(w.press(s.press)) << s.press << " towards " << s.view;
        // Four seconds give the camera time to travel; it then has to be within 5 cm of the view's
        // position.
        w.advance(4.0);
        EXPECT_LT(distance(w.at("Main Camera").position(), w.at(s.view).position()), 0.05f) << s.view;
        EXPECT_EQ(w.activeAt("Garage UI/Previous View"), s.previousShown) << s.view;
    }
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
    game::Camtwo::a = 0;
}

TEST(GarageTurntable, CarriesTheShownVehicleRound) {
    game::Camtwo::a = 0;
    ContentWorld w;
    ASSERT_TRUE(w.world().loadIndexNow(1));
    w.step(1);
    const engine::Vec3 before = w.at("Showroom/Turntable/Jeep").forward();
    w.advance(2.0);
    const engine::Vec3 after = w.at("Showroom/Turntable/Jeep").forward();
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp. The expected 24 degrees in 2 s means 12 degrees a second; acos has no sign,
    // so the direction is not checked.
    const float turned = glm::degrees(std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f)));
    EXPECT_NEAR(turned, 24.0f, 1.0f);
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
}

// A wheel on show turns on its axle: the axle keeps its direction, and the
// left and right wheels roll the same way.
TEST(ShowVehicleWheels, RollOnTheirAxlesTogether) {
    ContentWorld w;
    ASSERT_TRUE(w.world().loadNow("GamePlay_kestrowfree"));
    w.step(1);
    const char* const wheels[] = {"Jeep/Wheel_1/Hub/Tyre", "Jeep/Wheel_2/Hub/Tyre"};
    // Both wheels are measured against the first wheel's axle. Measured each against its own, two
    // wheels with opposite axles could roll opposite ways and still agree.
    const engine::Vec3 axle = w.at(wheels[0]).up();
    engine::Vec3 axles[2], spokes[2];
    for (int i = 0; i < 2; ++i) {
        axles[i] = w.at(wheels[i]).up();
        spokes[i] = w.at(wheels[i]).right();
    }
    w.advance(1.0);
    for (int i = 0; i < 2; ++i) {
        const engine::SceneObject& tyre = w.at(wheels[i]);
        EXPECT_GT(std::abs(glm::dot(tyre.up(), axles[i])), 0.999f) << wheels[i] << " tumbles off its axle";
        // The cross product's part along the axle is the sine of the turn, with its sign. A wheel
        // rolling backwards gives about -80 degrees and fails. Asin cannot tell 80 from 100
        // degrees, so the time stepped has to keep the turn under 90.
        const float sine = glm::dot(glm::cross(spokes[i], tyre.right()), axle);
        EXPECT_NEAR(glm::degrees(std::asin(std::clamp(sine, -1.0f, 1.0f))), 80.0f, 2.0f) << wheels[i];
    }
}

TEST(FreeDriveStart, ShowsTheLevelsProgressHasOpened) {
    ContentWorld w;
    // Progress has to be stored before the scene loads. A value of 2 opens levels 1 to 3, so the
    // locks are expected from level 4 up to 12.
    w.prefs().setInt("unlockstatus", 2);
    ASSERT_TRUE(w.world().loadNow("GamePlay_kestrowfree"));
    w.step(1);
    ASSERT_TRUE(w.press("Free Drive UI/Free Drive Menu/Play"));
    w.advance(2.5);
    ASSERT_TRUE(w.press("Free Drive UI/Mode/Checkpoint Drive"));
    w.step(1);
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(w.activeAt("Free Drive UI/Start/Level Progress/Level " + std::to_string(n) + "/Lock"),
                  n > 3)
            << "level " << n;
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
}

TEST(FreeDriveMode, MainMenuButtonLeadsToTheBusMenu) {
    ContentWorld w;
    ASSERT_TRUE(w.world().loadNow("GamePlay_kestrowfree"));
    w.step(1);
    ASSERT_TRUE(w.press("Free Drive UI/Free Drive Menu/Play"));
    // The Mode panel needs this time to come up before a button on it can be pressed.
    w.advance(2.5);
    ASSERT_TRUE(w.press("Free Drive UI/Mode/Main Menu"));
    w.step(1);
    EXPECT_EQ(w.world().scene().name(), "MainMenu_kestrow");
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
}

}  // namespace
