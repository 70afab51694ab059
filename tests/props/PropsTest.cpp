/*
 * Runs the small motion components on a prop whose parent is turned, moved and scaled, and
 * compares the pose after a known stretch of game time with one computed here. spinners() is the
 * shared table of rotating components with their expected axis and rate, and Placed gives each
 * case a fresh world. The order in a case matters: add the component, note the starting pose, call
 * start(), then step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/scene/Registry.h"
#include "props/Movement.h"
#include "props/Rotate.h"
#include "props/Rotate2.h"
#include "props/Rotater.h"
#include "props/innertire.h"
#include "props/tirerotation.h"
#include "support/TestWorld.h"

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// Turned and offset parents, so that "its own axis" and "world position" differ from the defaults.
const Vec3 kParentAngles{20.0f, 70.0f, -15.0f};
const Vec3 kStartAngles{35.0f, 10.0f, 50.0f};
const Vec3 kStart{1.0f, 2.0f, 3.0f};

struct Spinner {
    std::string name;
    // Attaches the component and sets its speed where the row needs one; the others run at their
    // built-in rate, which degreesPerSecond states.
    std::function<void(TestWorld&, SceneObject&)> add;
    Vec3 localAxis;
    float degreesPerSecond;
};

const std::vector<Spinner>& spinners() {
    static const std::vector<Spinner> all = {
        {"Rotate 45", [](TestWorld& tw, SceneObject& o) { tw.add<game::Rotate>(o).speed = 45.0f; },
         engine::kUp, 45.0f},
        {"Rotate -45", [](TestWorld& tw, SceneObject& o) { tw.add<game::Rotate>(o).speed = -45.0f; },
         engine::kUp, -45.0f},
        {"Rotate 0", [](TestWorld& tw, SceneObject& o) { tw.add<game::Rotate>(o).speed = 0.0f; }, engine::kUp,
         0.0f},
        {"Rotate2", [](TestWorld& tw, SceneObject& o) { tw.add<game::Rotate2>(o); }, engine::kUp, 20.0f},
        {"Rotater", [](TestWorld& tw, SceneObject& o) { tw.add<game::Rotater>(o); }, engine::kForward, 20.0f},
        {"innertire", [](TestWorld& tw, SceneObject& o) { tw.add<game::innertire>(o); }, engine::kForward,
         80.0f},
        {"tirerotation", [](TestWorld& tw, SceneObject& o) { tw.add<game::tirerotation>(o); },
         engine::kForward, -80.0f},
    };
    return all;
}

float degreesBetween(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle between the rotations. fabs is needed
    // because q and -q are the same rotation, and the cap at 1 keeps a rounding excess from making
    // acos return NaN. For a 90 degree turn the dot is 0.707, acos gives 45 degrees, and doubling
    // gives 90.
    const float d = std::fmin(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

struct Placed {
    TestWorld tw;
    SceneObject& parent = tw.make("Parent");
    SceneObject& prop = tw.make("Prop", &parent);
    Placed() {
        parent.setEulerAngles(kParentAngles);
        parent.setPosition({-3.0f, 0.5f, 8.0f});
        // With this scale, a drift added to the local position would come out twice as long in the
        // world.
        parent.setLocalScale({2.0f, 2.0f, 2.0f});
        prop.setLocalPosition(kStart);
        prop.setLocalEulerAngles(kStartAngles);
    }
};

}  // namespace

TEST(Props, RegisteredByName) {
    for (const char* cls : {"Rotate", "Rotate2", "Rotater", "innertire", "tirerotation", "Movement"})
        EXPECT_NE(engine::Registry::instance().find(cls), nullptr) << cls;
    EXPECT_NE(engine::Registry::instance().find("Rotate")->field("speed"), nullptr);
    EXPECT_NE(engine::Registry::instance().find("Movement")->field("movementVector"), nullptr);
}

// One second of game time turns each by its rate about its own axis, at any frame rate.
TEST(Props, SpinnersTurnAboutTheirOwnAxisByTheirRatePerSecond) {
    for (const Spinner& s : spinners()) {
        for (int fps : {30, 60}) {
            Placed p;
            s.add(p.tw, p.prop);
            const Quat start = p.prop.localRotation();
            const Vec3 where = p.prop.position();
            p.tw.start();
            // This makes one second at either rate, so a turn by a fixed amount per frame would
            // fail at one of them.
            p.tw.step(fps, 1.0 / fps);
            // Multiplying on the right turns about the prop's own axis; on the left it would be
            // the parent's.
            const Quat want = start * engine::angleAxis(s.degreesPerSecond, s.localAxis);
            EXPECT_LT(degreesBetween(p.prop.localRotation(), want), 0.01f)
                << s.name << " at " << fps << " fps";
            EXPECT_NEAR(glm::length(p.prop.position() - where), 0.0f, 1e-5f) << s.name << " stays in place";
        }
    }
}

TEST(Props, MovementDriftsInWorldSpaceWhateverItsParent) {
    const std::vector<Vec3> vectors = {{1.0f, 2.0f, 3.0f}, {-4.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f}};
    for (const Vec3& v : vectors) {
        for (int fps : {30, 60}) {
            Placed p;
            p.tw.add<game::Movement>(p.prop).movementVector = v;
            const Vec3 start = p.prop.position();
            const Quat turn = p.prop.rotation();
            p.tw.start();
            p.tw.step(fps, 1.0 / fps);
            EXPECT_NEAR(glm::length(p.prop.position() - (start + v)), 0.0f, 1e-4f)
                << v.x << "," << v.y << "," << v.z << " at " << fps << " fps";
            EXPECT_LT(degreesBetween(p.prop.rotation(), turn), 1e-3f);
            p.tw.step(fps, 1.0 / fps);
            EXPECT_NEAR(glm::length(p.prop.position() - (start + 2.0f * v)), 0.0f, 2e-4f)
                << "and on, unbounded";
        }
    }
}

TEST(Props, MotionFollowsTheTimeScaleAndStopsAtZero) {
    struct Case {
        float scale;
        float gameSecondsPerRealSecond;
    };
    // At 0.001 a spinner of 20 degrees per second still turns 0.02 degrees, twice the tolerance,
    // so standing still would be caught.
    for (const Case& c : std::vector<Case>{{0.0f, 0.0f}, {0.3f, 0.3f}, {0.001f, 0.001f}}) {
        for (const Spinner& s : spinners()) {
            Placed p;
            s.add(p.tw, p.prop);
            const Quat start = p.prop.localRotation();
            p.tw.world().setTimeScale(c.scale);
            p.tw.start();
            // Sixty default steps are one real second; at scale 0.3 a rate of 45 gives 13.5
            // degrees.
            p.tw.step(60);
            const Quat want =
                start * engine::angleAxis(s.degreesPerSecond * c.gameSecondsPerRealSecond, s.localAxis);
            EXPECT_LT(degreesBetween(p.prop.localRotation(), want), 0.01f)
                << s.name << " at scale " << c.scale;
            // At scale zero the rotation has to be exactly the same, not just within the
            // tolerance.
            if (c.scale == 0.0f) {
                EXPECT_EQ(p.prop.localRotation(), start) << s.name;
            }
        }
        Placed p;
        p.tw.add<game::Movement>(p.prop).movementVector = {5.0f, 0.0f, 0.0f};
        const Vec3 start = p.prop.position();
        p.tw.world().setTimeScale(c.scale);
        p.tw.start();
        p.tw.step(60);
        EXPECT_NEAR(p.prop.position().x - start.x, 5.0f * c.gameSecondsPerRealSecond, 1e-4f) << c.scale;
    }
}

TEST(Props, InactiveObjectsStayStill) {
    Placed p;
    p.tw.add<game::innertire>(p.prop);
    p.tw.add<game::Movement>(p.prop).movementVector = {1.0f, 0.0f, 0.0f};
    const Quat rot = p.prop.localRotation();
    const Vec3 pos = p.prop.position();
    // Only the parent is switched off, so the prop's components must stop because of an inactive
    // ancestor. If they ran, the second below would turn the prop 80 degrees and move it by 1.
    p.parent.setActive(false);
    p.tw.start();
    p.tw.step(60);
    EXPECT_EQ(p.prop.localRotation(), rot);
    EXPECT_EQ(p.prop.position(), pos);
}
