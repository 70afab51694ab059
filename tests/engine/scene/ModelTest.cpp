/*
 * Checks the loading of binary glTF models, first with tiny files built in memory and written to a
 * temporary folder, then with the models the game ships. A JSON text for one triangle is changed
 * by exact text replacement, packed into a file image, written under models/ and asked for through
 * Assets; the tests then look at the nodes, materials and log lines that come back. The loops over
 * broken files and pictures clear the log for each case, because the number of lines is part of
 * the check. The tests of shipped models do not use the fixture: they load the folder in
 * BUSGAME_ASSET_DIR into their own Assets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/Model.h"
#include "engine/services/DevLog.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A binary glTF of one triangle; `json` may be edited before it is packed.
std::string triangleJson() {
    // The two accessors share one buffer of 44 bytes: three corners of three floats take bytes 0
    // to 35, three 16-bit indices take 36 to 41, and two bytes pad it to a multiple of four. The
    // tests edit this text by searching for exact pieces of it, so a change of spacing or key
    // order here also has to be made in their search strings.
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

// Packs the text and one fixed triangle into a whole file in memory: a 12-byte header, then a JSON
// chunk and a binary chunk, each led by its length and type. Nothing here checks that the text
// agrees with the data, which is what lets the tests make broken files with it.
std::vector<char> glb(std::string json, std::vector<std::uint16_t> indices = {0, 1, 2}) {
    std::vector<char> bin(44, 0);
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(bin.data(), pos, sizeof pos);
    // The indices start where buffer view 1 does. The copy is held to 6 bytes, so a longer list
    // cannot run past the buffer's end.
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
    // The total counts the header, both 8-byte chunk heads and both bodies, so it has to be worked
    // out after the text was padded: a padded text of 600 bytes gives 12 + 8 + 600 + 8 + 44 = 672.
    u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    u32(static_cast<std::uint32_t>(json.size()));
    u32(0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    u32(static_cast<std::uint32_t>(bin.size()));
    u32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

// Changes the first match only. A piece that is not found fails the test here and the text goes
// back unchanged; without that check, a test of a broken file would run on a good one and fail for
// no clear reason. EXPECT is used because ASSERT cannot leave a function that returns a value.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Gives a test an empty models folder of its own, with Assets already pointed at it and a log to
// count lines in. The order of the members matters: dir_ is taken from temp_, so temp_ has to be
// declared first, and it is then destroyed last, after the assets and the log.
class ModelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "models");
        assets_.loadFolder(dir_.string(), log_);
    }
    void write(const std::string& name, const std::vector<char>& bytes) {
        std::ofstream(dir_ / "models" / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // One folder per test and process: CTest runs the cases side by side.
    testing_support::TempFolder temp_{"model-test"};
    const fs::path dir_ = temp_.path();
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
    // The numbers in the reasons follow from the edits: a view at offset 36 with length 600 ends
    // at 636 in a buffer of 44, and 30 indices of 2 bytes need 60 where the view has 6. Index 7
    // fits its 16 bits but not the 3 corners. The cut at 60 percent falls inside the JSON text, so
    // the lengths in the header promise more than the file holds.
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
        // The failure is remembered for the file: asking again gives null once more and adds no
        // second line, so repeated requests do not flood the log.
        EXPECT_EQ(assets_.model(file, log_), nullptr);
        EXPECT_EQ(log_.lines().size(), 1u);
    }
    // A placeholder has its marking now, and nothing of a broken file took a name.
    EXPECT_TRUE(assets_.placeholderMaterial());
    EXPECT_EQ(assets_.material("Plate"), nullptr);
}

// The triangle's material wearing the picture at `uri`, with texture
// coordinates for its corners after the indices.
std::vector<char> texturedGlb(const std::string& uri) {
    // Five edits keep the references in step: the material points at texture 0, the triangle takes
    // its texture coordinates from accessor 2, that accessor reads buffer view 2, the view covers
    // the 24 bytes from byte 44 on, and the buffer grows to 44 + 24 = 68 and gains the picture's
    // entry. Leaving one out would give a file whose parts no longer agree.
    std::string json = replaced(triangleJson(), R"("baseColorFactor":[1,0,0,1]})",
                                R"("baseColorFactor":[1,0,0,1],"baseColorTexture":{"index":0}})");
    json = replaced(json, R"("attributes":{"POSITION":0})", R"("attributes":{"POSITION":0,"TEXCOORD_0":2})");
    json = replaced(json, R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}])",
                    R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},)"
                    R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC2"}])");
    json = replaced(
        json, R"({"buffer":0,"byteOffset":36,"byteLength":6}])",
        R"({"buffer":0,"byteOffset":36,"byteLength":6},{"buffer":0,"byteOffset":44,"byteLength":24}])");
    json = replaced(
        json, R"("buffers":[{"byteLength":44}])",
        R"("buffers":[{"byteLength":68}],"images":[{"uri":")" + uri + R"("}],"textures":[{"source":0}])");
    std::vector<char> out = glb(json);
    // Grow the binary chunk by the uvs: its length, then the file's.
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    // The binary chunk is the last thing in the file, so bytes added at the end belong to it. Its
    // new length of 68 is a multiple of four and needs no padding.
    out.insert(out.end(), reinterpret_cast<const char*>(uv), reinterpret_cast<const char*>(uv) + sizeof uv);
    const auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    std::uint32_t jsonLength;
    std::memcpy(&jsonLength, out.data() + 12, 4);
    put(8, static_cast<std::uint32_t>(out.size()));
    // The binary chunk's length stands after the 12-byte header, the 8-byte JSON chunk head and
    // the padded JSON: for 800 bytes of JSON, at byte 820.
    put(20 + jsonLength, 68);
    return out;
}

// A 2 x 1 PNG: one red pixel, one half-clear blue one.
const std::vector<unsigned char> kTwoPixels = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x6a, 0x81, 0x31, 0xe1, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(ModelFiles, APictureBesideTheModelsIsReadOnceForEveryModelThatNamesIt) {
    fs::create_directories(dir_ / "textures");
    std::ofstream(dir_ / "textures" / "two.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kTwoPixels.data()),
               static_cast<std::streamsize>(kTwoPixels.size()));
    // The uri is relative to the model's own folder, so from models/ it leads to textures/two.png,
    // the name findTexture() is asked for below.
    write("a.glb", texturedGlb("../textures/two.png"));
    write("b.glb", texturedGlb("../textures/two.png"));
    const engine::Model* a = assets_.model("models/a.glb", log_);
    const engine::Model* b = assets_.model("models/b.glb", log_);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The message is evaluated only when the check fails, and then there is at least one line, so
    // front() is not called on an empty list.
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
    const engine::Material* ma = assets_.material(a->nodes[0].parts[0].material);
    const engine::Material* mb = assets_.material(b->nodes[0].parts[0].material);
    ASSERT_TRUE(ma && mb);
    ASSERT_TRUE(ma->texture);
    EXPECT_EQ(ma->texture, mb->texture);
    EXPECT_EQ(assets_.findTexture("textures/two.png"), ma->texture);
    const engine::Texture* t = assets_.texture(ma->texture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 1);
    // Four bytes a pixel, in the order red, green, blue, alpha. The half-clear pixel keeps its
    // full blue of 255 beside an alpha of 128, so the colour is not multiplied by the alpha.
    EXPECT_EQ(t->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    // The corners carry their place in the picture.
    const engine::Mesh* mesh = assets_.mesh(a->nodes[0].parts[0].mesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->data.vertices[1].uv, glm::vec2(1, 0));
    EXPECT_EQ(mesh->data.vertices[2].uv, glm::vec2(0, 1));
}

// A picture that cannot be read costs only its pixels: the model is there in
// its plain colour, and the picture is named with the reason once.
TEST_F(ModelFiles, AMissingOrBrokenPictureIsNamedAndTheModelKeepsItsPlainColour) {
    fs::create_directories(dir_ / "textures");
    std::ofstream(dir_ / "textures" / "garbage.png", std::ios::binary) << std::string(300, 'x');
    std::vector<unsigned char> cut(kTwoPixels.begin(), kTwoPixels.begin() + 40);
    std::ofstream(dir_ / "textures" / "cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    struct Case {
        const char* picture;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.png", "no such file"}, {"garbage.png", "unknown image type"}, {"cut.png", ""}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // Each case gets a model file of its own, m0.glb to m2.glb, because a model that was read
        // once is handed out again on the next request for the same name.
        const std::string name = "m" + std::to_string(n++) + ".glb";
        write(name, texturedGlb(std::string("../textures/") + c.picture));
        log_.clear();
        const engine::Model* m = assets_.model("models/" + name, log_);
        ASSERT_NE(m, nullptr);
        const engine::Material* mat = assets_.material(m->nodes[0].parts[0].material);
        ASSERT_NE(mat, nullptr);
        EXPECT_FALSE(mat->texture);
        EXPECT_EQ(mat->color, (engine::Color{1, 0, 0, 1}));
        ASSERT_EQ(log_.lines().size(), 1u);
        const std::string& line = log_.lines().front();
        // The model reaches the picture through its own folder, but the log has to show the path
        // with the detour taken out: models/../textures becomes textures.
        EXPECT_NE(
            line.find((dir_ / "models" / ".." / "textures").lexically_normal().string() + "/" + c.picture),
            std::string::npos)
            << line;
        EXPECT_NE(line.find("models/" + name), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_NE(line.find("plain colour"), std::string::npos) << line;
        EXPECT_EQ(assets_.findTexture(std::string("textures/") + c.picture), engine::TextureHandle{});
    }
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
        // The name decides which nodes are asked for: models/bus3.glb matches, while
        // models/buggy.glb shares only the first two letters and does not.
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
        // One fitting part anywhere in the model is enough to set a flag. Glass is compared with
        // the material found under the shared name, and a brake lamp counts only if its lit
        // material is set and differs from its usual one, since lighting it would otherwise change
        // nothing.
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
            // A missing door would give -1, so it is the name check above that shows the door
            // exists; this one shows only that Body's subtree does not hold it.
            const auto body = m->subtree(m->find("Body"));
            EXPECT_EQ(std::count(body.begin(), body.end(), m->find("Door_Front")), 0);
        }
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace

namespace {

// The city's pieces: every picture they name is there and read, and a
// building stays a handful of triangles however many windows it shows.
TEST(ShippedModels, TheCitysModelsWearTheirPicturesCleanly) {
    engine::DevLog log;
    engine::Assets assets;
    ASSERT_TRUE(assets.loadFolder(BUSGAME_ASSET_DIR, log));
    struct Case {
        const char* file;
        std::vector<std::string> nodes;
        int textured;  // parts that wear a picture, at least
        int maxTriangles;
    };
    std::vector<std::string> buildings;
    for (int s = 1; s <= 4; ++s)
        for (int h = 8; h <= 33; h += 5)
            buildings.push_back("Building_" + std::to_string(s) + "_" + std::to_string(h));
    // Four values of s and six of h (8, 13, 18, 23, 28 and 33) give 24 names, which is where the
    // 24 in the limits comes from: at least 48 parts with a picture and at most 1440 triangles for
    // all the buildings together.
    const std::vector<Case> cases = {
        {"models/buildings.glb", buildings, 24 * 2, 24 * 60},
        {"models/stop.glb",
         {"Shelter", "Shelter_Roof", "Shelter_Back", "Shelter_Post_1", "Shelter_Post_2", "Shelter_Bench",
          "Shelter_Timetable", "Shelter_Bin", "Shelter_Sign"},
         2,
         200},
        {"models/street.glb", {"Crossing", "Junction_Crossings", "Lines_58"}, 1, 40},
        {"models/furniture.glb",
         {"Lamp", "Lamp_Post", "Lamp_Head", "Bench", "Bin", "Tree_1", "Tree_2"},
         0,
         800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const engine::Model* m = assets.model(c.file, log);
        ASSERT_NE(m, nullptr);
        for (const std::string& n : c.nodes) EXPECT_GE(m->find(n), 0) << n;
        int textured = 0;
        for (const engine::ModelNode& n : m->nodes)
            for (const engine::ModelPart& p : n.parts)
                if (const engine::Material* mat = assets.material(p.material); mat && mat->texture) {
                    // Counts parts, not pictures: two parts that wear the same picture count
                    // twice.
                    ++textured;
                    const engine::Texture* t = assets.texture(mat->texture);
                    ASSERT_NE(t, nullptr);
                    EXPECT_GT(t->width, 0);
                    EXPECT_EQ(t->rgba.size(), static_cast<std::size_t>(t->width * t->height * 4));
                }
        EXPECT_GE(textured, c.textured);
        EXPECT_LE(m->triangles, c.maxTriangles);
    }
    // Four façades, the shop fronts, the street's and the timetable's pictures.
    for (const char* t : {"textures/facade1.png", "textures/facade4.png", "textures/shopfronts.png",
                          "textures/street.png", "textures/timetable.png"})
        EXPECT_TRUE(assets.findTexture(t)) << t;
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
