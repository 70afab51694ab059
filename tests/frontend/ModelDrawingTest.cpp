#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Vehicle.h"
#include "engine/render/Renderers.h"
#include "frontend/SceneView.h"
#include "support/TestWorld.h"

namespace {

using engine::ModelRenderer;
using engine::SceneObject;

// The bus of the first slot on a wide floor, as the game spawns it.
class BusModel : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.world().setPhysics(engine::makePhysics(tw.world()));
        std::string error;
        ASSERT_TRUE(tw.loadJson(R"({"objects": [
            {"name": "Floor", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
            {"prefab": "Bus_1", "id": "bus", "position": [0, 0.05, 0]}]})",
                                &error))
            << error;
        tw.start();
        bus = tw.world().scene().findWithTag("Player");
        ASSERT_NE(bus, nullptr);
        vehicle = bus->getComponent<engine::Vehicle>();
        ASSERT_NE(vehicle, nullptr);
        tw.advance(1.0);  // settled on its wheels
    }
    const ModelRenderer& renderer(const std::string& name) {
        for (const ModelRenderer* m : bus->getComponentsInChildren<ModelRenderer>())
            if (m->object().name() == name) return *m;
        ADD_FAILURE() << "no model renderer on " << name;
        return *bus->getComponentsInChildren<ModelRenderer>().front();
    }
    std::vector<frontend::ModelPiece> pieces(const std::string& name) {
        std::vector<frontend::ModelPiece> out;
        frontend::appendModelPieces(renderer(name), tw.world().assets(), out);
        return out;
    }
    // Where the first piece of an object's model sits, in the bus's own space.
    glm::vec3 inBus(const std::string& name) {
        const auto p = pieces(name);
        EXPECT_FALSE(p.empty());
        return bus->inverseTransformPoint(glm::vec3(p.front().model[3]));
    }
    // A wheel's axle and forward directions in the bus's space.
    glm::vec3 axis(const std::string& wheel, int column) {
        const auto p = pieces(wheel);
        return glm::normalize(glm::inverse(bus->rotation()) * glm::vec3(p.front().model[column]));
    }
    testing_support::TestWorld tw;
    SceneObject* bus = nullptr;
    engine::Vehicle* vehicle = nullptr;
};

TEST_F(BusModel, EveryPartIsTheModelNotThePlaceholder) {
    EXPECT_TRUE(tw.log().lines().empty() || tw.log().lines().front().find("model") == std::string::npos);
    // The seated figures show once someone sits: their models are read then.
    for (SceneObject* seated : bus->findChild("Seated")->children()) seated->setActive(true);
    tw.step();
    for (const ModelRenderer* m : bus->getComponentsInChildren<ModelRenderer>(true)) {
        SCOPED_TRACE(m->object().path());
        EXPECT_NE(m->loaded(), nullptr);
        std::vector<frontend::ModelPiece> p;
        frontend::appendModelPieces(*m, tw.world().assets(), p);
        ASSERT_FALSE(p.empty());
        EXPECT_NE(p.front().mesh, tw.world().assets().builtinMeshes().box);
    }
}

TEST_F(BusModel, TheDoorsSlideOpenWithDoorOpenAndCloseAgain) {
    const glm::vec3 shut = inBus("Front Door"), rearShut = inBus("Rear Door");
    for (const char* door : {"Front Door", "Rear Door"})
        tw.world()
            .scene()
            .find("Bus 1/Bodywork/" + std::string(door))
            ->getComponent<engine::Animator>()
            ->setBool("DoorOpen", true);
    tw.advance(1.0);
    const glm::vec3 open = inBus("Front Door"), rearOpen = inBus("Rear Door");
    // Out from the side and along it, as the door's motion says.
    EXPECT_NEAR(open.x - shut.x, 0.12f, 0.02f);
    EXPECT_NEAR(open.z - shut.z, 1.15f, 0.02f);
    EXPECT_NEAR(rearOpen.z - rearShut.z, 1.15f, 0.02f);
    // The body stays where it was.
    EXPECT_NEAR(glm::length(inBus("Body") - glm::vec3(0.0f)), 0.0f, 0.05f);
    tw.world()
        .scene()
        .find("Bus 1/Bodywork/Front Door")
        ->getComponent<engine::Animator>()
        ->setBool("DoorOpen", false);
    tw.advance(1.0);
    EXPECT_NEAR(glm::length(inBus("Front Door") - shut), 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(inBus("Rear Door") - rearOpen), 0.0f, 0.02f);
}

TEST_F(BusModel, WheelsRollWithTheSpeedAndTheFrontOnesSteer) {
    // At rest the wheels stand still.
    const glm::vec3 restUp = axis("Wheel_1", 1);
    tw.advance(0.5);
    EXPECT_GT(glm::dot(axis("Wheel_1", 1), restUp), 0.9999f);

    vehicle->playerDriven = false;
    vehicle->controls = {1.0f, 0.0f, 0.0f, false};
    tw.advance(4.0);
    ASSERT_GT(vehicle->speedKmh(), 15.0f);
    // Over one frame each wheel turns by about the distance rolled over its radius.
    for (const char* w : {"Wheel_1", "Wheel_2", "Wheel_3", "Wheel_4"}) {
        SCOPED_TRACE(w);
        const glm::vec3 before = axis(w, 1);
        const float speed = vehicle->speedKmh() / 3.6f;
        tw.step(1);
        const float turned = std::acos(std::clamp(glm::dot(axis(w, 1), before), -1.0f, 1.0f));
        const float expected = speed / 60.0f / 0.55f;
        EXPECT_NEAR(turned, expected, expected * 0.3f);
        // The wheel still stands across the bus: its axle is the bus's x.
        EXPECT_GT(std::fabs(axis(w, 0).x), 0.99f);
    }
    // Steered, the front wheels turn off the bus's heading and the rear ones do not.
    vehicle->controls = {0.3f, 0.0f, 1.0f, false};
    tw.advance(0.5);
    for (const char* w : {"Wheel_1", "Wheel_2"}) EXPECT_LT(std::fabs(axis(w, 0).x), 0.99f) << w;
    for (const char* w : {"Wheel_3", "Wheel_4"}) EXPECT_GT(std::fabs(axis(w, 0).x), 0.999f) << w;
}

