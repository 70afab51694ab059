#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/Gait.h"
#include "support/TestWorld.h"

namespace {

using engine::SceneObject;

// How far a limb is turned from its rest, in degrees, and which way about x
// (positive: swung back).
float swing(const SceneObject& limb) {
    const glm::quat q = limb.localRotation();
    return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

// A figure of a body and eight limbs on a gait, standing at the origin.
class GaitFigure : public ::testing::Test {
  protected:
    void SetUp() override {
        figure = &tw.make("Figure");
        gait = &tw.add<engine::Gait>(*figure);
        for (engine::Ref<SceneObject>* upper :
             {&gait->leftArm, &gait->rightArm, &gait->leftLeg, &gait->rightLeg}) {
            SceneObject& u = tw.make("Upper", figure);
            SceneObject& l = tw.make("Lower", &u);
            *upper = engine::Ref<SceneObject>(&u);
            limbs.push_back(&u);
            limbs.push_back(&l);
        }
        gait->leftForearm = engine::Ref<SceneObject>(limbs[1]);
        gait->rightForearm = engine::Ref<SceneObject>(limbs[3]);
        gait->leftShin = engine::Ref<SceneObject>(limbs[5]);
        gait->rightShin = engine::Ref<SceneObject>(limbs[7]);
    }
    // Steps `frames` frames moving the figure `speed` m/s along z; records every limb's swing.
    std::vector<std::vector<float>> walk(int frames, float speed) {
        std::vector<std::vector<float>> out;
        for (int i = 0; i < frames; ++i) {
            figure->setPosition(figure->position() +
                                glm::vec3(0, 0, speed * float(testing_support::TestWorld::kFrame)));
            tw.step();
            std::vector<float> now;
            for (const SceneObject* l : limbs) now.push_back(swing(*l));
            out.push_back(now);
        }
        return out;
    }
    static float spread(const std::vector<std::vector<float>>& frames, std::size_t limb) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& f : frames) {
            lo = std::min(lo, f[limb]);
            hi = std::max(hi, f[limb]);
        }
        return hi - lo;
    }
    testing_support::TestWorld tw;
    SceneObject* figure = nullptr;
    engine::Gait* gait = nullptr;
    // Left arm, forearm, right arm, forearm, left leg, shin, right leg, shin.
    std::vector<SceneObject*> limbs;
};

TEST_F(GaitFigure, WalkingSwingsLegsAgainstEachOtherAndArmsAgainstTheLegs) {
    tw.start();
    walk(30, 1.6f);                      // into its stride
    const auto frames = walk(90, 1.6f);  // more than a whole step cycle
    for (std::size_t limb : {0u, 2u, 4u, 5u, 6u, 7u}) EXPECT_GT(spread(frames, limb), 30.0f) << limb;
    EXPECT_GT(gait->walking(), 0.99f);
    for (const auto& f : frames) {
        EXPECT_NEAR(f[4], -f[6], 0.01f);  // one leg forward as the other goes back
        EXPECT_NEAR(f[0], -f[4] * gait->armSwing / gait->legSwing, 0.01f);  // the left arm with the right leg
        EXPECT_GE(f[5], 0.0f);  // knees bend only the way knees do
        EXPECT_GE(f[7], 0.0f);
    }
    // The cycle follows the ground covered: twice as fast, twice the step rate.
    const float before = gait->phase();
    walk(10, 1.6f);
    const float slow = std::fmod(gait->phase() - before + 6.2831853f, 6.2831853f);
    const float mid = gait->phase();
    walk(10, 3.2f);
    const float fast = std::fmod(gait->phase() - mid + 6.2831853f, 6.2831853f);
    EXPECT_NEAR(fast, 2.0f * slow, 0.01f);
}

TEST_F(GaitFigure, StandingStaysAtRestAndAStopSettlesBackToIt) {
    tw.start();
    // Standing, or shuffled into place slower than a walk: the limbs never leave their rest.
    for (float speed : {0.0f, 0.1f}) {
        SCOPED_TRACE(speed);
        for (const auto& f : walk(60, speed))
            for (float a : f) EXPECT_EQ(a, 0.0f);
    }
    walk(60, 1.6f);
    bool off = false;
    for (const SceneObject* l : limbs) off |= swing(*l) != 0.0f;
    EXPECT_TRUE(off);
    // Stopped: within a few frames back at rest, and held there.
    walk(20, 0.0f);
    const auto still = walk(60, 0.0f);
    for (const auto& f : still)
        for (float a : f) EXPECT_NEAR(a, 0.0f, 1e-4f);
    EXPECT_EQ(gait->walking(), 0.0f);
}

TEST_F(GaitFigure, APlacementIsNotAStride) {
    tw.start();
    walk(5, 0.0f);
    figure->setPosition({40, 0, 10});
    const auto after = walk(3, 0.0f);
    for (const auto& f : after)
        for (float a : f) EXPECT_EQ(a, 0.0f);
}

TEST_F(GaitFigure, SittingHoldsThighsLevelAndShinsDownWhateverItDoes) {
    gait->sitting = true;
    tw.start();
    for (float speed : {0.0f, 1.6f}) {
        SCOPED_TRACE(speed);
        walk(30, speed);
        for (std::size_t leg : {4u, 6u}) {
            // The thigh points forward, the shin hangs straight down from the knee.
            const glm::vec3 thigh = limbs[leg]->rotation() * glm::vec3(0, -1, 0);
            const glm::vec3 shin = limbs[leg + 1]->rotation() * glm::vec3(0, -1, 0);
            EXPECT_NEAR(thigh.z, 1.0f, 1e-3f);
            EXPECT_NEAR(shin.y, -1.0f, 1e-3f);
        }
        // Hands forward onto the lap, both alike.
        EXPECT_LT(swing(*limbs[0]), -10.0f);
        EXPECT_EQ(swing(*limbs[0]), swing(*limbs[2]));
        EXPECT_LT(swing(*limbs[1]), -30.0f);
    }
}

}  // namespace
