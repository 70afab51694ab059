// The camera rig on the real scenes: each driving view through a whole level
// driven by the autopilot, the game's own cuts over them, and the garage's
// views left as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "ContentWorld.h"
#include "engine/camera/CameraRig.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderers.h"
#include "props/Camtwo.h"
#include "tools/Autopilot.h"
#include "game/LevelStart.h"

using content_testing::ContentWorld;
using engine::CameraRig;
using engine::CameraView;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Leaves height out, so a camera that is merely higher does not count as farther away.
float groundDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// `p` is `wanted`, or on the way from `focus` to it.
bool onTheLine(const Vec3& p, const Vec3& focus, const Vec3& wanted) {
    // Exact equality is settled first because the test below demands a point strictly nearer than
    // the wanted one.
    if (p == wanted) return true;
    const Vec3 a = p - focus, b = wanted - focus;
    return glm::length(glm::cross(a, b)) <= 1e-3f * glm::length(b) * glm::length(b) &&
           glm::dot(a, b) >= 0.0f && glm::length(a) < glm::length(b);
}

// One run of a level with one view. The bus flag also decides which completion panel ends the run
// and which camera counts as the driving one.
struct DriveCase {
    std::string name;
    bool bus;  // a bus level, else a free-drive level
    int level;
    std::string view;
    float look;  // degrees per frame of look axis
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of DriveCase;
// failures then show the case's name.
void PrintTo(const DriveCase& c, std::ostream* os) {
    *os << c.name;
}
class DrivenViews : public ::testing::TestWithParam<DriveCase> {};

// Frame by frame: the game's cuts are drawn as placed, the orbit as placed or
// pulled in, the follow view is the follow camera's pose or pulled in along its
// line; the eye always has a clear line to the vehicle.
TEST_P(DrivenViews, ShowTheVehicleWithTheGamesCutsOnTop) {
    const DriveCase& c = GetParam();
    ContentWorld w;
    w.world().setPhysics(engine::makePhysics(w.world()));
    std::string error;
    ASSERT_TRUE(c.bus ? game::startBusLevel(w.world(), c.level, 0, error)
                      : game::startFreeDriveLevel(w.world(), c.level, 0, error))
        << error;
    CameraRig& rig = w.world().cameraRig();
    ASSERT_TRUE(rig.setView(c.view));
    w.step(1);
    ASSERT_TRUE(rig.hasDrivingViews());
    const SceneObject& vehicle = *w.world().scene().findWithTag("Player");
    // The camera the level normally drives with. The loop compares its address with the deepest
    // camera's to tell a cut from ordinary driving.
    const SceneObject& driving = w.at(c.bus ? "Camera Rig/Main Camera" : "Follow Camera");
    const engine::PhysicsSystem& physics = *w.world().physics();

    tools::Autopilot pilot(w.world());
    const std::string done =
        c.bus ? "Gameplay UI/Level Complete" : "Levels/Level " + std::to_string(c.level) + "/Level Complete";
    // Every checked frame adds to exactly one of cut, orbit and own; exact and farther count some
    // of the own frames.
    int cut = 0, orbit = 0, own = 0, exact = 0, farther = 0;
    // Negative until the completion panel first shows, then the seconds since. The loop runs two
    // seconds past that point, so the completion orbit is checked too, and gives up at 420 s.
    double shownFor = -1.0;
    for (double t = 0.0; t < 420.0 && shownFor < 2.0; t += testing_support::TestWorld::kFrame) {
        // Driving input and look are both set before the step, so that the same frame uses them.
        pilot.drive(w.world().input().next());
        rig.look(c.look, 0.0f);
        w.step(1);
        // Once started, the count goes on whether or not the panel is still active.
        if (shownFor >= 0.0 || w.activeAt(done))
            shownFor = std::max(shownFor, 0.0) + testing_support::TestWorld::kFrame;
        const auto drawn = rig.view(w.world().scene());
        ASSERT_TRUE(drawn.has_value()) << t << " s";
        const CameraView& v = *drawn;
        const Vec3 focus = vehicle.position() + engine::kUp;
        const engine::Camera* deepest = engine::deepestCamera(w.world().scene());
        ASSERT_NE(deepest, nullptr);
        // Another camera on top means the game has cut away. Its pose must be drawn exactly, and
        // the frame skips the clear-line check, which holds only for views of the driving camera.
        if (&deepest->object() != &driving) {
            ++cut;
            ASSERT_TRUE(rig.overridden()) << t << " s";
            ASSERT_EQ(v.position, deepest->object().position()) << t << " s";
            ASSERT_EQ(v.rotation, deepest->object().rotation()) << t << " s";
            continue;
        }
        // A result of 1 means the sphere travelled the whole way. It is a tenth smaller than the
        // rig's clearance, which leaves a margin when the eye rests just that far from a wall.
        ASSERT_EQ(physics.castSphere(focus, v.position, CameraRig::kClearance * 0.9f), 1.0f)
            << "something solid between the vehicle and the eye at " << t << " s";
        // Overridden while the driving camera is still the deepest: the position may be pulled in
        // towards the vehicle, but the rotation may not change.
        if (rig.overridden()) {
            ++orbit;
            ASSERT_TRUE(onTheLine(v.position, focus, driving.position())) << t << " s";
            ASSERT_EQ(v.rotation, driving.rotation()) << t << " s";
            continue;
        }
        ++own;
        if (c.view == "follow") {
            ASSERT_TRUE(onTheLine(v.position, focus, driving.position())) << t << " s";
            ASSERT_EQ(v.rotation, driving.rotation()) << t << " s";
            // Counts the frames in which nothing pulled the eye in.
            exact += v.position == driving.position();
        } else if (c.view == "chase") {
            farther += groundDistance(v.position, vehicle.position()) >
                       groundDistance(driving.position(), vehicle.position());
        } else if (c.view == "driver") {
            // In the vehicle's own space the eye must be at negative x and positive z. A dot
            // product above 0.98 keeps the view within about 11 degrees of straight ahead.
            const Vec3 seat = vehicle.inverseTransformPoint(v.position);
            ASSERT_LT(seat.x, 0.0f) << t << " s";
            ASSERT_GT(seat.z, 0.0f) << t << " s";
            ASSERT_GT(glm::dot(v.rotation * engine::kForward, vehicle.forward()), 0.98f) << t << " s";
        }
    }
    // A run that hits the time limit without completing still holds -1 here and fails.
    ASSERT_GE(shownFor, 2.0) << "the level was not completed";
    EXPECT_EQ(w.problems(), std::vector<std::string>{});
    if (c.bus) {
        // That is 1200 frames, or 20 seconds at 60 frames a second.
        EXPECT_GT(cut, 60 * 20) << "the station cameras had the picture at every stop";
        EXPECT_GT(orbit, 60 * 5) << "the completion orbit had it to the end";
    } else {
        EXPECT_EQ(cut + orbit, 0);
    }
    if (c.view == "follow") {
        EXPECT_GT(exact, own / 2) << "the follow camera's own pose, mostly unobstructed";
    }
    if (c.view == "chase") {
        // Nine tenths rather than all, since an obstacle can pull the chase view in closer: of
        // 1000 own frames, more than 900 must be farther out.
        EXPECT_GT(farther, own * 9 / 10);
    }
}

// Only the free look case turns the view. The names become test names, so they must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(Levels, DrivenViews,
                         ::testing::Values(DriveCase{"Bus1Follow", true, 1, "follow", 0.0f},
                                           DriveCase{"Bus11Chase", true, 11, "chase", 0.0f},
                                           DriveCase{"Bus11FreeLook", true, 11, "free look", 0.7f},
                                           DriveCase{"Free1Driver", false, 1, "driver", 0.0f}),
                         [](const auto& info) { return info.param.name; });

