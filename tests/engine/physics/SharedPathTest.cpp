// Movers sharing one path start where their start distance puts them.
#include <gtest/gtest.h>

#include "engine/physics/PathMover.h"
#include "support/TestWorld.h"

using engine::Vec3;

namespace {

struct Case {
    const char* what;
    engine::LoopMode loop;
    float distance;
    Vec3 where;
    bool moving;
};

// Distances are measured along the edges. 13 is the first edge of 10 plus 3 up the second, giving
// (10, 0, 3). 55 passes the open length of 30, so the mover rests at the last point and reports
// that it is not moving. Looped, 35 is 5 into the closing edge, and 84 is two rounds of 40 plus 4.
TEST(SharedPath, StartDistancePlacesTheMoverAlongThePath) {
    // A 10 x 10 square: 30 units open, 40 looped.
    const Case cases[] = {
        {"on the first leg", engine::LoopMode::Once, 4.0f, {4, 0, 0}, true},
        {"past a corner", engine::LoopMode::Once, 13.0f, {10, 0, 3}, true},
        {"beyond an open path's end", engine::LoopMode::Once, 55.0f, {0, 0, 10}, false},
        {"on the closing leg of a loop", engine::LoopMode::Loop, 35.0f, {0, 0, 5}, true},
        {"round a loop more than once", engine::LoopMode::Loop, 84.0f, {4, 0, 0}, true},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld tw;
        auto& pathObject = tw.make("Path");
        auto& path = tw.add<engine::Path>(pathObject);
        path.points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
        auto& car = tw.make("Car");
        auto& mover = tw.add<engine::PathMover>(car);
        mover.loopMode = c.loop;
        mover.startDistance = c.distance;
        tw.start();
        // The path is assigned only after the world has started, so the position checked below
        // comes from startMoving.
        mover.path = &path;
        mover.startMoving();
        const Vec3 at = car.position();
        EXPECT_NEAR(at.x, c.where.x, 1e-4) << c.what;
        EXPECT_NEAR(at.z, c.where.z, 1e-4) << c.what;
        EXPECT_EQ(mover.moving(), c.moving) << c.what;
        if (c.moving) {
            // It goes on from there, not from the first point.
            mover.speed = 1.0f;
            // Half a second at speed 1 is about 0.5 units. No moving case starts that close to a
            // corner, so the straight distance equals the distance travelled.
            tw.advance(0.5);
            EXPECT_LT(glm::length(car.position() - c.where), 0.6f) << c.what;
            EXPECT_GT(glm::length(car.position() - c.where), 0.3f) << c.what;
        }
    }
}

}  // namespace
