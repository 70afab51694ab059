// The off-road set, the free-drive course, the showroom and the city's
// buildings, shelters and street furniture are drawn by models
// on the objects that carry their colliders: each must load, and what it draws
// must cover the box it stands for, so nothing is felt where nothing is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "content/ContentWorld.h"
#include "engine/render/Renderers.h"
#include "frontend/SceneView.h"

namespace {

using engine::Vec3;

struct Box {
    Vec3 lo{1e9f}, hi{-1e9f};
    void add(const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

Box transformed(const glm::mat4& m, const Vec3& lo, const Vec3& hi) {
    Box b;
    for (int i = 0; i < 8; ++i) {
        const Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        b.add(Vec3(m * glm::vec4(c, 1.0f)));
    }
    return b;
}

bool setPiece(const std::string& file) {
    for (const char* f : {"models/offroad.glb", "models/freedrive.glb", "models/showroom.glb",
                          "models/buildings.glb", "models/stop.glb", "models/furniture.glb"})
        if (file == f) return true;
    return false;
}

struct SceneCase {
    int index;
    const char* within;  // the part of the scene holding the set pieces; empty for all
    int atLeast;         // how many set-piece renderers it has, at least
};

class SetPieces : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SetPieces, EachDrawsItsModelOverTheBoxItStandsFor) {
    content_testing::ContentWorld w;
    ASSERT_TRUE(w.world().loadIndexNow(GetParam().index));
    w.step(1);
    engine::SceneObject* root = *GetParam().within ? &w.at(GetParam().within) : nullptr;
    // What waits switched off (the other levels, the off-road grid) wakes its renderers too.
    for (const auto& o : w.world().scene().objects())
        if (!o->activeSelf()) o->setActive(true);
    w.step(1);
    std::vector<const engine::ModelRenderer*> renderers;
    for (const auto& o : w.world().scene().objects()) {
        bool inside = !root;
        for (const engine::SceneObject* p = o.get(); p && !inside; p = p->parent()) inside = p == root;
        if (!inside) continue;
        for (const engine::ModelRenderer* m : o->getComponents<engine::ModelRenderer>())
            if (setPiece(m->model)) renderers.push_back(m);
    }
    EXPECT_GE(static_cast<int>(renderers.size()), GetParam().atLeast);
    // Allowed short of the box each way: a post's rounding, a stone's lumps.
    constexpr float kSlack = 0.15f;
    std::ostringstream faults;
    for (const engine::ModelRenderer* m : renderers) {
        const std::string where = m->object().path() + " (" + m->node + ")";
        std::vector<frontend::ModelPiece> pieces;
        frontend::appendModelPieces(*m, w.world().assets(), pieces);
        if (!m->loaded() || pieces.empty()) {
            faults << where << ": not loaded\n";
            continue;
        }
        Box drawn;
        for (const frontend::ModelPiece& p : pieces) {
            if (p.mesh == w.world().assets().builtinMeshes().box)
                faults << where << ": drawn as the placeholder\n";
            const engine::Mesh* mesh = w.world().assets().mesh(p.mesh);
            if (!mesh) continue;
            const Box b = transformed(p.model, mesh->bounds.min, mesh->bounds.max);
            drawn.add(b.lo);
            drawn.add(b.hi);
        }
        // The box as the scene places it, only its part above the ground: the slabs
        // and mounds reach below it, where nothing is seen.
        Box box;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            box.add(m->object().transformPoint(m->center + corner * m->size));
        }
        const float ground = m->object().position().y > 5.0f ? box.lo.y : 0.0f;  // a rock waiting up high
        box.lo.y = std::max(box.lo.y, std::min(ground, box.hi.y));
        for (int a = 0; a < 3; ++a)
            if (drawn.lo[a] > box.lo[a] + kSlack || drawn.hi[a] < box.hi[a] - kSlack) {
                faults << where << ": draws " << drawn.lo[a] << " to " << drawn.hi[a] << " on axis " << a
                       << " over its box's " << box.lo[a] << " to " << box.hi[a] << "\n";
                break;
            }
    }
    EXPECT_EQ(faults.str(), "");
    for (const std::string& line : w.problems()) EXPECT_EQ(line.find("model"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SetPieces,
    ::testing::Values(SceneCase{3, "", 12 * 40}, SceneCase{4, "Off-road", 180 + 139 + 30},
                      // Each block side's lamps, trees, bench and bin; every stop's eight parts.
                      SceneCase{4, "City", 36 * 4 + 168 * 8}, SceneCase{4, "Levels", 40 * 8},
                      SceneCase{1, "", 3}, SceneCase{0, "", 3}),
    [](const auto& info) {
        std::string name = "Scene" + std::to_string(info.param.index);
        for (const char* c = info.param.within; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
