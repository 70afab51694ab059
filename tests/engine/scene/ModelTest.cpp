#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/Model.h"
#include "engine/services/DevLog.h"

namespace {

namespace fs = std::filesystem;

// A binary glTF of one triangle; `json` may be edited before it is packed.
std::string triangleJson() {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
           R"("nodes":[{"name":"Plate","translation":[0,1,0],"mesh":0}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],)"
           R"("materials":[{"name":"Plate","pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
           R"("min":[0,0,0],"max":[1,1,0]},)"
           R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],)"
           R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},)"
           R"({"buffer":0,"byteOffset":36,"byteLength":6}],)"
           R"("buffers":[{"byteLength":44}]})";
}

std::vector<char> glb(std::string json, std::vector<std::uint16_t> indices = {0, 1, 2}) {
    std::vector<char> bin(44, 0);
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(bin.data(), pos, sizeof pos);
    std::memcpy(bin.data() + 36, indices.data(), std::min<std::size_t>(6, indices.size() * 2));
    while (json.size() % 4) json += ' ';
    std::vector<char> out;
    const auto u32 = [&](std::uint32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    };
    u32(0x46546C67);
    u32(2);
    u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    u32(static_cast<std::uint32_t>(json.size()));
    u32(0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    u32(static_cast<std::uint32_t>(bin.size()));
    u32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

class ModelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test and process: CTest runs the cases side by side.
        dir_ = fs::path(::testing::TempDir()) /
               ("model-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "models");
        assets_.loadFolder(dir_.string(), log_);
    }
    void write(const std::string& name, const std::vector<char>& bytes) {
        std::ofstream(dir_ / "models" / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    engine::DevLog log_;
    engine::Assets assets_;
};

TEST_F(ModelFiles, AGoodFileGivesItsNodesMeshesAndOwnMaterials) {
    write("plate.glb", glb(triangleJson()));
    const engine::Model* m = assets_.model("models/plate.glb", log_);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(log_.lines().empty());
    ASSERT_EQ(m->nodes.size(), 1u);
    EXPECT_EQ(m->find("Plate"), 0);
    EXPECT_EQ(m->find("Nothing"), -1);
    EXPECT_EQ(m->triangles, 1);
    EXPECT_FLOAT_EQ(m->bounds.max.y, 2.0f);  // the node's lift is in the bounds
    ASSERT_EQ(m->nodes[0].parts.size(), 1u);
    const engine::ModelPart& p = m->nodes[0].parts[0];
    const engine::Mesh* mesh = assets_.mesh(p.mesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->data.indices, (std::vector<std::uint16_t>{0, 1, 2}));
    const engine::Material* mat = assets_.material(p.material);
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->color, (engine::Color{1, 0, 0, 1}));
    // The model's own material is nobody else's to find or change by name.
    EXPECT_EQ(assets_.material("Plate"), nullptr);
    EXPECT_FALSE(p.paint);
    // Read once: the same model the second time.
    EXPECT_EQ(assets_.model("models/plate.glb", log_), m);
}

// Each broken file: no model, one error naming the file and why, and nothing
// more when it is asked for again.
TEST_F(ModelFiles, BrokenFilesNameTheFileAndTheReasonOnce) {
    const std::vector<char> good = glb(triangleJson());
    struct Case {
        const char* name;
        std::vector<char> bytes;  // empty: no file at all
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing.glb", {}, "no such file"},
        {"truncated.glb",
         std::vector<char>(good.begin(), good.begin() + static_cast<long>(good.size() * 6 / 10)),
         "not a readable glTF file"},
        {"garbage.glb", std::vector<char>(200, 'x'), "not a readable glTF file"},
        {"past-buffer.glb",
         glb(replaced(triangleJson(), R"("byteOffset":36,"byteLength":6)",
                      R"("byteOffset":36,"byteLength":600)")),
         "buffer view 1 runs past the end of its buffer (636 bytes of 44)"},
        {"too-many.glb",
         glb(replaced(triangleJson(), R"("count":3,"type":"SCALAR")", R"("count":30,"type":"SCALAR")")),
         "indices reads past the end of its buffer view (60 bytes of 6)"},
        {"bad-index.glb", glb(triangleJson(), {0, 1, 7}), "index 7 is past its 3 vertices"},
        {"no-mesh.glb", glb(replaced(triangleJson(), R"("mesh":0)", R"("mesh":4)")), "names mesh 4"},
        {"lines.glb", glb(replaced(triangleJson(), R"("indices":1,)", R"("indices":1,"mode":1,)")),
         "only triangles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) write(c.name, c.bytes);
        log_.clear();
        const std::string file = std::string("models/") + c.name;
        EXPECT_EQ(assets_.model(file, log_), nullptr);
        ASSERT_EQ(log_.lines().size(), 1u);
        const std::string& line = log_.lines().front();
        EXPECT_NE(line.find((dir_ / "models" / c.name).string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;

        EXPECT_NE(line.find("placeholder"), std::string::npos) << line;
        EXPECT_EQ(assets_.model(file, log_), nullptr);
        EXPECT_EQ(log_.lines().size(), 1u);
    }
    // A placeholder has its marking now, and nothing of a broken file took a name.
    EXPECT_TRUE(assets_.placeholderMaterial());
    EXPECT_EQ(assets_.material("Plate"), nullptr);
}

TEST(ShippedModels, EveryVehicleLoadsCleanlyWithTheNodesTheScenesAddress) {
    engine::DevLog log;
    engine::Assets assets;
    ASSERT_TRUE(assets.loadFolder(BUSGAME_ASSET_DIR, log));
    const std::vector<std::string> common = {"Body", "Glass", "Trim", "BrakeLamps", "Wheel"};
    std::vector<std::string> files;
    for (int k = 1; k <= 6; ++k) files.push_back("models/bus" + std::to_string(k) + ".glb");
    for (const char* v : {"car", "jeep", "pickup", "buggy", "truck", "monster"})
        files.push_back(std::string("models/") + v + ".glb");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const engine::Model* m = assets.model(file, log);
        ASSERT_NE(m, nullptr);
        const bool bus = file.find("bus") != std::string::npos;
        std::vector<std::string> names = {"Body", "Glass", "Trim", "BrakeLamps"};
        if (bus)
            names.insert(names.end(), {"Interior", "Door_Front", "Door_Rear", "Wheel_FL", "Wheel_FR",
                                       "Wheel_RL", "Wheel_RR"});
        else
            names.insert(names.end(), {"Wheel_L", "Wheel_R"});
        for (const std::string& n : names) EXPECT_GE(m->find(n), 0) << n;
        EXPECT_LT(m->triangles, 3000);
        // Glass is the game's shared glass; the body is painted by the scene; the brake lamps can light.
        bool glass = false, paint = false, lamps = false;
        for (const engine::ModelNode& n : m->nodes)
            for (const engine::ModelPart& p : n.parts) {
                glass |= p.material == assets.material("Glass")->handle();
                paint |= p.paint && n.name == "Body";
                lamps |= n.name == "BrakeLamps" && p.lit && p.lit != p.material;
            }
        EXPECT_TRUE(glass);
        EXPECT_TRUE(paint);
        EXPECT_TRUE(lamps);
        // The doors are their own nodes, so the body does not carry them along.
        if (bus) {
            const auto body = m->subtree(m->find("Body"));
            EXPECT_EQ(std::count(body.begin(), body.end(), m->find("Door_Front")), 0);
        }
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
