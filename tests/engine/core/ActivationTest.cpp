/*
 * Checks when components hear awake, enable, start, update and disable as objects are switched on
 * and off, then the rotation and transform maths, and lookup by tag and by class. The activation
 * tests hang Probes on small object trees, call start() and step() on a TestWorld, and compare the
 * lines the Probes wrote to one global journal. Because that journal is shared, a test clears it
 * just before the action it wants to judge. Whatever has to hold at load, such as an inactive
 * object, is set before start().
 */
#include <gtest/gtest.h>

#include "engine/core/Probe.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

using engine::SceneObject;
using probe::journal;
using probe::Probe;
using testing_support::TestWorld;

namespace {

// A chain of three objects, P above C above G, with a Probe on each labelled after its object. The
// world is not started here, so that a test can change the chain first.
struct Family {
    TestWorld tw;
    SceneObject* parent;
    SceneObject* child;
    SceneObject* grandchild;
    Family() {
        // The journal outlives the test that filled it, so lines from an earlier Family have to go
        // before this one is used.
        journal.clear();
        parent = &tw.make("P");
        child = &tw.make("C", parent);
        grandchild = &tw.make("G", child);
        tw.add<Probe>(*parent).label = "P";
        tw.add<Probe>(*child).label = "C";
        tw.add<Probe>(*grandchild).label = "G";
    }
};

}  // namespace

// Awake and enable come as a pair for one object before the next object down gets its own pair.
// Start waits for the first step, where all three starts come before the first update.
TEST(Activation, SceneStartInitsAndEnablesParentFirstThenStartsBeforeUpdate) {
    Family f;
    f.tw.start();
    EXPECT_EQ(journal, (std::vector<std::string>{"P awake", "P enable", "C awake", "C enable", "G awake",
                                                 "G enable"}));
    journal.clear();
    f.tw.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"P start", "C start", "G start", "P update", "C update",
                                                 "G update"}));
}

// Each case acts on a chain that is already started, so no expected list holds an awake or a
// start: switching back on repeats only the enable.
TEST(Activation, EveryFlipOfActiveInHierarchyIsToldAndInitRunsOnce) {
    struct Case {
        const char* name;
        std::function<void(Family&)> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"deactivate parent",
         [](Family& f) { f.parent->setActive(false); },
         {"P disable", "C disable", "G disable"}},
        {"deactivate then activate child",
         [](Family& f) {
             // P is above the change and hears nothing; G hears both flips although its own flag
             // is never touched.
             f.child->setActive(false);
             f.child->setActive(true);
         },
         {"C disable", "G disable", "C enable", "G enable"}},
        {"child hidden by inactive parent: no calls",
         [](Family& f) {
             // With P off, C and G are already inactive in the hierarchy, so flipping C's own flag
             // changes nothing for them. The clear drops the three disables that switching P off
             // has just written.
             f.parent->setActive(false);
             journal.clear();
             f.child->setActive(false);
             f.child->setActive(true);
         },
         {}},
        {"setActive to the same value: no calls", [](Family& f) { f.parent->setActive(true); }, {}},
        {"disabling a component: only its own disable",
         [](Family& f) { f.child->getComponent<Probe>()->setEnabled(false); },
         {"C disable"}},
        {"disabled component is not enabled by activation",
         [](Family& f) {
             // Disabling C's Probe leaves the object C active, so G below it still follows P down
             // and up. C's Probe has had its disable already and stays silent through both flips.
             f.child->getComponent<Probe>()->setEnabled(false);
             f.parent->setActive(false);
             f.parent->setActive(true);
         },
         {"C disable", "P disable", "G disable", "P enable", "G enable"}},
    };
    for (const Case& c : cases) {
        Family f;
        f.tw.start();
        journal.clear();
        c.act(f);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

// G's own flag is on, but its parent C is off when the world starts, so neither of them gets awake
// until C is switched on. The second activation brings enable alone.
TEST(Activation, ObjectInactiveAtLoadInitsOnFirstActivationOnly) {
    Family f;
    f.child->setActive(false);
    f.tw.start();
    EXPECT_EQ(journal, (std::vector<std::string>{"P awake", "P enable"}));
    journal.clear();
    f.child->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"C awake", "C enable", "G awake", "G enable"}));
    f.child->setActive(false);
    journal.clear();
    f.child->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"C enable", "G enable"}));
    EXPECT_TRUE(f.grandchild->activeInHierarchy());
}

