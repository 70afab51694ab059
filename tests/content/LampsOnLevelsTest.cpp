// The vehicles' lamps on the real levels, through the app step: the player's
// indicators and head lamps as the controls switch them, the head lamps at
// dusk, and the traffic's and the autopilot's indicators at their turns, down
// to the model pieces drawn in their lit look.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/ContentWorld.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "frontend/SceneView.h"
#include "game/App.h"
#include "game/LevelStart.h"
#include "tools/Autopilot.h"

namespace {

class Drive {
  public:
    explicit Drive(int level) {
        w.world().setPhysics(engine::makePhysics(w.world()));
        std::string error;
        EXPECT_TRUE(game::startBusLevel(w.world(), level, 0, error)) << error;
    }
    void frame() {
        if (pilot) pilot->drive(input);
        app.step(input, testing_support::TestWorld::kFrame);
        input.spendPresses();
    }
    void press(engine::Action a) {
        input.press(a);
        frame();
    }
    // The player's model renderers that draw a lamp of the given kind.
    std::vector<const engine::ModelRenderer*> drawing(engine::Lamp lamp) {
        std::vector<const engine::ModelRenderer*> out;
        const engine::SceneObject* player = w.world().scene().findWithTag("Player");
        if (!player) return out;
        for (const engine::ModelRenderer* m : player->getComponentsInChildren<engine::ModelRenderer>())
            if (m->loaded())
                for (const int n : m->nodes())
                    if (m->loaded()->nodes[static_cast<std::size_t>(n)].lamp == lamp &&
                        !m->loaded()->nodes[static_cast<std::size_t>(n)].parts.empty()) {
                        out.push_back(m);
                        break;
                    }
        return out;
    }

    content_testing::ContentWorld w;
    game::App app{w.world()};
    std::optional<tools::Autopilot> pilot;
    engine::InputFrame input;
};

// Whether the pieces of `m` drawn this frame show the lit look of `lamp`.
bool showsLit(const engine::ModelRenderer& m, engine::Lamp lamp, const engine::Assets& assets) {
    std::vector<frontend::ModelPiece> pieces;
    frontend::appendModelPieces(m, assets, pieces);
    std::vector<const engine::Material*> litLooks;
    for (const int n : m.nodes()) {
        const engine::ModelNode& node = m.loaded()->nodes[static_cast<std::size_t>(n)];
        if (node.lamp == lamp)
            for (const engine::ModelPart& p : node.parts)
                if (p.lit) litLooks.push_back(assets.material(p.lit));
    }
    EXPECT_FALSE(litLooks.empty());
    for (const frontend::ModelPiece& p : pieces)
        for (const engine::Material* lit : litLooks)
            if (p.material == lit) return true;
    return false;
}

}  // namespace

// Q sets the left indicator blinking: its lamps lit first, then on and off
// every half period of the relay, drawn lit exactly while they are; the right
// stays dark, and Q again puts it out.
TEST(LampsOnLevels, TheIndicatorBlinksAtTheRelaysRate) {
    Drive d(1);
    for (int i = 0; i < 30; ++i) d.frame();
    const auto left = d.drawing(engine::Lamp::IndicatorLeft);
    ASSERT_FALSE(left.empty()) << "the bus has no left indicator node";
    const engine::Assets& assets = d.w.world().assets();
    EXPECT_FALSE(showsLit(*left.front(), engine::Lamp::IndicatorLeft, assets));
    d.press(engine::Action::IndicatorLeft);
    ASSERT_TRUE(d.app.lamps().player().indicatorLeft);
    std::vector<int> runs{0};
    bool was = true;
    for (int f = 0; f < 60 * 3; ++f) {
        const bool lit = d.app.lamps().player().indicatorLeft;
        ASSERT_FALSE(d.app.lamps().player().indicatorRight);
        for (const engine::ModelRenderer* m : left) {
            ASSERT_EQ(m->lamps.indicatorLeft, lit) << "frame " << f;
            ASSERT_EQ(showsLit(*m, engine::Lamp::IndicatorLeft, assets), lit) << "frame " << f;
        }
        if (lit != was) runs.push_back(0);
        ++runs.back();
        was = lit;
        d.frame();
    }
    // Whole half periods between the first and the last: 0.38 s, 22 or 23 frames.
    ASSERT_GE(runs.size(), 7u);
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_GE(runs[i], 22) << "run " << i;
        EXPECT_LE(runs[i], 24) << "run " << i;
    }
    d.press(engine::Action::IndicatorLeft);
    for (int f = 0; f < 60; ++f) {
        d.frame();
        ASSERT_FALSE(d.app.lamps().player().indicatorLeft) << "frame " << f;
    }
    EXPECT_FALSE(showsLit(*left.front(), engine::Lamp::IndicatorLeft, assets));
}

