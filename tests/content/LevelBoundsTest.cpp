// Every level is closed and what looks solid is solid, felt through the real
// physics world: probes along the edges of the ground find a barrier wherever
// the ground ends, the route runs on ground, and each piece of scenery that
// stands up from the ground (buildings, shelters, hills, posts, parked cars)
// stops a probe aimed into it from above and from every side.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "ContentWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PathMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Registry.h"
#include "menus/LevelSelection.h"

using content_testing::ContentWorld;
using engine::SceneObject;
using engine::Vec3;

namespace {

struct Box3 {
    Vec3 lo{1e9f}, hi{-1e9f};
    void add(const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Vec3 centre() const { return (lo + hi) * 0.5f; }
};

Box3 worldBounds(const SceneObject& o, const Vec3& centre, const Vec3& size) {
    Box3 b;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        b.add(o.transformPoint(centre + corner * size));
    }
    return b;
}

bool moves(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->getComponent<engine::Rigidbody>()) return true;
    return false;
}

// Seen as soft, flat or there to be driven through, not as solid.
const std::set<std::string> kNotSolid = {"Leaves", "Rain", "Coin"};
// Standing less than this above the ground, a thing is driven over (roads, zones, decals).
constexpr float kFlat = 0.25f;
constexpr float kProbe = 0.1f;

struct LevelCase {
    const char* scene;
    int level;
};

std::string name(const LevelCase& c) {
    return std::string(c.scene[0] == 'G' ? "Bus" : "FreeDrive") + std::to_string(c.level);
}
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << name(c);
}

std::vector<LevelCase> everyLevel() {
    std::vector<LevelCase> out;
    for (int n = 1; n <= 20; ++n) out.push_back({"GamePlay_kestrow", n});
    for (int n = 1; n <= 12; ++n) out.push_back({"First", n});
    return out;
}

class LevelBounds : public ::testing::TestWithParam<LevelCase> {
  protected:
    void SetUp() override {
        const LevelCase c = GetParam();
        ASSERT_TRUE(w.buildListRead);
        w.world().setPhysics(engine::makePhysics(w.world()));
        engine::Registry::instance().findStatic("MenuManager.levelNumber")->set(c.level);
        engine::Registry::instance().findStatic("MenuManager.carSelected")->set(0);
        game::LevelSelection::levelnumber = c.level;
        ASSERT_TRUE(w.world().loadNow(c.scene)) << ::testing::PrintToString(w.problems());
        w.step(1);
        ASSERT_TRUE(w.activeAt("Levels/Level " + std::to_string(c.level)));
    }

    const engine::PhysicsSystem& physics() { return *w.world().physics(); }
    bool blocked(const Vec3& from, const Vec3& to) { return physics().castSphere(from, to, kProbe) < 1.0f; }
    // A ball dropped from above lands on something at about ground height.
    bool groundAt(float x, float z) {
        const float f = physics().castSphere(Vec3(x, 3.0f, z), Vec3(x, -3.0f, z), kProbe);
        return f < 1.0f;
    }

    // The ground the vehicles drive on: large fixed boxes whose tops are at 0.
    std::vector<Box3> groundSlabs() {
        std::vector<Box3> out;
        for (const auto& o : w.world().scene().objects()) {
            if (!o->activeInHierarchy() || moves(*o)) continue;
            for (const engine::BoxCollider* c : o->getComponents<engine::BoxCollider>()) {
                if (c->isTrigger || !c->isActiveAndEnabled()) continue;
                const Box3 b = worldBounds(*o, c->center, c->size);
                if (std::abs(b.hi.y) < 0.05f && (b.hi.x - b.lo.x) * (b.hi.z - b.lo.z) > 10000.0f)
                    out.push_back(b);
            }
        }
        return out;
    }

    ContentWorld w;
};