// B's start falls at the head of the second step, ahead of A's update, although A comes first in
// the scene. That keeps start before update for an object switched on halfway through a frame.
TEST(Activation, ActivatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    TestWorld tw;
    journal.clear();
    SceneObject& a = tw.make("A");
    SceneObject& b = tw.make("B");
    b.setActive(false);
    tw.add<Probe>(a).label = "A";
    tw.add<Probe>(b).label = "B";
    // This runs again in the second step, where B is already active, so the repeated call adds no
    // line to the journal.
    a.getComponent<Probe>()->onUpdate = [&](Probe&) { b.setActive(true); };
    tw.start();
    tw.step();
    journal.clear();
    tw.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"B start", "A update", "B update"}));
}

// Physics runs ahead of the starts within a frame, so an object that a fixed step switches on gets
// awake, enable, start and update all in one step.
TEST(Activation, ActivatedDuringPhysicsStartsInTheSameFrame) {
    struct ActivatingPhysics : engine::PhysicsSystem {
        SceneObject* toActivate = nullptr;
        void fixedStep(double, const engine::InputFrame&) override {
            if (toActivate) toActivate->setActive(true);
        }
    };
    TestWorld tw;
    journal.clear();
    SceneObject& b = tw.make("B");
    b.setActive(false);
    tw.add<Probe>(b).label = "B";
    auto physics = std::make_unique<ActivatingPhysics>();
    // The world takes ownership of the physics system below; this plain pointer is kept to reach
    // it afterwards.
    auto* p = physics.get();
    tw.world().setPhysics(std::move(physics));
    tw.start();
    // Set only after start(), so that B is still inactive when the step begins.
    p->toActivate = &b;
    tw.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"B awake", "B enable", "B start", "B update"}));
}

TEST(Transform, EulerConventionRollThenPitchThenYaw) {
    // yaw 90 about Y turns +Z forward into +X.
    const engine::Quat yaw = engine::quatFromEuler({0, 90, 0});
    const engine::Vec3 f = yaw * engine::kForward;
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    // Roll is applied first, yaw last: a rolled, pitched, yawed frame round-trips.
    const std::vector<engine::Vec3> angles = {
        {10, 20, 30}, {350, 10, 5}, {0, 359, 0}, {45, 180, 270}, {0, 0, 0}};
    // Each pitch here lies within 90 degrees of level (350 is -10). A steeper one would have a
    // second set of angles for the same turn and need not come back as written.
    for (const engine::Vec3& a : angles) {
        const engine::Vec3 back = engine::eulerFromQuat(engine::quatFromEuler(a));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            // Measures the difference the short way round the circle: 359.9999 against 0 gives
            // 539.9999, wraps to 179.9999 and ends as -0.0001, not as nearly a full turn.
            const float d = std::fabs(engine::wrapDegrees(back[i] - a[i] + 180.0f) - 180.0f);
            EXPECT_LT(d, 1e-3f) << "axis " << i << " of " << a.x << "," << a.y << "," << a.z;
        }
    }
    // In a quaternion product the rightmost factor acts first: roll 30, then pitch 10, then yaw
    // 20.
    const engine::Quat manual = engine::angleAxis(20, engine::kUp) * engine::angleAxis(10, engine::kRight) *
                                engine::angleAxis(30, engine::kForward);
    const engine::Quat built = engine::quatFromEuler({10, 20, 30});
    // A quaternion and its negative are the same rotation, so a dot product of -1 is as good a
    // match as 1.
    EXPECT_NEAR(std::fabs(glm::dot(manual, built)), 1.0f, 1e-6f);
}

