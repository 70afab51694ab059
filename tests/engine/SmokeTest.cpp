/*
 * Builds a world with one object, steps it three frames and checks the frame count.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"

TEST(Smoke, BuildsAndSteps) {
    testing_support::TestWorld tw;
    tw.make("A");
    tw.start();
    tw.step(3);
    EXPECT_EQ(tw.world().frameCount(), 3);
}