// In the city's daylight the head lamps are off until L; L again puts them out.
// Under a dusk sky they come on by themselves, the traffic's too, and L puts
// the player's out.
TEST(LampsOnLevels, HeadLampsBySwitchAndAtDusk) {
    Drive d(1);
    d.frame();
    const auto heads = d.drawing(engine::Lamp::Head);
    ASSERT_FALSE(heads.empty()) << "the bus has no head lamp node";
    const engine::Assets& assets = d.w.world().assets();
    EXPECT_FALSE(d.app.lamps().automatic());
    EXPECT_FALSE(showsLit(*heads.front(), engine::Lamp::Head, assets));
    d.press(engine::Action::Lights);
    EXPECT_TRUE(d.app.lamps().player().head);
    EXPECT_TRUE(showsLit(*heads.front(), engine::Lamp::Head, assets));
    d.press(engine::Action::Lights);
    EXPECT_FALSE(d.app.lamps().player().head);

    Drive dusk(1);
    dusk.frame();
    engine::Material night;
    night.color = {0.08f, 0.09f, 0.18f, 1.0f};
    dusk.w.world().scene().skybox = &night;
    dusk.frame();
    EXPECT_TRUE(dusk.app.lamps().automatic());
    EXPECT_TRUE(dusk.app.lamps().player().head);
    const auto duskHeads = dusk.drawing(engine::Lamp::Head);
    ASSERT_FALSE(duskHeads.empty());
    EXPECT_TRUE(showsLit(*duskHeads.front(), engine::Lamp::Head, assets));
    int traffic = 0;
    for (const auto& o : dusk.w.world().scene().objects())
        if (o->tag() == "Traffic")
            for (const engine::ModelRenderer* m : o->getComponentsInChildren<engine::ModelRenderer>(true)) {
                EXPECT_TRUE(m->lamps.head) << o->name();
                ++traffic;
            }
    EXPECT_GT(traffic, 0) << "no traffic car with a model on level 1";
    dusk.press(engine::Action::Lights);
    EXPECT_FALSE(dusk.app.lamps().player().head);
}

// With the autopilot at the wheel of level 1 the bus signals the turns of its
// route, and the traffic cars signal theirs; on the straights they do not.
TEST(LampsOnLevels, TheAutopilotAndTheTrafficSignalTheirTurns) {
    Drive d(1);
    d.pilot.emplace(d.w.world());
    d.app.setRouteSignals(true);
    int playerLit = 0, playerDark = 0, trafficLit = 0, trafficDark = 0;
    for (int f = 0; f < 60 * 60; ++f) {
        d.frame();
        const engine::Lamps& p = d.app.lamps().player();
        (p.indicatorLeft || p.indicatorRight ? playerLit : playerDark) += 1;
        ASSERT_FALSE(p.indicatorLeft && p.indicatorRight) << "frame " << f;
        for (const auto& o : d.w.world().scene().objects())
            if (o->tag() == "Traffic")
                for (const engine::ModelRenderer* m :
                     o->getComponentsInChildren<engine::ModelRenderer>(true)) {
                    (m->lamps.indicatorLeft || m->lamps.indicatorRight ? trafficLit : trafficDark) += 1;
                    break;
                }
    }
    EXPECT_GT(playerLit, 30);
    EXPECT_GT(playerDark, playerLit);
    EXPECT_GT(trafficLit, 30);
    EXPECT_GT(trafficDark, trafficLit);
}