TEST_F(BusModel, TheBrakeLampsLightWhileBraking) {
    const auto lampGlow = [&] {
        float glow = 0.0f;
        for (const auto& p : pieces("Bumpers"))
            if (p.material && p.material->name.find("BrakeLamp") != std::string::npos)
                glow = std::max(glow, p.material->emissive.r);
        return glow;
    };
    vehicle->playerDriven = false;
    vehicle->controls = {1.0f, 0.0f, 0.0f, false};
    tw.advance(3.0);
    const float driving = lampGlow();
    vehicle->controls = {0.0f, 1.0f, 0.0f, false};
    tw.step(2);
    const float braking = lampGlow();
    EXPECT_GT(braking, driving + 0.5f);
    vehicle->controls = {0.0f, 0.0f, 0.0f, false};
    tw.step(1);
    EXPECT_EQ(lampGlow(), driving);
}

// A model that cannot be read is a marked box where the scene put it, with
// one error in the log for all the objects that use the file.
TEST(ModelPlaceholder, AMissingFileOrNodeIsAMarkedBoxAndOneError) {
    testing_support::TestWorld tw;
    std::string error;
    ASSERT_TRUE(tw.loadJson(R"({"objects": [
        {"name": "Camera", "position": [0, 2, -10], "components": [{"type": "Camera"}]},
        {"name": "A", "position": [2, 0, 0], "components": [{"type": "ModelRenderer", "model": "models/nowhere.glb",
            "center": [0, 1, 0], "size": [2, 2, 4]}]},
        {"name": "B", "components": [{"type": "ModelRenderer", "model": "models/nowhere.glb"}]},
        {"name": "C", "components": [{"type": "ModelRenderer", "model": "models/bus1.glb", "node": "Wing"}]},
        {"name": "D", "components": [{"type": "ModelRenderer", "model": "models/bus1.glb", "node": "Door_Front"}]}]})",
                            &error))
        << error;
    tw.start();
    int missing = 0, noNode = 0;
    for (const std::string& line : tw.log().lines()) {
        missing += line.find("models/nowhere.glb") != std::string::npos;
        noNode +=
            line.find("no node 'Wing'") != std::string::npos && line.find("bus1.glb") != std::string::npos;
    }
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(noNode, 1);

    const frontend::SceneFrame f = frontend::buildSceneFrame(tw.world().scene(), 1.5f);
    const engine::Assets& assets = tw.world().assets();
    std::vector<glm::mat4> boxes;
    for (const frontend::Batch& b : f.batches)
        if (b.mesh == assets.builtinMeshes().box && b.material == assets.placeholderMaterial())
            for (const frontend::MeshInstance& i : f.instancesOf(b)) boxes.push_back(i.model);
    ASSERT_EQ(boxes.size(), 3u);  // A, B and C; D is drawn from its model
    bool sawA = false;
    for (const glm::mat4& m : boxes)
        if (glm::length(glm::vec3(m[3]) - glm::vec3(2, 1, 0)) < 1e-4f) {
            sawA = true;
            EXPECT_NEAR(glm::length(glm::vec3(m[2])), 4.0f, 1e-4f);
        }
    EXPECT_TRUE(sawA);
}

// Every model a scene names is read while it loads, the switched-off
// objects' too: the frame a level switches its set on does not wait on files.
TEST(ModelPreload, ASceneReadsItsModelsWhileItLoads) {
    testing_support::TestWorld tw;
    tw.addBuildScene(7, "Waiting", [](engine::Scene& s) {
        engine::SceneObject& set = s.createObject("Set");
        set.setActive(false);
        auto& bus = set.addComponent<engine::ModelRenderer>();
        bus.model = "models/bus1.glb";
        bus.node = "Body";
        set.addComponent<engine::ModelRenderer>().model = "models/nowhere.glb";
    });
    ASSERT_TRUE(tw.world().loadNow("Waiting"));
    // Read already: the broken one is reported before any frame or activation.
    int reported = 0;
    for (const std::string& line : tw.log().lines())
        reported += line.find("models/nowhere.glb") != std::string::npos;
    EXPECT_EQ(reported, 1);
    engine::SceneObject* set = tw.world().scene().find("Set");
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->activeInHierarchy());
    const std::size_t lines = tw.log().lines().size();
    set->setActive(true);
    tw.step(1);
    EXPECT_EQ(tw.log().lines().size(), lines);
    ASSERT_NE(set->getComponent<engine::ModelRenderer>()->loaded(), nullptr);
}

}  // namespace
