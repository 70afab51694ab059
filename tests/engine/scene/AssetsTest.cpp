/*
 * Checks the asset store from the generated primitive shapes up to materials read from a JSON
 * file. Meshes, textures and materials go in by name and come back through handles, so the tests
 * look things up both ways and expect the two answers to agree. Input that is refused must yield
 * an empty handle or a failed load and leave earlier entries as they were. The material tests
 * write a real file into a temporary folder first, because loading works on a folder path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/scene/Assets.h"
#include "engine/scene/Primitives.h"
#include "engine/services/DevLog.h"
#include "support/TempFolder.h"

TEST(Meshes, ClosedUnitPrimitivesWoundOutward) {
    struct Case {
        const char* name;
        engine::MeshData mesh;
    };
    const Case cases[] = {{"box", engine::makeBox()},
                          {"cylinder", engine::makeCylinder()},
                          {"sphere", engine::makeSphere()},
                          {"plane", engine::makePlane()}};
    for (const Case& c : cases) {
        const auto& v = c.mesh.vertices;
        ASSERT_EQ(c.mesh.indices.size() % 3, 0u) << c.name;
        for (const auto& p : v) {
            // The largest absolute coordinate is held to half a unit, so the shape fits a unit
            // cube centred on the origin; the small extra allows for float rounding.
            EXPECT_LE(
                glm::max(glm::max(std::abs(p.position.x), std::abs(p.position.y)), std::abs(p.position.z)),
                0.5f + 1e-5f)
                << c.name;
            EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-4) << c.name;
        }
        // Winding is judged per triangle: the cross product of two edges gives the facing that the
        // index order implies, and its dot product with the summed vertex normals must be
        // positive. Swapping two indices of a triangle flips the sign and counts it as wrong.
        int wrong = 0, degenerate = 0;
        for (std::size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            const auto& a = v[c.mesh.indices[i]];
            const auto& b = v[c.mesh.indices[i + 1]];
            const auto& d = v[c.mesh.indices[i + 2]];
            const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            // The cross product's length is twice the triangle's area, so a collapsed triangle has
            // no usable direction and must be skipped before the sign test, which would count a
            // zero as wrong.
            if (glm::length(n) < 1e-7f) {
                ++degenerate;  // the sphere's poles
                continue;
            }
            wrong += glm::dot(n, a.normal + b.normal + d.normal) <= 0.0f;
        }
        EXPECT_EQ(wrong, 0) << c.name;
        // Caps skipped triangles at a quarter of the mesh, so that the winding check cannot pass
        // by skipping nearly everything. With 36 indices there are 12 triangles, and at most 3 may
        // be degenerate.
        EXPECT_LE(degenerate, static_cast<int>(c.mesh.indices.size() / 3) / 4) << c.name;
    }
}

TEST(Assets, ThePrimitiveShapesAreThereFromTheStart) {
    const engine::Assets assets;
    const engine::BuiltinMeshes& b = assets.builtinMeshes();
    struct Case {
        const char* name;
        engine::MeshHandle handle;
        float height;  // the plane is flat
        bool twoSided, coarse;
    };
    const Case cases[] = {{"Box", b.box, 1, false, false},
                          {"Cylinder", b.cylinder, 1, false, true},
                          {"Sphere", b.sphere, 1, false, true},
                          {"Plane", b.plane, 0, true, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.handle) << c.name;
        EXPECT_EQ(assets.findMesh(c.name), c.handle) << c.name;
        const engine::Mesh* m = assets.mesh(c.handle);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->name, c.name);
        EXPECT_NEAR(m->bounds.max.x - m->bounds.min.x, 1.0f, 1e-6) << c.name;
        EXPECT_NEAR(m->bounds.max.y - m->bounds.min.y, c.height, 1e-6) << c.name;
        // Together with the extents above, a centre at the origin pins the bounds: a height of 1
        // runs from -0.5 to 0.5.
        EXPECT_NEAR(glm::length(m->bounds.center()), 0.0f, 1e-6) << c.name;
        EXPECT_EQ(m->twoSided, c.twoSided) << c.name;
        EXPECT_EQ(static_cast<bool>(m->coarse), c.coarse) << c.name;
        // The coarse version is itself a mesh reached by handle. It must have fewer vertices, and
        // the threshold stored beside it must be above zero.
        if (c.coarse) {
            const engine::Mesh* coarse = assets.mesh(m->coarse);
            ASSERT_NE(coarse, nullptr) << c.name;
            EXPECT_LT(coarse->data.vertices.size(), m->data.vertices.size()) << c.name;
            EXPECT_GT(m->coarseBelow, 0.0f) << c.name;
        }
    }
    // Neither an empty handle nor one far beyond the stored meshes may reach an entry; both give
    // null.
    EXPECT_EQ(assets.mesh(engine::MeshHandle{}), nullptr);
    EXPECT_EQ(assets.mesh(engine::MeshHandle{1000}), nullptr);
    EXPECT_FALSE(assets.findMesh("Teapot"));
}

// Data the renderer would read past the end of is refused; good data is kept
// with its bounds, and a name given again finds the newer mesh without
// touching the older one.
TEST(Assets, MeshesAreCheckedAndKeptByHandle) {
    engine::Assets assets;
    // The corners (0,0,0), (2,0,0) and (0,3,-1) differ on every axis, so the bounds expected
    // below, (0,0,-1) to (2,3,0), would expose a mixed-up axis.
    const auto triangle = [](std::vector<std::uint16_t> indices) {
        engine::MeshData d;
        d.vertices = {
            {{0, 0, 0}, {0, 0, 1}, {0, 0}}, {{2, 0, 0}, {0, 0, 1}, {1, 0}}, {{0, 3, -1}, {0, 0, 1}, {0, 1}}};
        d.indices = std::move(indices);
        return d;
    };
    struct Case {
        const char* what;
        std::vector<std::uint16_t> indices;
        bool kept;
    };
    // With three vertices the highest valid index is 2, so 3 is the first one out of range. Four
    // indices leave a remainder after division by three.
    const Case cases[] = {{"a triangle", {0, 1, 2}, true},
                          {"no triangles", {}, false},
                          {"a triangle and a half", {0, 1, 2, 0}, false},
                          {"an index past the vertices", {0, 1, 3}, false}};
    // Every case uses the same name, and the good one comes first, so the lookup afterwards also
    // shows that the refused meshes did not take the name over.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(assets.addMesh("Wedge", triangle(c.indices))), c.kept) << c.what;
    const engine::MeshHandle first = assets.findMesh("Wedge");
    ASSERT_TRUE(first);
    EXPECT_EQ(assets.mesh(first)->bounds.min, glm::vec3(0, 0, -1));
    EXPECT_EQ(assets.mesh(first)->bounds.max, glm::vec3(2, 3, 0));

    const engine::MeshHandle second = assets.addMesh("Wedge", engine::makeBox());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(assets.findMesh("Wedge"), second);
    // The old handle still leads to the three-vertex triangle, so whoever holds it keeps drawing
    // the same mesh after the name has moved on.
    EXPECT_EQ(assets.mesh(first)->data.vertices.size(), 3u);
    EXPECT_EQ(assets.mesh(second)->data.vertices.size(), 24u);
}

TEST(Assets, TexturesKeepTheirSizeAndPixels) {
    engine::Assets assets;
    const std::vector<std::uint8_t> checker = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                                               255, 255, 255, 255, 9, 9, 9, 9,   1, 2, 3, 4};
    struct Case {
        const char* what;
        int width, height;
        std::size_t bytes;
        bool kept;
    };
    // Four bytes a pixel: 2 x 3 needs exactly 24, 3 x 3 needs 36 and 2 x 2 needs 16. A width of 0
    // needs 0 bytes and gets 0, so the size comparison alone would let it through; the dimensions
    // need their own check.
    const Case cases[] = {{"2 x 3", 2, 3, 24, true},
                          {"too few pixels", 3, 3, 24, false},
                          {"too many pixels", 2, 2, 24, false},
                          {"no width", 0, 3, 0, false},
                          {"a negative height", 2, -3, 24, false}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> pixels(checker.begin(), checker.begin() + static_cast<long>(c.bytes));
        const engine::TextureHandle h = assets.addTexture(c.what, c.width, c.height, pixels);
        EXPECT_EQ(static_cast<bool>(h), c.kept) << c.what;
        // For a refused texture both sides are the empty handle, so its name must not have been
        // registered.
        EXPECT_EQ(assets.findTexture(c.what), h) << c.what;
    }
    const engine::Texture* t = assets.texture(assets.findTexture("2 x 3"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "2 x 3");
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 3);
    EXPECT_EQ(t->rgba, checker);
    EXPECT_EQ(assets.texture(engine::TextureHandle{}), nullptr);
}

namespace {
// A materials file in its own folder inside the test's temporary one.
std::string writeMaterials(const testing_support::TempFolder& temp, const std::string& folder,
                           const std::string& text) {
    const std::string dir = (temp / folder).string();
    std::filesystem::create_directories(dir);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before a caller loads the folder.
    std::ofstream(dir + "/materials.json") << text;
    return dir;
}
}  // namespace

// A material's handle finds it for the whole run, also after the file is read
// again, and names and colours stay as the scenes use them.
TEST(Assets, MaterialsHaveHandlesAndAnOwnLight) {
    engine::Assets assets;
    engine::DevLog log;
    const testing_support::TempFolder temp;
    const std::string dir = writeMaterials(temp, "materials-handles",
                                           R"({"Lamp": {"color": [1, 1, 0.8], "emissive": [0.9, 0.8, 0.5]},
                                 "Road": {"color": [0.2, 0.2, 0.2]}})");
    ASSERT_TRUE(assets.loadFolder(dir, log));
    engine::Material* lamp = assets.material("Lamp");
    engine::Material* road = assets.material("Road");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(lamp->handle());
    EXPECT_NE(lamp->handle(), road->handle());
    EXPECT_EQ(assets.material(lamp->handle()), lamp);
    EXPECT_EQ(assets.material(road->handle()), road);
    EXPECT_EQ(lamp->emissive, (engine::Color{0.9f, 0.8f, 0.5f, 1}));
    EXPECT_EQ(road->emissive, (engine::Color{0, 0, 0, 1}));  // none unless given
    EXPECT_EQ(road->color, (engine::Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_FALSE(road->texture);

    const engine::MaterialHandle before = lamp->handle();
    ASSERT_TRUE(assets.loadFolder(dir, log));
    EXPECT_EQ(assets.material("Lamp")->handle(), before);
    // The pointer taken before the second load is compared here, so reloading must update the
    // material in place rather than replace the object.
    EXPECT_EQ(assets.material(before), lamp);
    EXPECT_EQ(assets.material(engine::MaterialHandle{}), nullptr);
    EXPECT_EQ(assets.material(engine::MaterialHandle{999}), nullptr);
}

TEST(Assets, ABrokenOwnLightNamesTheMaterialAndKeepsWhatWasThere) {
    engine::Assets assets;
    engine::DevLog log;
    const testing_support::TempFolder temp;
    ASSERT_TRUE(
        assets.loadFolder(writeMaterials(temp, "materials-good", R"({"Lamp": {"color": [1, 1, 1]}})"), log));
    // Lamp is valid here and turns black, while Sign fails because its emissive is text. Lamp
    // staying white below shows that a load applies the whole file or nothing.
    const std::string broken = writeMaterials(temp, "materials-broken",
                                              R"({"Lamp": {"color": [0, 0, 0]}, "Sign": {"color": [1, 0, 0],
                                              "emissive": "bright"}})");
    EXPECT_FALSE(assets.loadFolder(broken, log));
    const auto& lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("materials.json: material 'Sign'"), std::string::npos) << lines.back();
    EXPECT_EQ(assets.material("Lamp")->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(assets.material("Sign"), nullptr);
}
