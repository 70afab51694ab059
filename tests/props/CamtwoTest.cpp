/*
 * Checks Camtwo from two sides: what Next and Previo do to the static index a and the button, and
 * how frames then fly the camera to the view that a picks. buildCamera lays out the scene, and Cam
 * wraps it in a started TestWorld. Because a is static it outlives a world, and the TestWorld
 * constructor resets it. A test that wants another starting view has to assign a after building
 * its Cam.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/scene/Registry.h"
#include "props/Camtwo.h"
#include "support/TestWorld.h"

using engine::SceneObject;
using engine::Vec3;
using game::Camtwo;
using testing_support::TestWorld;

namespace {

// Each view gets its own spot, so a wrong index shows as a wrong position: view 1 is at (10, 3,
// -5), view 4 at (40, 6, -20).
Vec3 viewPosition(int k) {
    return {10.0f * float(k), 2.0f + float(k), -5.0f * float(k)};
}
Vec3 viewAngles(int k) {
    return {5.0f * float(k), 30.0f * float(k), 0.0f};
}

// The camera starts at (0, 20, 40), which is no view's position, so one that has not moved can't
// pass for one that has arrived.
Camtwo& buildCamera(engine::Scene& s, float speed) {
    SceneObject& cam = s.createObject("Camera");
    cam.setPosition({0.0f, 20.0f, 40.0f});
    Camtwo& c = cam.addComponent<Camtwo>();
    c.transitionSpeed = speed;
    for (int k = 0; k < 5; ++k) {
        SceneObject& v = s.createObject("View" + std::to_string(k));
        v.setPosition(viewPosition(k));
        v.setEulerAngles(viewAngles(k));
        c.views.push_back(&v);
    }
    SceneObject& btn = s.createObject("PrevButton");
    btn.setActive(false);
    c.prevbtn = &btn;
    return c;
}

struct Cam {
    // Declared before c, because members are built in this order and buildCamera needs a live
    // scene.
    TestWorld tw;
    Camtwo& c;
    // The default speed gives 60 x 1/60 = 1, so a single default step lands the camera on its
    // view.
    explicit Cam(float speed = 60.0f) : c(buildCamera(tw.scene(), speed)) { tw.start(); }
    SceneObject& camera() { return c.object(); }
    bool button() { return c.prevbtn->activeSelf(); }
};

// Angles as the engine hands them back (0 to 360) compared the short way round.
float angleGap(float a, float b) {
    // For 359 and 1 this gives 358, which the next line turns into 2.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::fmin(d, 360.0f - d);
}

void expectAt(SceneObject& cam, int view, const std::string& why) {
    const Vec3 p = cam.position();
    const Vec3 want = viewPosition(view);
    EXPECT_NEAR(glm::length(p - want), 0.0f, 1e-3f) << why;
    const Vec3 e = cam.eulerAngles();
    const Vec3 g = viewAngles(view);
    for (int i = 0; i < 3; ++i) EXPECT_LT(angleGap(e[i], g[i]), 1e-2f) << why << " axis " << i;
}

}  // namespace

TEST(CamtwoRegistration, NamesAsScenesUseThem) {
    const engine::ClassInfo* info = engine::Registry::instance().find("Camtwo");
    ASSERT_NE(info, nullptr);
    for (const char* f : {"views", "transitionSpeed", "currentView", "prevbtn"})
        EXPECT_NE(info->field(f), nullptr) << f;
    EXPECT_NE(info->operation("Next"), nullptr);
    EXPECT_NE(info->operation("Previo"), nullptr);
    EXPECT_NE(info->staticField("a"), nullptr);
}

// No frame runs here: the table states what one call alone does to a and the button. Next wraps
// from 2 to 0, while Previo stops at 0.
TEST(CamtwoButtons, NextAndPrevio) {
    struct Case {
        const char* op;
        int aBefore;
        bool buttonBefore;
        int aAfter;
        bool buttonAfter;
    };
    const std::vector<Case> cases = {
        {"Next", 0, false, 1, true},
        {"Next", 1, true, 2, true},
        {"Next", 1, false, 2, false},  // the button is left as it is
        {"Next", 2, true, 0, false},
        {"Next", 3, false, 3, false},  // outside the cycle: nothing
        {"Next", -1, true, -1, true},
        {"Previo", 2, true, 1, true},
        {"Previo", 1, true, 0, false},
        // At the first view there is nothing to go back to: the button goes, the view stays.
        {"Previo", 0, true, 0, false},
        {"Previo", 0, false, 0, false},
    };
    for (const Case& c : cases) {
        Cam cam;
        // Set after cam exists, since its constructor puts a back to its launch value.
        Camtwo::a = c.aBefore;
        cam.c.prevbtn->setActive(c.buttonBefore);
        ASSERT_TRUE(engine::callOperation(cam.c, c.op, engine::Arg{}));
        EXPECT_EQ(Camtwo::a, c.aAfter) << c.op << " from " << c.aBefore;
        EXPECT_EQ(cam.button(), c.buttonAfter) << c.op << " from " << c.aBefore;
    }
}

TEST(CamtwoButtons, CyclingForwardAndBackFliesToEachView) {
    Cam cam;
    cam.c.prevbtn->setActive(true);  // authored visible at view 0
    struct Press {
        const char* op;
        int view;
        bool button;
    };
    // One world runs through the list, so each row starts from the state the row before left. The
    // null row only runs a frame and shows that flying doesn't touch the button.
    const std::vector<Press> presses = {
        {nullptr, 0, true},   {"Next", 1, true}, {"Next", 2, true},   {"Next", 0, false},
        {"Next", 1, true},    {"Next", 2, true}, {"Previo", 1, true}, {"Previo", 0, false},
        {"Previo", 0, false}, {"Next", 1, true},  // the views still work after going back too far
    };
    for (const Press& p : presses) {
        if (p.op) engine::callOperation(cam.c, p.op, engine::Arg{});
        cam.tw.step();
        const std::string why = std::string(p.op ? p.op : "start") + " -> view " + std::to_string(p.view);
        EXPECT_EQ(Camtwo::a, p.view) << why;
        EXPECT_EQ(cam.button(), p.button) << why;
        expectAt(cam.camera(), p.view, why);
    }
}

TEST(CamtwoFlight, EachFrameCoversAShareOfTheRemainingWay) {
    struct Case {
        float speed;
        double frame;
        float share;  // t = frame time x speed, clamped to 0..1
    };
    // 500 / 60 is about 8.3 and would overshoot without the clamp; a negative speed would push the
    // camera away from the view.
    const std::vector<Case> cases = {
        {30.0f, 1.0 / 60.0, 0.5f},  {6.0f, 1.0 / 60.0, 0.1f}, {6.0f, 1.0 / 30.0, 0.2f},
        {30.0f, 1.0 / 30.0, 1.0f},  // exactly one: onto the view in one frame
        {500.0f, 1.0 / 60.0, 1.0f}, {0.0f, 1.0 / 60.0, 0.0f}, {-5.0f, 1.0 / 60.0, 0.0f},
    };
    for (const Case& c : cases) {
        Cam cam(c.speed);
        Camtwo::a = 1;
        const Vec3 start = cam.camera().position();
        Vec3 want = start;
        for (int f = 0; f < 3; ++f) {
            cam.tw.step(1, c.frame);
            // The share is taken of what is left, not of the whole way: at 0.5, x goes 0, 5, 7.5,
            // 8.75 toward 10.
            want += (viewPosition(1) - want) * c.share;
            EXPECT_NEAR(glm::length(cam.camera().position() - want), 0.0f, 1e-3f)
                << "speed " << c.speed << " frame " << c.frame << " #" << f;
        }
    }
}

TEST(CamtwoFlight, SpeedZeroLeavesTheCameraWhereTheScenePlacedIt) {
    Cam cam(0.0f);
    // Yaw 200 is far from view 0 (yaw 0) and view 1 (yaw 30), so a turn toward either would show.
    cam.camera().setEulerAngles({10.0f, 200.0f, 0.0f});
    cam.tw.advance(3.0);
    engine::callOperation(cam.c, "Next", engine::Arg{});
    cam.tw.advance(3.0);
    EXPECT_EQ(cam.camera().position(), Vec3(0.0f, 20.0f, 40.0f));
    EXPECT_LT(angleGap(cam.camera().eulerAngles().y, 200.0f), 1e-3f);
}

// With a in 0 to 2 the view is chosen again from a on the next frame, which replaces the key's
// choice.
TEST(CamtwoFlight, KeyFiveTurnsToViewFourForOneFrame) {
    for (int a : {0, 1, 2}) {
        Cam cam;
        Camtwo::a = a;
        cam.tw.step();
        expectAt(cam.camera(), a, "before the key");
        cam.tw.world().input().press(engine::Key::Alpha5);
        cam.tw.step();
        expectAt(cam.camera(), 4, "the frame the key went down");
        cam.tw.step();
        expectAt(cam.camera(), a, "the frame after");
    }
}

TEST(CamtwoFlight, OutsideTheCycleNoViewIsChosenAndKeyFiveStays) {
    Cam cam;
    // With a at 3 no frame picks a view, so nothing replaces the one the key picks.
    Camtwo::a = 3;
    cam.tw.step(10);
    EXPECT_EQ(cam.camera().position(), Vec3(0.0f, 20.0f, 40.0f)) << "no view yet: the camera waits";
    cam.tw.world().input().press(engine::Key::Alpha5);
    cam.tw.step();
    cam.tw.step(10);
    expectAt(cam.camera(), 4, "view 4 for good");
    // rfind from position 0 matches only at the start, so a line with the word further on doesn't
    // count.
    for (const auto& line : cam.tw.log().lines()) EXPECT_NE(line.rfind("error", 0), 0u) << line;
}

// The result isn't wrapped to 0..360: 0 toward 270 gives -45. From 200 to 20 the gap of -180 is
// taken as +180, and a quarter of it gives 245.
TEST(CamtwoFlight, EachEulerAxisTurnsTheShorterWay) {
    struct Case {
        float c, g, t, want;
    };
    const std::vector<Case> cases = {
        {350.0f, 10.0f, 0.5f, 360.0f},  // through 0, not through 180
        {10.0f, 350.0f, 0.5f, 0.0f},   {0.0f, 90.0f, 0.5f, 45.0f},
        {0.0f, 270.0f, 0.5f, -45.0f},  {0.0f, 180.0f, 0.5f, 90.0f},  // a half turn goes the positive way
        {90.0f, 0.0f, 1.0f, 0.0f},     {200.0f, 20.0f, 0.25f, 245.0f},
        {30.0f, 30.0f, 0.7f, 30.0f},   {300.0f, 60.0f, 0.5f, 360.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Camtwo::approachAngle(c.c, c.g, c.t), c.want, 1e-4f) << c.c << " -> " << c.g;

    // The same through the camera, one axis at a time: t = 30 x 1/60 = 0.5.
    for (int axis = 0; axis < 3; ++axis) {
        // Halfway, both pairs are at 0 by the short way and at 180 by the long one. The other two
        // axes start and end at 0, so checking all three also catches a turn that leaks into
        // another axis.
        for (const auto& [from, to] :
             std::vector<std::pair<float, float>>{{350.0f, 10.0f}, {10.0f, 350.0f}}) {
            TestWorld tw;
            Camtwo& c = buildCamera(tw.scene(), 30.0f);
            Vec3 e(0.0f), g(0.0f);
            e[axis] = from;
            g[axis] = to;
            c.object().setEulerAngles(e);
            c.views[0]->setEulerAngles(g);
            tw.start();
            tw.step();
            const Vec3 got = c.object().eulerAngles();
            for (int i = 0; i < 3; ++i)
                EXPECT_LT(angleGap(got[i], 0.0f), 1e-2f)
                    << "axis " << axis << " " << from << " -> " << to << " [" << i << "] = " << got[i];
        }
    }
}

TEST(CamtwoState, TheViewCarriesIntoTheNextSceneButTheButtonStartsAsAuthored) {
    TestWorld tw;
    tw.addBuildScene(2, "Second", [](engine::Scene& s) { buildCamera(s, 60.0f); });
    Camtwo& first = buildCamera(tw.scene(), 60.0f);
    tw.start();
    first.Next();
    first.Next();
    tw.world().requestLoad(2);
    tw.step();
    ASSERT_EQ(tw.world().scene().name(), "Second");
    EXPECT_EQ(Camtwo::a, 2);
    // Looked up in the new scene, as `first` belongs to the one just replaced.
    SceneObject& cam = *tw.world().scene().find("Camera");
    EXPECT_FALSE(tw.world().scene().find("PrevButton")->activeSelf());
    tw.step();
    expectAt(cam, 2, "the view left by the previous visit");
}
