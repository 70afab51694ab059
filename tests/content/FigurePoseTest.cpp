/*
 * Loads passenger and bus prefabs into a test world and checks the poses their limbs take when
 * still, walking and seated. The walking test steps a still figure first, then shifts it before
 * each step and compares leg and arm angles through swing(). The seated test activates a bus's
 * figures one after another and measures thigh direction and hip height after a step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Gait.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderers.h"
#include "support/TestWorld.h"

namespace {

using engine::SceneObject;

// Signed angle in degrees about the limb's local x axis, exact while it turns about x alone. At 30
// degrees x is sin 15 and w is cos 15, so twice the atan2 gives 30.
float swing(const SceneObject& limb) {
    const glm::quat q = limb.localRotation();
    return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

// Each shipped passenger, walked along and stood still: its own limbs swing,
// drawn from its own file.
class ShippedPassenger : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedPassenger, WalksOnItsModelsLimbsAndStandsStill) {
    testing_support::TestWorld tw;
    std::string error;
    ASSERT_TRUE(tw.loadJson(
        std::string(R"({"objects": [{"prefab": "Passenger_)") + GetParam() + R"(", "id": "p"}]})", &error))
        << error;
    tw.start();
    SceneObject* p = tw.world().scene().find(GetParam());
    ASSERT_NE(p, nullptr);
    for (const engine::ModelRenderer* m : p->getComponentsInChildren<engine::ModelRenderer>()) {
        SCOPED_TRACE(m->object().name());
        EXPECT_NE(m->loaded(), nullptr);
        EXPECT_EQ(m->node, m->object().name() == "Figure" ? "Body" : m->object().name());
    }
    const auto gaits = p->getComponentsInChildren<engine::Gait>();
    ASSERT_EQ(gaits.size(), 1u);
    const engine::Gait* gait = gaits.front();
    SceneObject* leg = gait->leftLeg.get();
    SceneObject* arm = gait->rightArm.get();
    ASSERT_NE(leg, nullptr);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(leg->name(), "UpperLeg_L");
    EXPECT_EQ(arm->name(), "UpperArm_R");
    for (int i = 0; i < 30; ++i) {
        tw.step();
        EXPECT_EQ(swing(*leg), 0.0f);
    }
    // Both bounds start at the rest angle, so a leg swinging to one side only leaves the other at
    // 0 and fails.
    float lo = 0, hi = 0;
    for (int i = 0; i < 90; ++i) {
        // Ninety of these shifts add up to 2.4 m. Nothing but the position is changed, so the
        // swing has to follow from the movement.
        p->setPosition(p->position() + p->forward() * (1.6f / 60.0f));
        tw.step();
        lo = std::min(lo, swing(*leg));
        hi = std::max(hi, swing(*leg));
        // Arm and opposite leg keep the ratio of their swing limits, in the same direction.
        // Cross-multiplying avoids dividing by an angle that passes through 0.
        EXPECT_NEAR(swing(*arm) * gait->legSwing, swing(*leg) * gait->armSwing, 0.05f);
    }
    EXPECT_LT(lo, -20.0f);
    EXPECT_GT(hi, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Figures, ShippedPassenger,
                         ::testing::Values("Model_M_Salesman_01", "Girl_Parabole_A", "Civilian_Janitor",
                                           "Civilian_Male01"));

// A bus's seated figures sit on its seats: thighs level on the cushion, shins down.
TEST(SeatedFigures, SitOnTheSeatsTheyAreGiven) {
    testing_support::TestWorld tw;
    tw.world().setPhysics(engine::makePhysics(tw.world()));
    std::string error;
    ASSERT_TRUE(tw.loadJson(R"({"objects": [{"prefab": "Bus_1", "id": "bus"}]})", &error)) << error;
    tw.start();
    SceneObject* bus = tw.world().scene().findWithTag("Player");
    ASSERT_NE(bus, nullptr);
    int seen = 0;
    for (SceneObject* seated : bus->findChild("Seated")->children()) {
        SCOPED_TRACE(seated->name());
        seated->setActive(true);
        tw.step();
        const auto gaits = seated->getComponentsInChildren<engine::Gait>();
        ASSERT_EQ(gaits.size(), 1u);
        ASSERT_TRUE(gaits.front()->sitting);
        for (SceneObject* thigh : {gaits.front()->leftLeg.get(), gaits.front()->rightLeg.get()}) {
            ASSERT_NE(thigh, nullptr);
            // The thigh's own down axis must point along world +z: a hanging thigh gives 0, a
            // level one 1. The tolerance allows about 2.5 degrees.
            EXPECT_NEAR((thigh->rotation() * glm::vec3(0, -1, 0)).z, 1.0f, 1e-3f);
            // The hips rest on the cushion's top, a little above the bus floor.
            const float hip = bus->inverseTransformPoint(thigh->position()).y;
            EXPECT_NEAR(hip, 0.8f + 0.55f, 0.02f);
        }
        for (const engine::ModelRenderer* m : seated->getComponentsInChildren<engine::ModelRenderer>())
            EXPECT_NE(m->loaded(), nullptr) << m->object().name();
        ++seen;
    }
    // Without the count, an empty "Seated" would pass unchecked.
    EXPECT_EQ(seen, 17);
}

}  // namespace
