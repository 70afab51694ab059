// Where the vehicle is on the route's line, on the real levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentWorld.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Guidance.h"
#include "game/LevelStart.h"
#include "game/Route.h"

// On every level the vehicle starts on its route's line and the first stop
// lies on the line ahead: the map, the painted line and the hints all have
// something to show from the first frame of driving.
TEST(GuidanceOnRealLevels, TheVehicleStartsOnTheLineWithTheFirstStopAhead) {
    struct Case {
        bool bus;
        int level;
    };
    std::vector<Case> cases;
    for (int level = 1; level <= 20; ++level) cases.push_back({true, level});
    for (int level = 1; level <= 12; ++level) cases.push_back({false, level});
    for (const Case& c : cases) {
        const std::string name = (c.bus ? "bus level " : "free-drive level ") + std::to_string(c.level);
        content_testing::ContentWorld w;
        w.world().setPhysics(engine::makePhysics(w.world()));
        std::string error;
        const bool started = c.bus ? game::startBusLevel(w.world(), c.level, 0, error)
                                   : game::startFreeDriveLevel(w.world(), c.level, 0, error);
        ASSERT_TRUE(started) << name << ": " << error;
        w.advance(2.5);
        const game::Route route = game::routeOf(w.world().scene());
        const engine::SceneObject* player = w.world().scene().findWithTag("Player");
        ASSERT_NE(player, nullptr) << name;
        ASSERT_GE(route.line.size(), 2u) << name;
        ASSERT_NE(route.next(), nullptr) << name;
        game::GuidanceTracker tracker;
        const game::Guidance& g = tracker.update(route, player->position());
        EXPECT_TRUE(g.onLine) << name;
        ASSERT_TRUE(g.stopAlong) << name;
        EXPECT_GT(*g.stopAlong, g.along) << name;
        EXPECT_LT(*g.stopAlong - g.along, game::lineLength(route.line)) << name;
    }
}
