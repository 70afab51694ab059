/*
 * Checks that world poses stay right when anything in the parent chain changes, and that a scene
 * lists components only for the frame calls they need. The pose tests read a pose, change an
 * object, and read again, each time comparing with a pose folded afresh from the local values, so
 * a stale stored pose would show. The frame tests add behaviours that differ in what they override
 * and in whether they are registered, then look them up in the scene's lists and count their calls
 * over a few steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/scene/Describe.h"
#include "support/TestWorld.h"

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// The world pose from the local values alone, root first.
SceneObject::Pose foldedPose(const SceneObject& o) {
    // A root's local values are its world pose, which ends the recursion. Below it, the parent's
    // scale is applied to the child's offset before the parent's rotation: under a scale of 2, a
    // local position of (1, 0, 1) becomes an offset of (2, 0, 2), which is then turned and added
    // to the parent's position.
    if (!o.parent()) return {o.localPosition(), o.localRotation(), o.localScale()};
    const SceneObject::Pose p = foldedPose(*o.parent());
    return {p.position + p.rotation * (p.scale * o.localPosition()), p.rotation * o.localRotation(),
            p.scale * o.localScale()};
}

// The text in after names the change that was just made, so a failure inside the table loop can be
// traced to its row.
void expectPose(const SceneObject& o, const char* after) {
    const SceneObject::Pose want = foldedPose(o);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(o.position()[i], want.position[i], 1e-4f) << after << ", position " << i;
        EXPECT_NEAR(o.lossyScale()[i], want.scale[i], 1e-5f) << after << ", scale " << i;
    }
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1; only
    // its size matters.
    EXPECT_NEAR(std::fabs(glm::dot(o.rotation(), want.rotation)), 1.0f, 1e-5f) << after << ", rotation";
}

// Members are initialised in the order they are declared, so the world must come first and each
// parent before its child. The references point to objects made by tw, so they must not be used
// once the tree is gone.
struct Tree {
    TestWorld tw;
    SceneObject& top = tw.make("Top");
    SceneObject& middle = tw.make("Middle", &top);
    SceneObject& leaf = tw.make("Leaf", &middle);
    SceneObject& elsewhere = tw.make("Elsewhere");
    Tree() {
        top.setLocalPosition({3, 0, -2});
        top.setLocalEulerAngles({0, 30, 0});
        middle.setLocalPosition({0, 1, 4});
        middle.setLocalScale({2, 2, 2});
        leaf.setLocalPosition({1, 0, 1});
        leaf.setLocalEulerAngles({10, 0, 5});
        elsewhere.setLocalPosition({-7, 2, 9});
        elsewhere.setLocalEulerAngles({0, 200, 0});
    }
};

TEST(WorldPose, FollowsEveryChangeAboveAfterItWasRead) {
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
    };
    const Case cases[] = {
        {"top moved",
         [](Tree& t) {
             t.top.setLocalPosition({-5, 3, 8});
         }},
        {"top turned",
         [](Tree& t) {
             t.top.setLocalRotation(engine::quatFromEuler({0, 120, 0}));
         }},
        {"top turned by angles",
         [](Tree& t) {
             t.top.setLocalEulerAngles({20, 45, 0});
         }},
        {"middle scaled",
         [](Tree& t) {
             // An uneven scale above a turned leaf would produce shear in a full matrix. The fold
             // multiplies scales axis by axis and has no shear, and the object's own pose has to
             // agree with that.
             t.middle.setLocalScale({1, 3, 0.5f});
         }},
        {"middle placed in the world",
         [](Tree& t) {
             t.middle.setPosition({11, -1, 4});
         }},
        {"middle turned in the world",
         [](Tree& t) {
             t.middle.setRotation(engine::quatFromEuler({0, 0, 90}));
         }},
        {"middle turned about its own axis", [](Tree& t) { t.middle.rotateLocal(engine::kUp, 75.0f); }},
        {"middle swung about a point",
         [](Tree& t) {
             t.middle.rotateAround({0, 0, 0}, engine::kUp, 60.0f);
         }},
        {"middle moved under another parent", [](Tree& t) { t.middle.setParent(&t.elsewhere); }},
        {"middle made a root", [](Tree& t) { t.middle.setParent(nullptr); }},
        {"leaf translated",
         [](Tree& t) {
             t.leaf.translate({0, 4, 0});
         }},
    };
    for (const Case& c : cases) {
        // A new tree for each case keeps the changes from adding up.
        Tree t;
        // This read has to come before the change: it gives the objects the chance to store a
        // world pose, which the change must then make invalid.
        expectPose(t.leaf, "before any change");
        c.apply(t);
        // The expected pose is folded from the local values after the change, so this shows that
        // local and world values agree, not that a world setter reached the numbers it was given.
        expectPose(t.leaf, c.change);
        expectPose(t.middle, c.change);
        // The parent changed after the leaf was read again: still followed.
        t.top.setLocalPosition(t.top.localPosition() + Vec3(1, 1, 1));
        expectPose(t.leaf, "then top nudged");
    }
}

TEST(WorldPose, ReparentingKeepsTheWorldPoseAndFollowsTheNewParent) {
    Tree t;
    const Vec3 before = t.leaf.position();
    t.leaf.setParent(&t.elsewhere);
    // Changing the parent rewrites the local values so that the world position stays put. The fold
    // alone could not show this, since it would accept a leaf that jumped.
    EXPECT_NEAR(glm::length(t.leaf.position() - before), 0.0f, 1e-4f);
    t.elsewhere.setLocalPosition({0, 0, 0});
    expectPose(t.leaf, "new parent moved");
    t.top.setLocalPosition({100, 0, 0});  // the old parent chain no longer carries it
    expectPose(t.leaf, "old parent moved");
}

TEST(WorldPose, RepeatedTurnsOfDifferentObjectsEachKeepTheirOwnStep) {
    TestWorld tw;
    SceneObject& wheel = tw.make("Wheel");
    SceneObject& fan = tw.make("Fan");
    SceneObject& sign = tw.make("Sign");
    // The component w comes first, so all three start as no rotation.
    Quat wheelWant{1, 0, 0, 0}, fanWant{1, 0, 0, 0}, signWant{1, 0, 0, 0};
    // The turns are interleaved so that a step remembered from the previous call, and matched by
    // axis alone or by angle alone, would be given to the wrong object.
    for (int i = 0; i < 12; ++i) {
        wheel.rotateLocal(engine::kRight, 15.0f);
        // The new step is multiplied on the right because it turns about the object's own axis.
        // Normalising each time keeps rounding errors from growing over the twelve turns.
        wheelWant = glm::normalize(wheelWant * engine::angleAxis(15.0f, engine::kRight));
        fan.rotateLocal(engine::kRight, 40.0f);  // same axis, another step
        fanWant = glm::normalize(fanWant * engine::angleAxis(40.0f, engine::kRight));
        sign.rotateLocal({0, 2, 0}, 15.0f);  // same step, another (unnormalised) axis
        // The expected turn uses the unit axis, so the length of 2 passed above must not change
        // the angle.
        signWant = glm::normalize(signWant * engine::angleAxis(15.0f, engine::kUp));
    }
    EXPECT_NEAR(std::fabs(glm::dot(wheel.localRotation(), wheelWant)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(fan.localRotation(), fanWant)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(sign.localRotation(), signWant)), 1.0f, 1e-5f);
    EXPECT_NEAR(wheel.forward().z, -1.0f, 1e-4f);  // twelve turns of 15 degrees face it backwards
}

// ---------------------------------------------------------------- which components the frame visits

struct Quiet : engine::Behaviour {
    static void describe(engine::ClassBuilder<Quiet>&) {}
};
// Registration lets the scene know that this class overrides neither call, so it is expected in
// neither list.
REGISTER_CLASS(Quiet)

struct Ticking : engine::Behaviour {
    int updates = 0;
    void update() override { ++updates; }
    static void describe(engine::ClassBuilder<Ticking>&) {}
};
REGISTER_CLASS(Ticking)

struct Following : engine::Behaviour {
    int lateUpdates = 0;
    void lateUpdate() override { ++lateUpdates; }
    static void describe(engine::ClassBuilder<Following>&) {}
};
REGISTER_CLASS(Following)

// Not registered: the frame cannot know what it overrides, so it visits it.
struct Unlisted : engine::Behaviour {};

// Compares addresses, so it finds this very component and not another of the same class.
bool listed(const std::vector<engine::Component*>& list, const engine::Component& c) {
    return std::find(list.begin(), list.end(), &c) != list.end();
}

TEST(FrameLists, OnlyClassesWithTheirOwnCallsAreVisitedForThem) {
    TestWorld tw;
    SceneObject& o = tw.make("O");
    const Quiet& quiet = tw.add<Quiet>(o);
    const Ticking& ticking = tw.add<Ticking>(o);
    const Following& following = tw.add<Following>(o);
    const Unlisted& unlisted = tw.add<Unlisted>(o);
    // Both lists are taken before the world starts, so being listed must follow from adding the
    // component alone.
    const auto& updaters = tw.scene().updaters(static_cast<int>(engine::UpdatePhase::Behaviour));
    const auto& late = tw.scene().lateUpdaters();
    struct Row {
        const char* name;
        const engine::Component& c;
        bool updated, lateUpdated;
    };
    const Row rows[] = {{"Quiet", quiet, false, false},
                        {"Ticking", ticking, true, false},
                        {"Following", following, false, true},
                        {"Unlisted", unlisted, true, true}};
    for (const Row& r : rows) {
        EXPECT_EQ(listed(updaters, r.c), r.updated) << r.name;
        EXPECT_EQ(listed(late, r.c), r.lateUpdated) << r.name;
    }
    tw.start();
    tw.step(3);
    // One call for each of the three steps; starting the world must not add another.
    EXPECT_EQ(ticking.updates, 3);
    EXPECT_EQ(following.lateUpdates, 3);
}

}  // namespace