TEST_P(LevelBounds, EveryEdgeOfTheGroundHasABarrierWhereNoGroundGoesOn) {
    std::ostringstream faults;
    const std::vector<Box3> slabs = groundSlabs();
    ASSERT_FALSE(slabs.empty());
    int probes = 0;
    for (const Box3& s : slabs) {
        struct Edge {
            Vec3 a, b, out;
        };
        const Edge edges[] = {{{s.lo.x, 0, s.lo.z}, {s.hi.x, 0, s.lo.z}, {0, 0, -1}},
                              {{s.lo.x, 0, s.hi.z}, {s.hi.x, 0, s.hi.z}, {0, 0, 1}},
                              {{s.lo.x, 0, s.lo.z}, {s.lo.x, 0, s.hi.z}, {-1, 0, 0}},
                              {{s.hi.x, 0, s.lo.z}, {s.hi.x, 0, s.hi.z}, {1, 0, 0}}};
        for (const Edge& e : edges) {
            const float length = glm::length(e.b - e.a);
            for (float d = 1.0f; d < length - 1.0f; d += 2.0f) {
                const Vec3 p = e.a + (e.b - e.a) * (d / length);
                const Vec3 beyond = p + e.out * 1.5f;
                if (groundAt(beyond.x, beyond.z)) continue;  // another ground goes on from here
                for (const float y : {0.4f, 1.0f}) {
                    ++probes;
                    const Vec3 up(0.0f, y, 0.0f);
                    if (!blocked(p - e.out * 2.5f + up, beyond + up))
                        faults << "the ground ends at (" << p.x << ", " << p.z << ") with no barrier " << y
                               << " m up\n";
                }
            }
        }
    }
    EXPECT_GT(probes, 100);
    const std::string s = faults.str();
    EXPECT_EQ(s, "") << std::count(s.begin(), s.end(), '\n') << " open spots";
}

TEST_P(LevelBounds, TheRouteRunsOnGroundInsideTheBarriers) {
    const std::string root = "Levels/Level " + std::to_string(GetParam().level);
    const auto* path = w.at(root + "/Route").getComponent<engine::Path>();
    ASSERT_NE(path, nullptr);
    const std::vector<Vec3> line = path->waypoints();
    ASSERT_GE(line.size(), 2u);
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        for (float t = 0.0f; t < 1.0f; t += 0.05f) {
            const Vec3 p = glm::mix(line[i], line[i + 1], t);
            EXPECT_TRUE(groundAt(p.x, p.z)) << "no ground under the route at (" << p.x << ", " << p.z << ")";
        }
}

TEST_P(LevelBounds, WhatStandsUpFromTheGroundIsSolid) {
    std::ostringstream faults;
    int looked = 0;
    for (const auto& o : w.world().scene().objects()) {
        if (!o->activeInHierarchy() || moves(*o)) continue;
        // A model is judged by its box, the space it stands for, and by the material
        // the scene draws it in.
        const auto probe = [&](const Vec3& centre, const Vec3& size, const std::string& material) {
            if (kNotSolid.count(material)) return;
            const Box3 b = worldBounds(*o, centre, size);
            if (b.hi.y < kFlat) return;
            ++looked;
            // Into the middle of what shows above the ground, from above and from four sides.
            const float low = std::max(b.lo.y, 0.0f);
            const Vec3 aim(b.centre().x, (low + b.hi.y) * 0.5f, b.centre().z);
            const Vec3 reach = (b.hi - b.lo) * 0.5f + Vec3(1.0f);
            const Vec3 from[] = {aim + Vec3(0, b.hi.y - aim.y + 1.0f, 0), aim + Vec3(reach.x, 0, 0),
                                 aim - Vec3(reach.x, 0, 0), aim + Vec3(0, 0, reach.z),
                                 aim - Vec3(0, 0, reach.z)};
            for (const Vec3& f : from)
                if (!blocked(f, aim)) {
                    faults << o->path() << " (" << material << ") lets a probe through\n";
                    break;
                }
        };
        for (const engine::MeshRenderer* m : o->getComponents<engine::MeshRenderer>())
            if (m->isActiveAndEnabled() && m->material.get())
                // A plane has no height, whatever its size says.
                probe(m->center, m->shape == engine::Shape::Plane ? m->size * Vec3(1, 0, 1) : m->size,
                      m->material->name);
        for (const engine::ModelRenderer* m : o->getComponents<engine::ModelRenderer>())
            if (m->isActiveAndEnabled())
                probe(m->center, m->size, m->material.get() ? m->material->name : m->model + "#" + m->node);
    }
    EXPECT_GT(looked, 0);
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelBounds, ::testing::ValuesIn(everyLevel()),
                         [](const auto& info) { return name(info.param); });

}  // namespace
