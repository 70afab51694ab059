#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/camera/CameraRig.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Primitives.h"
#include "engine/scene/SceneLoader.h"
#include "freedrive/rainmanage.h"
#include "frontend/SceneView.h"
#include "support/TestWorld.h"

using engine::Camera;
using engine::MeshRenderer;
using engine::Shape;

namespace {
// The instances drawn with a built-in mesh, its coarse version counted with it.
int count(const frontend::SceneFrame& f, engine::MeshHandle mesh,
          const std::vector<frontend::Batch>& batches) {
    const engine::Mesh* m = f.assets->mesh(mesh);
    std::size_t n = 0;
    for (const frontend::Batch& b : batches)
        if (b.mesh == mesh || (m->coarse && b.mesh == m->coarse)) n += b.count;
    return static_cast<int>(n);
}
int count(const frontend::SceneFrame& f, engine::MeshHandle mesh) {
    return count(f, mesh, f.batches);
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

// A camera set for 16:9 keeps its framing across: at 16:9 and wider the
// vertical field is the camera's own; on taller screens it opens up so that
// the width seen stays that of 16:9, up to a limit.
TEST(FieldOfView, TallerScreensKeepTheWidthA16By9CameraFrames) {
    const float wide = 16.0f / 9.0f;
    auto halfWidth = [](float fovY, float aspect) { return std::tan(glm::radians(fovY) * 0.5f) * aspect; };
    struct Case {
        float fov, aspect;
    };
    const Case same[] = {{50, wide}, {60, 21.0f / 9.0f}, {50, 2.4f}};
    for (const Case& c : same) EXPECT_FLOAT_EQ(frontend::fieldOfViewFor(c.fov, c.aspect), c.fov) << c.aspect;
    const Case taller[] = {{50, 4.0f / 3.0f}, {50, 1.0f}, {45, 9.0f / 16.0f}, {30, 9.0f / 19.5f}};
    for (const Case& c : taller) {
        const float fov = frontend::fieldOfViewFor(c.fov, c.aspect);
        EXPECT_GT(fov, c.fov) << c.aspect;
        EXPECT_NEAR(halfWidth(fov, c.aspect), halfWidth(c.fov, wide), 1e-4) << c.aspect;
    }
    // A 60 degree camera on a phone held upright would need 122 degrees; it stops at 110.
    EXPECT_FLOAT_EQ(frontend::fieldOfViewFor(60, 9.0f / 16.0f), 110.0f);
    EXPECT_FLOAT_EQ(frontend::fieldOfViewFor(130, 9.0f / 16.0f), 130.0f);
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

TEST(SceneFrame, MeshesGroupByMeshOutOfViewOnesAreCulledCapsulesSplit) {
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
    ASSERT_EQ(f.assets, &tw.world().assets());
    const engine::BuiltinMeshes& builtin = f.assets->builtinMeshes();
    EXPECT_EQ(count(f, builtin.box), 5);
    EXPECT_EQ(f.culled, 1);
    EXPECT_EQ(count(f, builtin.cylinder), 1);
    EXPECT_EQ(count(f, builtin.sphere), 2);
    EXPECT_EQ(count(f, builtin.box, f.transparent), 1);
    EXPECT_EQ(f.transparent.at(0).material, glass.handle());
    EXPECT_EQ(f.sprites.size(), 1u);
    // The houses in one batch, the figure's capsule (nearer) drawn before them.
    const auto houses = std::find_if(f.batches.begin(), f.batches.end(),
                                     [&](const frontend::Batch& b) { return b.mesh == builtin.box; });
    ASSERT_NE(houses, f.batches.end());
    EXPECT_GT(houses - f.batches.begin(), 0);
    EXPECT_EQ(houses->material, red.handle());
    ASSERT_EQ(houses->count, 5u);
    EXPECT_EQ(f.instancesOf(*houses)[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(f.blobs.empty());  // nothing here moves
}

// Batches of one mesh and one material; the runs of one mesh and one look
// (one draw each) nearest first, by the nearest piece of each; within a run
// near pieces first whatever their material, so a material's pieces come in
// more than one batch where another's lie between them. A material recoloured
// at run time shows in the next frame.
TEST(SceneFrame, BatchesAreKeyedByMeshAndMaterialNearInstancesFirst) {
    testing_support::TestWorld tw;
    tw.add<Camera>(tw.make("Camera"));
    engine::Material& brick = tw.world().assets().addMaterial("TestBrick");
    engine::Material& slate = tw.world().assets().addMaterial("TestSlate");
    engine::Material& lamp = tw.world().assets().addMaterial("TestLamp");
    brick.color = {0.7f, 0.3f, 0.2f, 1};
    slate.color = {0.3f, 0.3f, 0.4f, 1};
    lamp.emissive = {1, 0.9f, 0.6f, 1};
    struct Placed {
        Shape shape;
        engine::Material* material;
        float z;
    };
    const Placed placed[] = {{Shape::Box, &brick, 30}, {Shape::Sphere, &slate, 8}, {Shape::Box, &slate, 12},
                             {Shape::Box, &lamp, 5},   {Shape::Box, &brick, 10},   {Shape::Box, nullptr, 20},
                             {Shape::Box, &brick, 25}};
    for (const Placed& p : placed) {
        auto& r = tw.add<MeshRenderer>(tw.make("Piece"));
        r.shape = p.shape;
        r.material = p.material;
        r.object().setPosition({0, 0, p.z});
    }
    tw.start();
    const engine::BuiltinMeshes& builtin = tw.world().assets().builtinMeshes();
    struct Expected {
        engine::MeshHandle mesh;
        engine::MaterialHandle material;
        std::vector<float> z;
    };
    const std::vector<Expected> expected = {{builtin.box, lamp.handle(), {5}},
                                            {builtin.sphere, slate.handle(), {8}},
                                            {builtin.box, brick.handle(), {10}},
                                            {builtin.box, slate.handle(), {12}},
                                            {builtin.box, {}, {20}},
                                            {builtin.box, brick.handle(), {25, 30}}};
    const auto f = frontend::buildSceneFrame(tw.world().scene(), 1.0f);
    ASSERT_EQ(f.batches.size(), expected.size());
    // The batches take the frame's instances in turn, none left out or shared.
    std::size_t next = 0;
    for (const frontend::Batch& b : f.batches) {
        EXPECT_EQ(b.first, next);
        next += b.count;
    }
    EXPECT_EQ(next, f.instances.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.batches[i].mesh, expected[i].mesh) << i;
        EXPECT_EQ(f.batches[i].material, expected[i].material) << i;
        std::vector<float> z;
        for (const frontend::MeshInstance& m : f.instancesOf(f.batches[i])) z.push_back(m.model[3].z);
        EXPECT_EQ(z, expected[i].z) << i;
    }
    EXPECT_EQ(f.instancesOf(f.batches[4])[0].color, glm::vec4(0.8f, 0.8f, 0.8f, 1));  // no material: grey
    EXPECT_EQ(frontend::lookOf(&lamp).emissive, glm::vec3(1, 0.9f, 0.6f));
    EXPECT_EQ(frontend::lookOf(&brick), frontend::lookOf(nullptr));
    slate.color = {0, 1, 0, 1};
    const auto recoloured = frontend::buildSceneFrame(tw.world().scene(), 1.0f);
    ASSERT_EQ(recoloured.batches.size(), expected.size());
    EXPECT_EQ(recoloured.instancesOf(recoloured.batches[1])[0].color, glm::vec4(0, 1, 0, 1));
}

// See-through pieces blend in the order they are drawn, so they keep the
// scene's order within a mesh even where the material changes back and forth.
TEST(SceneFrame, SeeThroughBatchesKeepTheScenesOrder) {
    testing_support::TestWorld tw;
    tw.add<Camera>(tw.make("Camera"));
    engine::Material& glass = tw.world().assets().addMaterial("TestGlass");
    engine::Material& water = tw.world().assets().addMaterial("TestWater");
    glass.color = {1, 1, 1, 0.3f};
    water.color = {0, 0, 1, 0.5f};
    const std::pair<engine::Material*, float> placed[] = {{&glass, 5}, {&water, 30}, {&glass, 10}};
    for (const auto& [material, z] : placed) {
        auto& r = tw.add<MeshRenderer>(tw.make("Pane"));
        r.material = material;
        r.object().setPosition({0, 0, z});
    }
    tw.start();
    const auto f = frontend::buildSceneFrame(tw.world().scene(), 1.0f);
    EXPECT_TRUE(f.batches.empty());
    ASSERT_EQ(f.transparent.size(), 3u);
    const engine::MaterialHandle order[] = {glass.handle(), water.handle(), glass.handle()};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.transparent[i].material, order[i]) << i;
        ASSERT_EQ(f.instancesOf(f.transparent[i]).size(), 1u);
        EXPECT_EQ(f.instancesOf(f.transparent[i])[0].model[3].z, placed[i].second) << i;
    }
}

// The light and the settings reach the frame: a level's own sun as given,
// otherwise daylight tinted by the level's sky.
TEST(SceneFrame, CarriesTheSettingsAndTheSun) {
    testing_support::TestWorld tw;
    engine::Material& sky = tw.world().assets().addMaterial("TestDusk");
    sky.color = {0.6f, 0.3f, 0.2f, 1};
    tw.scene().skybox = &sky;
    tw.start();
    const auto day = frontend::buildSceneFrame(tw.world().scene(), 1.0f);
    EXPECT_EQ(day.sun.skyLight, frontend::daylight({0.6f, 0.3f, 0.2f}).skyLight);
    EXPECT_NE(day.sun.skyLight, frontend::daylight({0.35f, 0.55f, 0.85f}).skyLight);
    EXPECT_EQ(day.settings.quality, frontend::Quality::Low);
    EXPECT_EQ(day.settings.renderScale, 1.0f);

    frontend::RenderSettings high;
    high.quality = frontend::Quality::High;
    high.shadowMapSize = 2048;
    high.renderScale = 0.75f;
    const frontend::Sun low{
        glm::normalize(glm::vec3(1, -0.2f, 0)), {0.9f, 0.5f, 0.3f}, {0.3f, 0.2f, 0.2f}, {0.1f, 0.05f, 0.05f}};
    const auto dusk =
        frontend::buildSceneFrame(tw.world().scene(), 1.0f, game::routeOf(tw.world().scene()), high, low);
    EXPECT_EQ(dusk.settings.quality, frontend::Quality::High);
    EXPECT_EQ(dusk.settings.shadowMapSize, 2048);
    EXPECT_EQ(dusk.settings.renderScale, 0.75f);
    EXPECT_EQ(dusk.sun.direction, low.direction);
    EXPECT_EQ(dusk.sun.color, low.color);
    EXPECT_EQ(dusk.sun.skyLight, low.skyLight);
    EXPECT_EQ(dusk.sun.groundLight, low.groundLight);
}

TEST(SceneFrame, CapsuleEndsSitAtItsTopAndBottom) {
    testing_support::TestWorld tw;
    auto& m = tw.add<MeshRenderer>(tw.make("Figure"));
    m.shape = Shape::Capsule;
    m.size = {0.6f, 1.8f, 0.6f};
    m.center = {0, 0.9f, 0};
    tw.start();
    const engine::BuiltinMeshes& builtin = tw.world().assets().builtinMeshes();
    std::vector<frontend::Piece> pieces;
    frontend::appendPieces(m, builtin, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    const frontend::Piece& body = pieces[0];
    const frontend::Piece* caps[] = {&pieces[1], &pieces[2]};
    EXPECT_EQ(body.mesh, builtin.cylinder);
    for (const frontend::Piece* cap : caps) EXPECT_EQ(cap->mesh, builtin.sphere);
    // Each cap's lowest / highest point is the capsule's bottom / top.
    EXPECT_NEAR(caps[0]->model[3].y - 0.5f * caps[0]->model[1].y, 0.0f, 1e-5);
    EXPECT_NEAR(caps[1]->model[3].y + 0.5f * caps[1]->model[1].y, 1.8f, 1e-5);
    EXPECT_NEAR(body.model[1].y, 1.2f, 1e-5);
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

// Each level set's sky carries its air: a hazy sky thickens the fog past the
// camera's own, a sky without haze leaves the fog to the camera's reach, and
// rain thickens whichever it is.
TEST(SceneFrame, TheFogIsTheSkysHazeAndRainThickensIt) {
    testing_support::TestWorld tw;
    auto& camera = tw.add<Camera>(tw.make("Camera"));
    camera.farPlane = 800.0f;
    engine::Material& sky = tw.world().assets().addMaterial("TestSky");
    tw.scene().skybox = &sky;
    engine::SceneObject& rain = tw.make("Rain");
    tw.add<game::rainmanage>(rain);
    rain.setActive(false);
    tw.start();
    EXPECT_FLOAT_EQ(frontend::buildSceneFrame(tw.world().scene(), 1.0f).fogDensity, 1.6f / 800.0f);
    sky.haze = 0.005f;
    EXPECT_FLOAT_EQ(frontend::buildSceneFrame(tw.world().scene(), 1.0f).fogDensity, 0.005f);
    rain.setActive(true);
    EXPECT_GT(frontend::buildSceneFrame(tw.world().scene(), 1.0f).fogDensity, 2.0f * 0.005f);
}

TEST(SceneFrame, RainTurnsTheSkyGreyTheSunDimAndTheHazeThicker) {
    testing_support::TestWorld tw;
    engine::Material& sky = tw.world().assets().addMaterial("TestSky");
    sky.color = {0.2f, 0.45f, 0.9f, 1};
    sky.horizon = {0.9f, 0.85f, 0.7f, 1};
    tw.scene().skybox = &sky;
    engine::SceneObject& rain = tw.make("Rain");
    tw.add<game::rainmanage>(rain);
    rain.setActive(false);
    tw.start();
    const auto dry = frontend::buildSceneFrame(tw.world().scene(), 1.0f);
    rain.setActive(true);
    const auto wet = frontend::buildSceneFrame(tw.world().scene(), 1.0f);
    // How far a colour is from grey.
    const auto colourful = [](const glm::vec4& c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    };
    EXPECT_EQ(dry.skyColor, glm::vec4(0.2f, 0.45f, 0.9f, 1));
    EXPECT_LT(colourful(wet.skyColor), 0.5f * colourful(dry.skyColor));
    EXPECT_LT(colourful(wet.horizonColor), 0.5f * colourful(dry.horizonColor));
    EXPECT_LT(glm::length(wet.sun.color), 0.5f * glm::length(dry.sun.color));
    EXPECT_GT(wet.fogDensity, 1.5f * dry.fogDensity);
    // The fog takes the horizon's colour, so it greys with it; the sky's own light still falls.
    EXPECT_GT(glm::length(wet.sun.skyLight), 0.3f);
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
    EXPECT_GT(count(f, world.assets().builtinMeshes().box), 20);
}

// Round meshes small on screen take the coarse mesh, near ones keep the fine
// one; boxes have no coarse mesh and never change.
TEST(LevelOfDetail, RoundMeshesSmallOnScreenAreDrawnCoarse) {
    engine::Assets assets;
    const engine::BuiltinMeshes& builtin = assets.builtinMeshes();
    const engine::MeshHandle coarseSphere = assets.mesh(builtin.sphere)->coarse;
    const engine::MeshHandle coarseCylinder = assets.mesh(builtin.cylinder)->coarse;
    ASSERT_TRUE(coarseSphere);
    ASSERT_TRUE(coarseCylinder);
    EXPECT_LT(assets.mesh(coarseSphere)->data.indices.size(),
              assets.mesh(builtin.sphere)->data.indices.size());
    struct Case {
        const char* what;
        engine::MeshHandle mesh;
        float z, size;
        engine::MeshHandle drawn;
    };
    const Case cases[] = {
        {"near sphere", builtin.sphere, 5, 1, builtin.sphere},
        {"far small sphere", builtin.sphere, 200, 1, coarseSphere},
        {"far sphere as big as a hill", builtin.sphere, 200, 50, builtin.sphere},
        {"just too big to go coarse", builtin.sphere, 100, 8.0f, builtin.sphere},
        {"just small enough", builtin.sphere, 100, 7.9f, coarseSphere},
        {"far small cylinder", builtin.cylinder, 100, 0.5f, coarseCylinder},
        {"far tiny box", builtin.box, 500, 0.1f, builtin.box},
        {"an unknown mesh", engine::MeshHandle{999}, 500, 0.1f, engine::MeshHandle{999}},
    };
    for (const Case& c : cases) {
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, c.z}), glm::vec3(c.size));
        EXPECT_EQ(frontend::levelOfDetail(assets, c.mesh, model, glm::vec3(0)), c.drawn) << c.what;
    }
    // A coarse mesh with a coarser one of its own goes down as far as it is small.
    const engine::MeshHandle coarsest = assets.addMesh("Sphere, coarsest", engine::makeSphere(3, 6));
    assets.setCoarse(coarseSphere, coarsest, 0.01f);
    const glm::mat4 tiny = glm::translate(glm::mat4(1.0f), {0, 0, 1000});
    EXPECT_EQ(frontend::levelOfDetail(assets, builtin.sphere, tiny, glm::vec3(0)), coarsest);
    const glm::mat4 far = glm::translate(glm::mat4(1.0f), {0, 0, 40});
    EXPECT_EQ(frontend::levelOfDetail(assets, builtin.sphere, far, glm::vec3(0)), coarseSphere);
}

// A frame's coarse pieces are batched with their coarse mesh, in the same material.
TEST(SceneFrame, FarRoundShapesAreBatchedWithTheirCoarseMesh) {
    testing_support::TestWorld tw;
    tw.add<Camera>(tw.make("Camera"));
    engine::Material& leaf = tw.world().assets().addMaterial("TestLeaf");
    for (float z : {5.0f, 300.0f}) {
        auto& r = tw.add<MeshRenderer>(tw.make("Tree"));
        r.shape = Shape::Sphere;
        r.material = &leaf;
        r.object().setPosition({0, 0, z});
    }
    tw.start();
    const engine::Assets& assets = tw.world().assets();
    // Above Low, which leaves out what is this small on the screen.
    frontend::RenderSettings medium;
    medium.quality = frontend::Quality::Medium;
    const auto f =
        frontend::buildSceneFrame(tw.world().scene(), 1.0f, game::routeOf(tw.world().scene()), medium);
    ASSERT_EQ(f.batches.size(), 2u);
    EXPECT_EQ(f.batches[0].mesh, assets.builtinMeshes().sphere);
    EXPECT_EQ(f.batches[1].mesh, assets.mesh(assets.builtinMeshes().sphere)->coarse);
    for (const frontend::Batch& b : f.batches) {
        EXPECT_EQ(b.material, leaf.handle());
        EXPECT_EQ(b.count, 1u);
    }
    EXPECT_EQ(f.instancesOf(f.batches[1])[0].model[3].z, 300.0f);
}

// Low, the software renderer's level, leaves out what would be a few pixels
// across and draws a far building as its box in its walls' colour; the other
// levels draw both as they are.
TEST(SceneFrame, LowLeavesOutTinyPiecesAndDrawsFarBlocksAsBoxes) {
    testing_support::TestWorld tw;
    tw.add<Camera>(tw.make("Camera"));
    engine::Material& paint = tw.world().assets().addMaterial("TestPaint");
    struct Placed {
        const char* name;
        float scale, z;
    };
    // Radius 0.87 per unit of scale: 1/80 of the distance is the edge.
    for (const Placed& p :
         {Placed{"Near pebble", 1, 20}, Placed{"Far pebble", 1, 200}, Placed{"Far tower", 30, 200}}) {
        auto& r = tw.add<MeshRenderer>(tw.make(p.name));
        r.material = &paint;
        r.object().setPosition({0, 0, p.z});
        r.object().setLocalScale(glm::vec3(p.scale));
    }
    auto& block = tw.add<engine::ModelRenderer>(tw.make("Block"));
    block.model = "models/bus1.glb";
    block.node = "Body";
    block.size = {3, 3, 12};
    block.boxBeyond = 50.0f;
    tw.start();
    ASSERT_NE(block.loaded(), nullptr);
    const engine::Assets& assets = tw.world().assets();
    const auto boxesAt = [&](const frontend::SceneFrame& f, float z) {
        int n = 0;
        for (const frontend::Batch& b : f.batches)
            if (b.mesh == assets.builtinMeshes().box)
                for (const frontend::MeshInstance& i : f.instancesOf(b))
                    n += std::abs(i.model[3].z - z) < 0.01f;
        return n;
    };
    const auto frameAt = [&](frontend::Quality q, float blockZ) {
        block.object().setPosition({0, 0, blockZ});
        frontend::RenderSettings s;
        s.quality = q;
        return frontend::buildSceneFrame(tw.world().scene(), 1.0f, game::routeOf(tw.world().scene()), s);
    };
    for (const frontend::Quality q : {frontend::Quality::Low, frontend::Quality::Medium}) {
        const bool low = q == frontend::Quality::Low;
        SCOPED_TRACE(low ? "Low" : "Medium");
        const auto near = frameAt(q, 30.0f);
        EXPECT_EQ(boxesAt(near, 20.0f), 1);
        EXPECT_EQ(boxesAt(near, 200.0f), low ? 1 : 2);  // the far pebble only where it is not Low
        EXPECT_EQ(boxesAt(near, 30.0f), 0);             // the block near: its model
        const auto far = frameAt(q, 120.0f);
        EXPECT_EQ(boxesAt(far, 120.0f), low ? 1 : 0);
        if (low)
            for (const frontend::Batch& b : far.batches)
                if (b.mesh == assets.builtinMeshes().box)
                    for (const frontend::MeshInstance& i : far.instancesOf(b))
                        if (std::abs(i.model[3].z - 120.0f) < 0.01f) {
                            // Its box's size, in its model's first colour.
                            EXPECT_NEAR(glm::length(glm::vec3(i.model[2])), 12.0f, 1e-3f);
                            EXPECT_NE(b.material, assets.placeholderMaterial());
                        }
    }
}

// Low works the fog out per vertex on what is small enough for that to be
// exact and leaves what is not (the ground, a street's length) to the fog per
// pixel; rain's thicker fog makes the line come nearer. The other levels do
// every piece per pixel and have nothing apart.
TEST(SceneFrame, LowDrawsLargePiecesApartForTheirFogPerPixel) {
    testing_support::TestWorld tw;
    tw.add<Camera>(tw.make("Camera"));
    engine::Material& sky = tw.world().assets().addMaterial("TestSky");
    sky.haze = 0.004f;  // per vertex up to a radius of 20.5 m, 9.3 m in the rain
    tw.scene().skybox = &sky;
    engine::SceneObject& rain = tw.make("Rain");
    tw.add<game::rainmanage>(rain);
    rain.setActive(false);
    struct Placed {
        const char* name;
        glm::vec3 scale;
        bool broadDry, broadWet;
    };
    // Radius 0.87 per unit of the largest scale.
    const Placed placed[] = {{"Kerb stone", {1, 1, 1}, false, false},
                             {"Shop", {14, 12, 14}, false, true},
                             {"Street", {12, 0.2f, 300}, true, true}};
    float z = 30.0f;
    for (const Placed& p : placed) {
        auto& r = tw.add<MeshRenderer>(tw.make(p.name));
        r.object().setPosition({0, 0, z += 10.0f});
        r.object().setLocalScale(p.scale);
    }
    tw.start();
    const engine::MeshHandle box = tw.world().assets().builtinMeshes().box;
    const auto frame = [&](frontend::Quality q) {
        frontend::RenderSettings s;
        s.quality = q;
        return frontend::buildSceneFrame(tw.world().scene(), 1.0f, game::routeOf(tw.world().scene()), s);
    };
    for (const bool wet : {false, true}) {
        SCOPED_TRACE(wet ? "rain" : "dry");
        rain.setActive(wet);
        int broad = 0;
        for (const Placed& p : placed) broad += wet ? p.broadWet : p.broadDry;
        const auto low = frame(frontend::Quality::Low);
        EXPECT_EQ(count(low, box, low.broad), broad);
        EXPECT_EQ(count(low, box, low.batches), 3 - broad);
        const auto medium = frame(frontend::Quality::Medium);
        EXPECT_TRUE(medium.broad.empty());
        EXPECT_EQ(count(medium, box, medium.batches), 3);
    }
}

// The sky is drawn over the part of the screen looking at or above the
// horizon: all of it looking up, the top half looking level, none looking
// straight down, and a five-cornered piece when the view is rolled.
TEST(SkyOnScreen, IsTheScreenAboveTheHorizon) {
    const auto area = [](const std::vector<glm::vec2>& c) {
        float twice = 0.0f;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const glm::vec2 a = c[i], b = c[(i + 1) % c.size()];
            twice += a.x * b.y - b.x * a.y;
        }
        return twice * 0.5f;  // counter-clockwise corners give a positive area
    };
    const glm::vec3 right(1, 0, 0), up(0, 1, 0);
    EXPECT_FLOAT_EQ(area(frontend::skyOnScreen({0, 0, 1}, right, up)), 2.0f);   // level: the top half
    EXPECT_FLOAT_EQ(area(frontend::skyOnScreen({0, 2, 1}, right, up)), 4.0f);   // looking up: all
    EXPECT_TRUE(frontend::skyOnScreen({0, -2, 1}, right, up).empty());          // looking down
    for (const glm::vec2& c : frontend::skyOnScreen({0, -0.5f, 1}, right, up))  // pitched down
        EXPECT_GE(c.y, 0.5f - 1e-6f);
    // Rolled and pitched up: the horizon leaves only the bottom left corner below it.
    const auto rolled = frontend::skyOnScreen({0, 0.8f, 1}, glm::vec3(1, 0.5f, 0), up);
    ASSERT_EQ(rolled.size(), 5u);
    EXPECT_NEAR(area(rolled), 4.0f - 0.5f * 1.4f * 0.7f, 1e-5f);  // the corner cut at x 0.4 and y -0.3
    for (const glm::vec2& c : rolled) EXPECT_GE(0.8f + c.x * 0.5f + c.y, -1e-6f);
}

