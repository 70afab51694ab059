#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/Assets.h"
#include "engine/services/DevLog.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

// A colour a float cannot hold would reach the renderer as infinity, and a
// haze below nothing or past a wall of fog would hide the world; the file is
// refused as a whole and the materials already loaded stay as they were.
TEST(AssetsFile, ColoursPastAFloatsRangeAreRefused) {
    struct Case {
        const char* name;
        const char* materials;
    };
    const Case cases[] = {
        {"colour", R"({"Paint": {"color": [1, 1e39, 0]}})"},
        {"alpha", R"({"Paint": {"color": [1, 0, 0, -1e39]}})"},
        {"horizon", R"({"Paint": {"color": [1, 0, 0], "sky": true, "horizon": [3.5e38, 0, 0]}})"},
        {"haze below 0", R"({"Paint": {"color": [1, 0, 0], "sky": true, "haze": -0.001}})"},
        {"haze past 1", R"({"Paint": {"color": [1, 0, 0], "sky": true, "haze": 2}})"},
        {"haze as text", R"({"Paint": {"color": [1, 0, 0], "sky": true, "haze": "thick"}})"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        engine::DevLog log;
        engine::Assets assets;
        assets.addMaterial("Paint").color = {0.5f, 0.5f, 0.5f, 1.0f};
        std::ofstream(folder / "materials.json") << c.materials;
        EXPECT_FALSE(assets.loadFolder(folder.path().string(), log)) << c.name;
        EXPECT_TRUE(log.contains("error: " + (folder / "materials.json").string() +
                                 ": material 'Paint' needs \"color\": [r, g, b] (and optional emissive, sky, "
                                 "horizon, haze from 0 to 1)"))
            << c.name;
        EXPECT_EQ(assets.material("Paint")->color, (engine::Color{0.5f, 0.5f, 0.5f, 1.0f})) << c.name;
    }
}

TEST(AssetsFile, ASkysHazeIsRead) {
    TempFolder folder;
    engine::DevLog log;
    engine::Assets assets;
    std::ofstream(folder / "materials.json")
        << R"({"SkyDust": {"color": [0.4, 0.6, 0.8], "sky": true, "haze": 0.004}, "Paint": {"color": [1, 0, 0]}})";
    ASSERT_TRUE(assets.loadFolder(folder.path().string(), log));
    EXPECT_FLOAT_EQ(assets.material("SkyDust")->haze, 0.004f);
    EXPECT_EQ(assets.material("Paint")->haze, 0.0f);
}
