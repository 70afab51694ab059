#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"
#include "engine/services/TempFolder.h"

using testing_support::TempFolder;

// A colour a float cannot hold would reach the renderer as infinity; the file
// is refused as a whole and the materials already loaded stay as they were.
TEST(AssetsFile, ColoursPastAFloatsRangeAreRefused) {
    struct Case {
        const char* name;
        const char* materials;
    };
    const Case cases[] = {
        {"colour", R"({"Paint": {"color": [1, 1e39, 0]}})"},
        {"alpha", R"({"Paint": {"color": [1, 0, 0, -1e39]}})"},
        {"horizon", R"({"Paint": {"color": [1, 0, 0], "sky": true, "horizon": [3.5e38, 0, 0]}})"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        engine::DevLog log;
        engine::Assets assets;
        assets.addMaterial("Paint").color = {0.5f, 0.5f, 0.5f, 1.0f};
        std::ofstream(folder / "materials.json") << c.materials;
        EXPECT_FALSE(assets.loadFolder(folder.path().string(), log)) << c.name;
        EXPECT_TRUE(log.contains(
            "error: " + (folder / "materials.json").string() +
            ": material 'Paint' needs \"color\": [r, g, b] (and optional emissive, sky, horizon)"))
            << c.name;
        EXPECT_EQ(assets.material("Paint")->color, (engine::Color{0.5f, 0.5f, 0.5f, 1.0f})) << c.name;
    }
}
