// What the station cameras show: at every station of every level, with every
// bus standing where the station's zone stops it, both camera anchors see the
// front door, the waiting passengers and each walking path's points, with
// nothing fixed in between and the bus never standing in the way of what is
// outside it.
#include <gtest/gtest.h>

#include <sstream>

#include "ContentWorld.h"
#include "SightLines.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Registry.h"

#include <nlohmann/json.hpp>

using content_testing::ContentWorld;
using content_testing::setStatic;
using engine::SceneObject;
using engine::Vec3;

namespace {


SceneObject& child(SceneObject& o, const std::string& name) {
    for (SceneObject* c : o.children())
        if (c->name() == name) return *c;
    throw std::runtime_error("no " + name + " under " + o.path());
}

const engine::BoxCollider& bodyBox(const SceneObject& o) {
    for (const engine::BoxCollider* c : o.getComponents<engine::BoxCollider>())
        if (!c->isTrigger) return *c;
    throw std::runtime_error(o.path() + " has no body box");
}

// Where a bus stands once a zone has stopped it: held the moment its front
// crosses the zone's near edge, give or take the way it came in.
// A driver pulls in anywhere across the street and not quite straight.
struct Stand {
    float into;      // metres of the bus's front past the zone's near edge
    float sideways;  // metres right of the zone's centre line
    float turned;    // degrees to the right of the zone's heading
};
constexpr Stand kStands[] = {{0.3f, 0.0f, 0.0f},  {3.0f, 0.0f, 0.0f},  {0.3f, 2.0f, 0.0f},
                             {0.3f, -3.0f, 0.0f}, {3.0f, 2.0f, -8.0f}, {0.3f, -3.0f, 8.0f},
                             {3.0f, -1.5f, 0.0f}};

constexpr int kBuses = 6;

class StationCameras : public ::testing::TestWithParam<int> {};

TEST_P(StationCameras, SeeTheDoorAndEveryPassengerFromEveryStop) {
    const int level = GetParam();
    std::ostringstream faults;
    int looks = 0;
    for (int bus = 0; bus < kBuses; ++bus) {
        ContentWorld w;
        ASSERT_TRUE(w.buildListRead);
        w.world().setPhysics(engine::makePhysics(w.world()));
        setStatic("MenuManager.levelNumber", level);
        setStatic("MenuManager.carSelected", bus);
        ASSERT_TRUE(w.world().loadNow("GamePlay_kestrow")) << ::testing::PrintToString(w.problems());
        w.step(1);
        SceneObject& player = *w.world().scene().findWithTag("Player");
        const engine::BoxCollider& box = bodyBox(player);
        const float half = box.size.z * 0.5f + box.center.z;
        SceneObject& root = w.at("Levels/Level " + std::to_string(level));
        const float fov = w.at("Station Camera").getComponent<engine::Camera>()->fieldOfView;
        SceneObject& door = child(child(player, "Bodywork"), "Front Door");
        std::vector<SceneObject*> anchors = {&child(player, "CamPos_1"), &child(player, "CamPos_2")};
        for (SceneObject* zone : child(root, "Stations").children()) {
            const Vec3 edge = zone->transformPoint(Vec3(0.0f, 0.0f, -6.0f));
            for (const Stand& s : kStands) {
                player.setRotation(zone->rotation() * engine::angleAxis(s.turned, engine::kUp));
                player.setPosition(Vec3(edge.x, 0.0f, edge.z) + zone->forward() * (s.into - half) +
                                   zone->right() * s.sideways);
                // The walkers: those waiting by this stop, and every path into the bus.
                std::vector<std::pair<std::string, Vec3>> targets;
                targets.emplace_back("the front door", door.position() + player.right() * 0.1f);
                for (SceneObject* p : child(root, "Passengers").children())
                    if (glm::distance(p->position(), door.position()) < 12.0f)
                        targets.emplace_back(p->name(), p->position() + Vec3(0.0f, 1.0f, 0.0f));
                for (SceneObject* path : child(player, "PathManagerPassengers").children())
                    for (SceneObject* point : path->children())
                        targets.emplace_back(path->name() + "/" + point->name(),
                                             point->position() + Vec3(0.0f, 0.9f, 0.0f));
                for (SceneObject* anchor : anchors) {
                    const Vec3 eye = anchor->position();
                    // A camera inside a wall or roof sees nothing; a ray starting in a solid misses it,
                    // so the way out to the camera from the bus must be clear, with room for the near plane.
                    const Vec3 focus = player.transformPoint(box.center);
                    if (w.world().physics()->castSphere(focus, eye, 0.3f) < 1.0f)
                        faults << "bus " << bus + 1 << ", " << zone->name() << ", front " << s.into
                               << " m in, " << s.sideways << " m aside, turned " << s.turned << ": "
                               << anchor->name() << " is in or behind something solid\n";
                    if (content_testing::insideBox(box, eye, 1.0f))
                        faults << "bus " << bus + 1 << ", " << zone->name() << ": " << anchor->name()
                               << " sits within 1 m of the bus\n";
                    for (const auto& [what, at] : targets) {
                        // Inside the bus the bodywork hides the walkers; only the fixed world must not.
                        const bool outside = !content_testing::insideBox(box, at);
                        const std::string why = outside
                                                    ? content_testing::whyUnseen(
                                                          w.world(), eye, anchor->rotation(), fov, at, &box)
                                                    : std::string();
                        const float clear =
                            w.world().physics()->castSphere(eye, at, content_testing::kSightRadius);
                        ++looks;
                        if (!why.empty() || clear < 1.0f)
                            faults << "bus " << bus + 1 << ", " << zone->name() << ", front " << s.into
                                   << " m in, " << s.sideways << " m aside, turned " << s.turned << ": "
                                   << anchor->name() << " does not see " << what << ": "
                                   << (why.empty() ? "something solid is in the way" : why) << "\n";
                    }
                }
            }
        }
        EXPECT_EQ(w.problems(), std::vector<std::string>{});
    }
    EXPECT_GT(looks, 0);
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(BusLevels, StationCameras, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