// The garage's own views, buttons and number key, are its camera's, whatever
// driving view was chosen, and the camera action leaves the choice alone there.
TEST(GarageViews, StayTheGarageCamerasWithADrivingViewChosen) {
    // This value is static and outlives the world, so it is reset here and again at the end to
    // keep tests independent of their order.
    game::Camtwo::a = 0;
    ContentWorld w;
    CameraRig& rig = w.world().cameraRig();
    ASSERT_TRUE(rig.setView("chase"));
    ASSERT_TRUE(w.world().loadIndexNow(1));
    w.step(1);
    // Carries the camera action together with a look movement; neither may change the chosen view
    // in the garage.
    engine::applyCameraInput(rig, true, 30.0f, 10.0f);
    EXPECT_EQ(rig.currentView(), "chase");
    const SceneObject& camera = w.at("Main Camera");
    // Asks the rig afresh on each call and compares exactly, so even a slight blend with the chase
    // view would fail. No view at all also gives false.
    auto drawnIsTheGarageCamera = [&] {
        const auto v = rig.view(w.world().scene());
        return v && v->position == camera.position() && v->rotation == camera.rotation() &&
               v->fieldOfView == camera.getComponent<engine::Camera>()->fieldOfView;
    };
    for (const char* press : {"Garage UI/Next View", "Garage UI/Next View", "Garage UI/Previous View"}) {
        ASSERT_TRUE(w.press(press));
        // Checks every frame after a press, so the picture has to match while the camera is moving
        // as well as once it has settled.
        for (int f = 0; f < 120; ++f) {
            w.step(1);
            ASSERT_TRUE(drawnIsTheGarageCamera()) << press << ", frame " << f;
        }
    }
    // A copy of the position, taken before the key press, to compare with the camera one frame
    // later.
    const Vec3 before = camera.position();
    w.world().input().press(engine::Key::Alpha5);
    w.step(1);
    EXPECT_NE(camera.position(), before) << "key 5 still turns the garage camera";
    EXPECT_TRUE(drawnIsTheGarageCamera());
    EXPECT_FALSE(rig.overridden());
    game::Camtwo::a = 0;
}

}  // namespace