TEST(Transform, WorldAndLocalThroughParentsAndTurns) {
    TestWorld tw;
    SceneObject& parent = tw.make("P");
    SceneObject& child = tw.make("C", &parent);
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    child.setLocalPosition({0, 0, 2});  // two ahead of the parent, whose forward is +X
    EXPECT_NEAR(child.position().x, 12.0f, 1e-5f);
    EXPECT_NEAR(child.position().z, 0.0f, 1e-5f);
    // The parent stands at (10, 0, 0), so this is 5 straight above it, and the parent's yaw leaves
    // a vertical offset as it is.
    child.setPosition({10, 5, 0});
    EXPECT_NEAR(child.localPosition().y, 5.0f, 1e-5f);
    EXPECT_NEAR(glm::length(child.localPosition() - engine::Vec3(0, 5, 0)), 0.0f, 1e-5f);

    SceneObject& wheel = tw.make("W");
    wheel.setEulerAngles({0, 90, 0});
    // The same 15 degrees about the world's x axis would have come out as roll, with a pitch of 0.
    wheel.rotateLocal(engine::kRight, 15.0f);  // about its own x, which points along world -Z
    EXPECT_NEAR(wheel.eulerAngles().x, 15.0f, 1e-3f);
    EXPECT_NEAR(wheel.eulerAngles().y, 90.0f, 1e-3f);

    SceneObject& cam = tw.make("Cam");
    cam.setPosition({5, 2, 0});
    // A quarter turn about Y carries +X to -Z, so (5, 2, 0) goes to (0, 2, -5) with its height
    // kept. The object itself turns as well, hence the yaw of 90 below.
    cam.rotateAround({0, 0, 0}, engine::kUp, 90.0f);
    EXPECT_NEAR(cam.position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(cam.position().z, -5.0f, 1e-4f);
    EXPECT_NEAR(cam.position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(cam.eulerAngles().y, 90.0f, 1e-3f);
}

// The first active object with a tag, in scene order, through every change that
// can move the answer: activation, a new tag, a new object.
TEST(FindWithTag, FollowsActivationRetaggingAndNewObjects) {
    testing_support::TestWorld tw;
    engine::SceneObject& a = tw.make("A");
    engine::SceneObject& b = tw.make("B");
    a.setTag("Player");
    b.setTag("Player");
    a.setActive(false);
    tw.start();
    engine::Scene& scene = tw.world().scene();
    EXPECT_EQ(scene.findWithTag("Player"), &b);
    // Both are active with the tag now, and A wins by coming earlier in the scene.
    a.setActive(true);
    EXPECT_EQ(scene.findWithTag("Player"), &a);
    a.setTag("Traffic");
    EXPECT_EQ(scene.findWithTag("Player"), &b);
    EXPECT_EQ(scene.findWithTag("Traffic"), &a);
    engine::SceneObject& c = scene.createObject("C");
    c.setTag("Player");
    // A is tagged Traffic by now, so with B off the object made after the start is the one left to
    // find.
    b.setActive(false);
    EXPECT_EQ(scene.findWithTag("Player"), &c);
    // An inactive holder of the tag counts as no holder at all: the answer is null, just as for a
    // tag nobody has.
    c.setActive(false);
    EXPECT_EQ(scene.findWithTag("Player"), nullptr);
    EXPECT_EQ(scene.findWithTag("Nobody"), nullptr);
}

namespace {
// Final, as the engine's hot lookups are, but never registered: found the slow way.
class Unregistered final : public engine::Component {};
}  // namespace

// Looking a component up by its class answers as a dynamic_cast would, whether
// the class is final and registered (found by its registered class), final and
// unregistered, or has subclasses, and whether the object has one or not.
TEST(Activation, ComponentLookupsAnswerAsACastWould) {
    TestWorld tw;
    SceneObject& root = tw.make("Root");
    SceneObject& child = tw.make("Child", &root);
    SceneObject& grandchild = tw.make("Grandchild", &child);
    tw.add<Probe>(root);
    auto& body = tw.add<engine::Rigidbody>(root);
    auto& box = tw.add<engine::BoxCollider>(child);
    auto& mover = tw.add<engine::PathMover>(grandchild);
    auto& loner = tw.add<Unregistered>(grandchild);
    tw.start();

    // The search climbs two levels, from the grandchild past a child that has no Rigidbody.
    EXPECT_EQ(grandchild.getComponentInParent<engine::Rigidbody>(), &body);
    EXPECT_EQ(child.getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(child.getComponent<engine::BoxCollider>(), &box);
    EXPECT_EQ(root.getComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(root.getComponentsInChildren<engine::BoxCollider>(), std::vector<engine::BoxCollider*>{&box});
    EXPECT_EQ(grandchild.getComponent<engine::PathMover>(), &mover);
    EXPECT_EQ(grandchild.getComponent<Unregistered>(), &loner);
    EXPECT_EQ(root.getComponent<Unregistered>(), nullptr);
    // Not final: every subclass counts, found by the cast.
    EXPECT_EQ(root.getComponents<engine::Component>().size(), 2u);
    // The upward search begins at the object itself: the root has no parent and still finds its
    // own Probe.
    EXPECT_EQ(root.getComponentInParent<Probe>(), root.getComponent<Probe>());
    // The downward search also includes the object it starts from; the two found are the
    // grandchild's own PathMover and Unregistered.
    EXPECT_EQ(grandchild.getComponentsInChildren<engine::Component>().size(), 2u);
}