// The scene is drawn at the render scale of the window, which never goes
// outside half to all of it, nor under a pixel.
TEST(RenderSettings, TheScenesPixelsFollowTheRenderScale) {
    struct Case {
        float scale;
        int width, height;
        glm::ivec2 pixels;
    };
    const Case cases[] = {
        {1.0f, 1280, 720, {1280, 720}}, {0.5f, 1280, 720, {640, 360}},  {0.75f, 1281, 721, {961, 541}},
        {0.25f, 1280, 720, {640, 360}}, {1.5f, 1280, 720, {1280, 720}}, {std::nanf(""), 800, 600, {800, 600}},
        {0.5f, 1, 1, {1, 1}},           {0.5f, 0, 0, {1, 1}},
    };
    for (const Case& c : cases) {
        frontend::RenderSettings s;
        s.renderScale = c.scale;
        EXPECT_EQ(frontend::scenePixels(s, c.width, c.height), c.pixels) << c.scale << " of " << c.width;
    }
}

// A lamp that is lit is read from afar, however small: Low leaves out a far
// traffic light's dark lamps but never the one showing.
TEST(SceneFrame, LowKeepsALitLampHoweverFar) {
    testing_support::TestWorld tw;
    tw.add<Camera>(tw.make("Camera"));
    auto& light = tw.add<engine::ModelRenderer>(tw.make("Light"));
    light.model = "models/traffic_light.glb";
    light.size = {0.5f, 4.2f, 0.5f};
    light.object().setPosition({0, 0, 120});
    light.lamps.red = true;
    tw.start();
    ASSERT_NE(light.loaded(), nullptr);
    const engine::Assets& assets = tw.world().assets();
    const auto shown = [&](frontend::Quality q, const std::string& material) {
        frontend::RenderSettings s;
        s.quality = q;
        const auto f =
            frontend::buildSceneFrame(tw.world().scene(), 1.0f, game::routeOf(tw.world().scene()), s);
        int n = 0;
        for (const frontend::Batch& b : f.batches)
            if (const engine::Material* m = assets.material(b.material);
                m && m->name.ends_with("#" + material))
                n += static_cast<int>(b.count);
        return n;
    };
    EXPECT_GT(shown(frontend::Quality::Medium, "SignalRed_On"), 0);
    EXPECT_GT(shown(frontend::Quality::Medium, "SignalGreen"), 0);
    EXPECT_GT(shown(frontend::Quality::Low, "SignalRed_On"), 0);
    EXPECT_EQ(shown(frontend::Quality::Low, "SignalGreen"), 0);
}
