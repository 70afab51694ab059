// The player's chosen view through the game's own cuts: a station camera
// takes over while its cut runs, the completion orbit until the scene ends,
// and the chosen view comes back after each.
#include <gtest/gtest.h>

#include <cmath>

#include "BusRig.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/FollowCamera.h"
#include "engine/render/Renderers.h"

using bus_rig::at;
using bus_rig::Options;
using bus_rig::Rig;
using engine::CameraView;
using engine::SceneObject;

namespace {

// The rig of the passenger tests with cameras that draw, laid out as the
// gameplay scene has them: the driving camera under the follow camera's object.
struct DrawnRig : Rig {
    explicit DrawnRig(Options o) : Rig(o) {
        SceneObject& follow = tw.make("Camera Rig");
        auto& f = tw.add<engine::FollowCamera>(follow);
        f.targetTag = "Player";
        f.distance = 14.0f;
        f.height = 6.0f;
        mainCam->setParent(&follow);
        tw.add<engine::Camera>(*mainCam);
        tw.add<engine::Camera>(*otherCam);
    }
    engine::CameraRig& rig() { return tw.world().cameraRig(); }
    CameraView view() {
        const auto v = rig().view(tw.world().scene());
        EXPECT_TRUE(v.has_value());
        return v.value_or(CameraView{});
    }
};

bool shows(const CameraView& v, const SceneObject& camera) {
    return v.position == camera.position() && v.rotation == camera.rotation();
}

struct CutCase {
    std::string zone;
    int level;
    double seconds;  // how long the station camera has the picture
};
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.zone;
}
class StationCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(StationCut, TakesOverForTheCutAndHandsBackTheChosenView) {
    const CutCase& c = GetParam();
    for (const char* chosen : {"chase", "driver", "free look"}) {
        SCOPED_TRACE(chosen);
        DrawnRig r(Options{.level = c.level});
        r.start();
        r.runToPrepared();
        ASSERT_TRUE(r.rig().setView(chosen));
        r.tw.advance(3.0);  // the gliding views settle behind the standing bus
        const CameraView before = r.view();
        ASSERT_FALSE(shows(before, *r.mainCam));
        r.enter(c.zone);
        for (long long f = 0; f <= at(c.seconds + 1.0); ++f) {
            const CameraView v = r.view();
            if (f < at(c.seconds)) {
                ASSERT_TRUE(r.rig().overridden()) << "frame " << f;
                ASSERT_TRUE(shows(v, *r.otherCam)) << "frame " << f;
            } else {
                ASSERT_FALSE(r.rig().overridden()) << "frame " << f;
                ASSERT_NEAR(glm::length(v.position - before.position), 0.0f, 1e-3f) << "frame " << f;
            }
            r.tw.step();
        }
        EXPECT_EQ(r.rig().currentView(), chosen);
    }
}

INSTANTIATE_TEST_SUITE_P(Stations, StationCut,
                         ::testing::Values(CutCase{"Pickup", 4, 20.0}, CutCase{"Pick_3", 4, 20.0},
                                           CutCase{"Drop", 8, 6.5}, CutCase{"Drop_3", 8, 6.5}),
                         [](const auto& info) { return info.param.zone; });

// After the final drop-off the driving camera's orbit is the picture, whatever
// the view, until the scene ends; the next scene shows the chosen view again.
TEST(CompletionOrbit, IsDrawnUntilTheSceneEndsThenTheChosenViewIsBack) {
    DrawnRig r(Options{.level = 8});
    r.tw.addBuildScene(1, "GamePlay_kestrow", [](engine::Scene& s) {
        SceneObject& bus = s.createObject("Bus");
        bus.setTag("Player");
        SceneObject& follow = s.createObject("Camera Rig");
        follow.addComponent<engine::FollowCamera>().target = &bus;
        s.createObject("Main Camera", &follow).addComponent<engine::Camera>();
    });
    r.start();
    r.runToPrepared();
    ASSERT_TRUE(r.rig().setView("chase"));
    r.tw.step();
    r.enter("FinalDrop");
    r.tw.advance(5.5);  // the station cut still runs when the level completes at 5 s
    ASSERT_TRUE(r.pc->rotateCamera);
    for (int f = 0; f < 600; ++f) {
        ASSERT_TRUE(r.rig().overridden()) << "frame " << f;
        ASSERT_TRUE(shows(r.view(), *r.mainCam)) << "frame " << f;
        r.tw.step();
    }
    ASSERT_TRUE(r.tw.world().loadNow("GamePlay_kestrow"));
    r.tw.step();
    EXPECT_FALSE(r.rig().overridden());
    EXPECT_EQ(r.rig().currentView(), "chase");
    const SceneObject& cam = *r.tw.world().scene().find("Camera Rig/Main Camera");
    EXPECT_FALSE(shows(r.view(), cam));
    // The chase view of a follow camera 8 back and 4 up.
    EXPECT_NEAR(glm::length(r.view().position - r.tw.world().scene().find("Bus")->position()),
                std::hypot(8.0f * 1.6f, 4.0f * 1.5f), 1e-3f);
}

}  // namespace
