#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/Model.h"
#include "engine/services/DevLog.h"

namespace {

const std::vector<std::string> kLimbs = {"UpperArm_L", "LowerArm_L", "UpperArm_R", "LowerArm_R",
                                         "UpperLeg_L", "LowerLeg_L", "UpperLeg_R", "LowerLeg_R"};

std::string figureFile(int m) {
    char name[32];
    std::snprintf(name, sizeof name, "models/person%02d.glb", m);
    return name;
}

TEST(ShippedFigures, EachLoadsCleanlyWithItsLimbsAsNodesAndStaysSmall) {
    engine::DevLog log;
    engine::Assets assets;
    ASSERT_TRUE(assets.loadFolder(BUSGAME_ASSET_DIR, log));
    // What a figure is dressed in: the colours of its body's pieces, as a set.
    std::set<std::vector<std::tuple<float, float, float>>> looks;
    for (int m = 1; m <= 17; ++m) {
        const std::string file = figureFile(m);
        SCOPED_TRACE(file);
        const engine::Model* model = assets.model(file, log);
        ASSERT_NE(model, nullptr);
        EXPECT_LT(model->triangles, 1500);
        std::vector<std::string> names = kLimbs;
        names.push_back("Body");
        for (const std::string& n : names) {
            const int i = model->find(n);
            ASSERT_GE(i, 0) << n;
            // Each draws alone: nothing of another part hangs under it.
            EXPECT_EQ(model->subtree(i).size(), 1u) << n;
            EXPECT_FALSE(model->nodes[static_cast<std::size_t>(i)].parts.empty()) << n;
        }
        // A limb's origin is its joint: the upper leg's is at the hip, above the knee's,
        // and the arms hang from above the hips.
        const auto at = [&](const char* n) { return glm::vec3(model->nodes[model->find(n)].global[3]); };
        EXPECT_GT(at("UpperLeg_L").y, at("LowerLeg_L").y);
        EXPECT_GT(at("UpperArm_R").y, at("UpperLeg_R").y);
        EXPECT_GT(at("UpperArm_R").x, 0.0f);  // right is +x
        EXPECT_LT(at("UpperArm_L").x, 0.0f);
        // Feet on the ground, a person's height.
        EXPECT_NEAR(model->bounds.min.y, 0.0f, 0.02f);
        EXPECT_GT(model->bounds.max.y, 1.1f);
        EXPECT_LT(model->bounds.max.y, 2.1f);
        std::vector<std::tuple<float, float, float>> look;
        for (const engine::ModelPart& p : model->nodes[model->find("Body")].parts) {
            const engine::Material* mat = assets.material(p.material);
            ASSERT_NE(mat, nullptr);
            look.emplace_back(mat->color.r, mat->color.g, mat->color.b);
        }
        std::sort(look.begin(), look.end());
        EXPECT_TRUE(looks.insert(look).second) << "dressed like another figure";
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
