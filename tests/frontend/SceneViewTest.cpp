#include <gtest/gtest.h>

#include <filesystem>

#include "engine/camera/CameraRig.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneLoader.h"
#include "frontend/SceneView.h"
#include "support/TestWorld.h"

using engine::Camera;
using engine::MeshRenderer;
using engine::Shape;

namespace {
// Round shapes count with their coarse meshes.
int count(const frontend::SceneFrame& f, Shape s) {
    std::size_t n = f.meshes[static_cast<std::size_t>(s)].size();
    if (s == Shape::Cylinder) n += f.meshes[frontend::kCoarseCylinder].size();
    if (s == Shape::Sphere) n += f.meshes[frontend::kCoarseSphere].size();
    return static_cast<int>(n);
}
}  // namespace

TEST(ViewMatrix, ForwardIsIntoTheScreenAndRightIsRight) {
    const glm::quat turned = engine::quatFromEuler({0, 90, 0});  // now facing +x
    const glm::mat4 view = frontend::viewMatrix({0, 0, 0}, turned);
    const glm::vec4 ahead = view * glm::vec4(10, 0, 0, 1);
    const glm::vec4 toTheRight = view * glm::vec4(0, 0, -10, 1);
    const glm::vec4 above = view * glm::vec4(0, 5, 0, 1);
    EXPECT_NEAR(ahead.z, -10, 1e-4);
    EXPECT_NEAR(toTheRight.x, 10, 1e-4);
    EXPECT_NEAR(above.y, 5, 1e-4);
    const glm::mat4 moved = frontend::viewMatrix({1, 2, 3}, glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(glm::length(glm::vec3(moved * glm::vec4(1, 2, 3, 1))), 0, 1e-5);
}

TEST(Frustum, SpheresInsideTouchingAndOutside) {
    const glm::mat4 vp = frontend::projectionMatrix(60, 16.0f / 9.0f, 0.3f, 100) *
                         frontend::viewMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
    const frontend::Frustum f(vp);
    struct Case {
        glm::vec3 c;
        float r;
        bool in;
    };
    const Case cases[] = {
        {{0, 0, 10}, 1, true},    {{0, 0, -10}, 1, false},  // behind
        {{0, 0, -0.5f}, 1, true},                           // straddles the camera
        {{50, 0, 10}, 1, false},  {{50, 0, 10}, 45, true},  // off to the side, unless big
        {{0, 0, 150}, 10, false},                           // past the far plane
    };
    for (const Case& c : cases) EXPECT_EQ(f.intersectsSphere(c.c, c.r), c.in) << c.c.x << "," << c.c.z;
}

TEST(SceneFrame, MeshesGroupByShapeOutOfViewOnesAreCulledCapsulesSplit) {
    testing_support::TestWorld tw;
    auto& cam = tw.add<Camera>(tw.make("Camera"));
    cam.object().setPosition({0, 2, -10});
    engine::Material& red = tw.world().assets().addMaterial("TestRed");
    red.color = {1, 0, 0, 1};
    engine::Material& glass = tw.world().assets().addMaterial("TestGlass");
    glass.color = {1, 1, 1, 0.3f};
    auto mesh = [&](const char* name, Shape s, glm::vec3 at, engine::Material* m = nullptr) -> MeshRenderer& {
        auto& r = tw.add<MeshRenderer>(tw.make(name));
        r.shape = s;
        r.material = m;
        r.object().setPosition(at);
        return r;
    };
    for (int i = 0; i < 5; ++i) mesh("House", Shape::Box, {i * 2.0f, 0, 10}, &red);
    mesh("Behind", Shape::Box, {0, 0, -40}, &red);
    mesh("Figure", Shape::Capsule, {1, 0, 5});
    mesh("Window", Shape::Box, {0, 1, 0}, &glass);
    mesh("Off", Shape::Sphere, {0, 0, 8}).setEnabled(false);
    auto& finish = tw.add<engine::SpriteRenderer>(tw.make("Finish"));
    finish.object().setPosition({0, 0, 20});
    tw.start();
    const auto f = frontend::buildSceneFrame(tw.world().scene(), 16.0f / 9.0f);
    ASSERT_TRUE(f.hasCamera);
    EXPECT_EQ(count(f, Shape::Box), 5);
    EXPECT_EQ(f.culled, 1);
    EXPECT_EQ(count(f, Shape::Cylinder), 1);
    EXPECT_EQ(count(f, Shape::Sphere), 2);
    EXPECT_EQ(f.transparent[static_cast<std::size_t>(Shape::Box)].size(), 1u);
    EXPECT_EQ(f.sprites.size(), 1u);
    EXPECT_EQ(f.meshes[0][0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(f.blobs.empty());  // nothing here moves
}

TEST(SceneFrame, CapsuleEndsSitAtItsTopAndBottom) {
    testing_support::TestWorld tw;
    auto& m = tw.add<MeshRenderer>(tw.make("Figure"));
    m.shape = Shape::Capsule;
    m.size = {0.6f, 1.8f, 0.6f};
    m.center = {0, 0.9f, 0};
    tw.start();
    std::array<std::vector<frontend::MeshInstance>, frontend::kMeshKinds> pieces;
    frontend::appendPieces(m, glm::vec4(1), pieces);
    const auto& caps = pieces[static_cast<std::size_t>(Shape::Sphere)];
    ASSERT_EQ(caps.size(), 2u);
    // Each cap's lowest / highest point is the capsule's bottom / top.
    EXPECT_NEAR(caps[0].model[3].y - 0.5f * caps[0].model[1].y, 0.0f, 1e-5);
    EXPECT_NEAR(caps[1].model[3].y + 0.5f * caps[1].model[1].y, 1.8f, 1e-5);
    const auto& body = pieces[static_cast<std::size_t>(Shape::Cylinder)];
    ASSERT_EQ(body.size(), 1u);
    EXPECT_NEAR(body[0].model[1].y, 1.2f, 1e-5);
}

TEST(SceneFrame, MovingBodiesGetOneBlobUnderTheirWholeShape) {
    testing_support::TestWorld tw;
    tw.add<Camera>(tw.make("Camera")).object().setPosition({0, 5, -20});
    engine::SceneObject& bus = tw.make("Bus");
    tw.add<engine::Rigidbody>(bus);
    bus.setPosition({0, 0, 0});
    for (float z : {-2.0f, 2.0f}) {
        auto& part = tw.add<MeshRenderer>(tw.make("Part", &bus));
        part.object().setLocalPosition({0, 1.5f, z});
        part.size = {2, 2, 4};
    }
    auto& house = tw.add<MeshRenderer>(tw.make("House"));  // does not move: no blob
    house.object().setPosition({10, 0, 0});
    tw.start();
    const auto f = frontend::buildSceneFrame(tw.world().scene(), 1.5f);
    ASSERT_EQ(f.blobs.size(), 1u);
    EXPECT_NEAR(f.blobs[0].center.y, 0.5f, 1e-5);  // the parts' bottom
    EXPECT_NEAR(f.blobs[0].center.z, 0.0f, 1e-5);
    EXPECT_GT(f.blobs[0].radiusZ, f.blobs[0].radiusX);  // long, like the bus
    EXPECT_NEAR(f.blobs[0].yaw, 0.0f, 1e-5);

    // Turned across the road, off its own centre: the same long shadow, turned
    // with it, under the turned parts (not the square around them).
    bus.setPosition({3, 0, 1});
    bus.setEulerAngles({0, 90, 0});
    const auto turned = frontend::buildSceneFrame(tw.world().scene(), 1.5f);
    ASSERT_EQ(turned.blobs.size(), 1u);
    EXPECT_NEAR(turned.blobs[0].yaw, glm::radians(90.0f), 1e-4);
    EXPECT_NEAR(turned.blobs[0].radiusX, f.blobs[0].radiusX, 1e-4);
    EXPECT_NEAR(turned.blobs[0].radiusZ, f.blobs[0].radiusZ, 1e-4);
    EXPECT_NEAR(turned.blobs[0].center.x, 3.0f, 1e-4);
    EXPECT_NEAR(turned.blobs[0].center.z, 1.0f, 1e-4);
}

TEST(SceneFrame, TheSkyComesFromTheSkyboxMaterial) {
    testing_support::TestWorld tw;
    engine::Material& sky = tw.world().assets().addMaterial("TestSky");
    sky.color = {0.1f, 0.2f, 0.9f, 1};
    sky.horizon = {0.9f, 0.8f, 0.7f, 1};
    tw.scene().skybox = &sky;
    tw.start();
    const auto f = frontend::buildSceneFrame(tw.world().scene(), 1.0f);
    EXPECT_FALSE(f.hasCamera);
    EXPECT_EQ(f.skyColor, glm::vec4(0.1f, 0.2f, 0.9f, 1));
    EXPECT_EQ(f.horizonColor, glm::vec4(0.9f, 0.8f, 0.7f, 1));
}

TEST(FixtureScene, LoadsAndShowsTheDrivingCamerasView) {
    const std::string fixture =
        (std::filesystem::path(__FILE__).parent_path() / "fixture" / "assets").string();
    engine::World world;
    ASSERT_TRUE(world.assets().loadFolder(fixture, world.log()));
    auto scene = std::make_unique<engine::Scene>(world, "fixture");
    std::string error;
    ASSERT_TRUE(engine::SceneLoader::loadFile(fixture + "/scenes/fixture.json", *scene, error)) << error;
    world.setScene(std::move(scene));
    const auto f = frontend::buildSceneFrame(world.scene(), 16.0f / 9.0f);
    const engine::Camera* cam = engine::deepestCamera(world.scene());
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->object().name(), "Driving camera");
    EXPECT_EQ(f.eye, cam->object().position());
    EXPECT_EQ(f.blobs.size(), 5u);  // the bus and four passengers
    EXPECT_EQ(f.sprites.size(), 1u);
    EXPECT_GT(f.culled, 0);  // the houses behind the camera
    EXPECT_GT(count(f, Shape::Box), 20);
}

// Round meshes small on screen take the coarse mesh, near ones keep the fine
// one; boxes never change, and nothing is lost or doubled on the way.
TEST(CoarseMeshes, RoundMeshesSmallOnScreenAreDrawnCoarse) {
    using frontend::MeshInstance;
    std::array<std::vector<MeshInstance>, frontend::kMeshKinds> meshes;
    const auto at = [](float z, float size) {
        return MeshInstance{glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, z}), glm::vec3(size)),
                            glm::vec4(1)};
    };
    const auto sphere = static_cast<std::size_t>(Shape::Sphere),
               cylinder = static_cast<std::size_t>(Shape::Cylinder);
    meshes[sphere] = {at(5, 1), at(200, 1), at(200, 50)};  // near; far and small; far but a hill
    meshes[cylinder] = {at(100, 0.5f)};
    meshes[static_cast<std::size_t>(Shape::Box)] = {at(500, 0.1f)};
    frontend::useCoarseMeshes(meshes, glm::vec3(0));
    ASSERT_EQ(meshes[sphere].size(), 2u);
    EXPECT_EQ(meshes[sphere][0].model[3].z, 5.0f);
    EXPECT_EQ(meshes[sphere][1].model[3].z, 200.0f);
    ASSERT_EQ(meshes[frontend::kCoarseSphere].size(), 1u);
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(meshes[frontend::kCoarseSphere][0].model[0])), 1.0f);
    EXPECT_TRUE(meshes[cylinder].empty());
    EXPECT_EQ(meshes[frontend::kCoarseCylinder].size(), 1u);
    EXPECT_EQ(meshes[static_cast<std::size_t>(Shape::Box)].size(), 1u);
}
