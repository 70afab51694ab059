// The guide arrow on the real levels: it must lead through the stations and
// gates as the levels open and close them while they are served.
#include <gtest/gtest.h>

#include "content/ContentWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Triggers.h"
#include "frontend/Hud.h"
#include "frontend/Markers.h"
#include "game/LevelStart.h"

using content_testing::ContentWorld;

namespace {

std::string targetName(ContentWorld& w) {
    const auto t = frontend::guideTarget(w.world().scene());
    return t ? t->object->name() : "none";
}

// The vehicle drives into the target's volume, as the physics pass reports it.
void driveInto(ContentWorld& w) {
    engine::SceneObject* player = w.world().scene().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    engine::BoxCollider* body = nullptr;
    for (engine::BoxCollider* c : player->getComponents<engine::BoxCollider>())
        if (!c->isTrigger) body = c;
    ASSERT_NE(body, nullptr);
    const auto t = frontend::guideTarget(w.world().scene());
    ASSERT_TRUE(t.has_value());
    engine::BoxCollider* volume = nullptr;
    for (engine::BoxCollider* c : t->object->getComponents<engine::BoxCollider>())
        if (c->isTrigger && c->enabled()) volume = c;
    ASSERT_NE(volume, nullptr);
    engine::dispatchTrigger(engine::TriggerEvent::Enter, *volume, *body);
    engine::dispatchTrigger(engine::TriggerEvent::Enter, *body, *volume);
    w.step(1);
}

}  // namespace

TEST(GuideOnRealLevels, BusLevelFifteenLeadsThroughTheStationsItOpensOnTheWay) {
    ContentWorld w;
    w.world().setPhysics(engine::makePhysics(w.world()));
    std::string error;
    ASSERT_TRUE(game::startBusLevel(w.world(), 15, 0, error)) << error;
    w.advance(2.5);
    // Its drop-offs stay shut until the first pick-up; the arrow must not lead past them.
    const char* route[] = {"Station 1 Pickup", "Station 2 Pick_2", "Station 3 Drop_2", "Station 4 FinalDrop"};
    for (const char* station : route) {
        ASSERT_EQ(targetName(w), station);
        const auto g = frontend::guideFor(w.world().scene());
        ASSERT_TRUE(g.has_value());
        EXPECT_GT(g->distance, 1.0f);
        driveInto(w);
    }
    EXPECT_EQ(targetName(w), "none");
    EXPECT_FALSE(frontend::guideFor(w.world().scene()).has_value());
}

TEST(GuideOnRealLevels, FreeDriveLevelOneLeadsGateByGateToTheFinish) {
    ContentWorld w;
    w.world().setPhysics(engine::makePhysics(w.world()));
    std::string error;
    ASSERT_TRUE(game::startFreeDriveLevel(w.world(), 1, 0, error)) << error;
    w.advance(1.0);
    int gates = 0;
    while (targetName(w).rfind("Gate ", 0) == 0) {
        ASSERT_EQ(targetName(w), "Gate " + std::to_string(gates + 1));
        driveInto(w);
        ++gates;
        ASSERT_LT(gates, 50);
    }
    EXPECT_EQ(gates, 3);
    ASSERT_EQ(targetName(w), "Finish Line");
    driveInto(w);
    EXPECT_EQ(targetName(w), "none");
}

TEST(GuideOnRealLevels, EveryBusLevelStartsAtItsFirstStationWithAColumnOverEachOpenOne) {
    // Stations open at the start: the route's, but for the two that level 15 holds back.
    const std::size_t open[] = {2, 2, 3, 4, 5, 5, 6, 5, 7, 6, 2, 2, 3, 5, 2, 4, 5, 6, 6, 6};
    for (int level = 1; level <= game::kBusLevels; ++level) {
        ContentWorld w;
        std::string error;
        ASSERT_TRUE(game::startBusLevel(w.world(), level, 0, error)) << error;
        w.step(1);
        EXPECT_EQ(targetName(w).rfind("Station 1 ", 0), 0u) << "level " << level << ": " << targetName(w);
        std::vector<frontend::StationMarker> markers;
        frontend::gatherStationMarkers(w.world().scene(), glm::vec3(0), 0.0, nullptr, markers);
        ASSERT_EQ(markers.size(), open[level - 1]) << "level " << level;
        // Each route picks up first and ends at a drop-off (level 15's are still shut).
        EXPECT_EQ(glm::vec3(markers.front().color), glm::vec3(0.2f, 0.55f, 0.85f)) << "level " << level;
        const glm::vec3 last = level == 15 ? glm::vec3(0.2f, 0.55f, 0.85f) : glm::vec3(0.9f, 0.45f, 0.15f);
        EXPECT_EQ(glm::vec3(markers.back().color), last) << "level " << level;
    }
}
