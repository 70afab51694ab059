/*
 * Runs small scenes through the physics step and checks where bodies end up after being released,
 * held, moved by hand, left without ground or paired with unusable colliders. Each test builds its
 * objects, starts the world, advances it by seconds or single steps and reads positions back with
 * a small tolerance for settling. Start heights are chosen so that a body that was held and one
 * that fell end far apart. The suites for rejected shapes also search the world's log for the
 * report.
 */
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Matches a fragment, so a test can pin one part of a message without fixing its whole wording.
bool logged(PhysicsWorld& w, const std::string& part) {
    for (const auto& line : w.log().lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Like the free-drive drop zone: the player entering releases a rock held up in the air.
class DropZone : public engine::Behaviour {
  public:
    engine::Ref<SceneObject> rocktro;
    void onTriggerEnter(engine::BoxCollider& other) override {
        if (other.object().tag() != "Player") return;
        log("Collision");
        // The body turns dynamic before its object wakes, so it enters the simulation ready to
        // fall rather than held in the air.
        rocktro->getComponent<engine::Rigidbody>()->setKinematic(false);
        rocktro->setActive(true);
    }
};

TEST(Bodies, ARockHeldKinematicAndInactiveFallsWhenTheZoneReleasesIt) {
    PhysicsWorld w;
    w.ground();
    SceneObject& rock = w.object("rocktro", {0, 10, 30});
    PhysicsWorld::box(rock, {2, 2, 2});
    PhysicsWorld::body(rock, true, true, 500);
    rock.setActive(false);
    SceneObject& zone = w.object("drop", {0, 1, 20});
    PhysicsWorld::box(zone, {6, 2, 2}, true);
    zone.addComponent<DropZone>().rocktro = &rock;
    SceneObject& car = w.object("Car", {0, 1, 0});
    car.setTag("Player");
    PhysicsWorld::box(car, {2, 1.5f, 4});
    PhysicsWorld::body(car, true);
    w.start();
    // A second with the car far away shows that the rock is not released by time passing alone.
    w.advance(1.0);
    EXPECT_FALSE(rock.activeSelf());
    // The 4 m long car now covers z = 17 to 21 and overlaps the zone at 19 to 21, but stays clear
    // of the rock at 29 to 31.
    car.setPosition({0, 1, 19});
    w.step();
    EXPECT_TRUE(rock.activeSelf());
    EXPECT_TRUE(logged(w, "Collision"));
    EXPECT_FALSE(rock.getComponent<engine::Rigidbody>()->isKinematic());
    // The rock's centre drops 9 m, from 10 to 1, which takes about 1.4 s; the rest of the time
    // lets it settle.
    w.advance(3.0);
    EXPECT_NEAR(rock.position().y, 1.0f, 0.05f) << "fell and came to rest on the ground";
}

TEST(Bodies, HoldingAFallingBodyStopsItWhereItIsAndReleasingDropsItFromRest) {
    PhysicsWorld w;
    w.ground();
    SceneObject& box = w.object("Box", {0, 20, 0});
    PhysicsWorld::box(box, {1, 1, 1});
    auto& body = PhysicsWorld::body(box, false);
    w.start();
    w.advance(1.0);
    ASSERT_LT(body.velocity.y, -9.0f);
    // Holding must clear the velocity as well as stop the motion, or the old speed of nearly 10
    // m/s would come back on release.
    body.setKinematic(true);
    const Vec3 held = box.position();
    EXPECT_EQ(body.velocity, Vec3(0.0f));
    w.advance(1.0);
    EXPECT_EQ(box.position(), held);
    body.setKinematic(false);
    // Exactly one step, because the speed expected next is a single step of gravity: 9.81 / 60,
    // about 0.16 m/s.
    w.step();
    EXPECT_NEAR(body.velocity.y, -9.81f / 60.0f, 1e-3f) << "falls from rest again";
    w.advance(3.0);
    EXPECT_NEAR(box.position().y, 0.5f, 0.05f);
}

TEST(Bodies, TheGameCanPutASimulatedBodySomewhereElse) {
    PhysicsWorld w;
    w.ground();
    SceneObject& box = w.object("Box", {0, 0.5f, 0});
    PhysicsWorld::box(box, {1, 1, 1});
    PhysicsWorld::body(box, false);
    w.start();
    w.advance(0.5);
    // Physics drives this body's transform, so the next step has to take up the pose written here
    // instead of putting the old one back.
    box.setPosition({40, 5, -3});
    box.setEulerAngles({0, 90, 0});
    w.step();
    // Height is left out here because gravity has already acted during the step; x and z are
    // unaffected by it.
    EXPECT_NEAR(box.position().x, 40.0f, 1e-3f);
    EXPECT_NEAR(box.position().z, -3.0f, 1e-3f);
    EXPECT_NEAR(box.eulerAngles().y, 90.0f, 0.01f);
    w.advance(2.0);
    EXPECT_NEAR(box.position().y, 0.5f, 0.05f) << "and it goes on under physics from there";
    EXPECT_NEAR(box.position().x, 40.0f, 0.01f);
}

TEST(Bodies, DisablingTheGroundsBoxColliderLetsABodyFallThrough) {
    PhysicsWorld w;
    SceneObject& ground = w.ground(50);
    SceneObject& box = w.object("Box", {0, 0.5f, 0});
    PhysicsWorld::box(box, {1, 1, 1});
    PhysicsWorld::body(box, false);
    w.start();
    // The box settles first, so the collider is taken away from under a body that is already
    // resting on it.
    w.advance(1.0);
    EXPECT_NEAR(box.position().y, 0.5f, 0.02f);
    ground.getComponent<engine::BoxCollider>()->setEnabled(false);
    // A second of free fall covers about 4.9 m and ends near y = -4.4, well past the limit of -3.
    w.advance(1.0);
    EXPECT_LT(box.position().y, -3.0f);
}

TEST(Bodies, InactiveObjectsTakeNoPart) {
    PhysicsWorld w;
    SceneObject& ground = w.ground(50);
    ground.setActive(false);
    SceneObject& box = w.object("Box", {0, 0.5f, 0});
    PhysicsWorld::box(box, {1, 1, 1});
    PhysicsWorld::body(box, false);
    w.start();
    w.advance(1.0);
    EXPECT_LT(box.position().y, -3.0f);
}

TEST(Bodies, CollidersOnChildrenMoveWithTheirBody) {
    PhysicsWorld w;
    w.ground();
    SceneObject& cart = w.object("Cart", {0, 3, 0});
    // The cart has a body but no box of its own, so it can stand only if the boxes of both
    // children are attached to that body at their offsets.
    PhysicsWorld::body(cart, false, true, 10);
    for (float x : {-2.0f, 2.0f}) {
        SceneObject& leg = w.object("Leg", {x, 0, 0}, &cart);
        PhysicsWorld::box(leg, {0.5f, 2, 0.5f});
    }
    w.start();
    w.advance(3.0);
    // Resting on both legs: the cart's origin is a leg's half height above the ground.
    EXPECT_NEAR(cart.position().y, 1.0f, 0.05f);
    // An up component above 0.999 allows a tilt of less than about 2.6 degrees, so one leg
    // carrying the cart alone would fail.
    EXPECT_GT(cart.up().y, 0.999f);
}

TEST(Bodies, PhysicsInstalledLaterPicksUpWhatIsAlreadyLive) {
    // A plain test world is used because the fixture's world installs physics in its constructor,
    // which would rule out the late installation.
    testing_support::TestWorld tw;
    SceneObject& ground = tw.make("Ground");
    ground.setLocalPosition({0, -0.5f, 0});
    PhysicsWorld::box(ground, {50, 1, 50});
    SceneObject& box = tw.make("Box");
    box.setLocalPosition({0, 3, 0});
    PhysicsWorld::box(box, {1, 1, 1});
    PhysicsWorld::body(box, false);
    tw.start();
    // The objects are live by now, so the new physics has to find them itself; otherwise the box
    // would still hang at y = 3.
    tw.world().setPhysics(engine::makePhysics(tw.world()));
    tw.advance(2.0);
    EXPECT_NEAR(box.position().y, 0.5f, 0.05f);
}

// The message is a fragment to look for in the log, while the name only labels a failure.
struct BadCollider {
    const char* name;
    Vec3 size;
    Vec3 scale;
    const char* message;
};

class BadColliders : public ::testing::TestWithParam<BadCollider> {};

TEST_P(BadColliders, AreReportedByObjectAndTakeNoPart) {
    PhysicsWorld w;
    w.ground();
    // The shelf lies between the box and the ground. With a valid height of 1 its top would be at
    // y = 2 and the box would stop at 2.5 instead of 0.5.
    SceneObject& bad = w.object("Shelf", {0, 1.5f, 0});
    bad.setLocalScale(GetParam().scale);
    PhysicsWorld::box(bad, GetParam().size);
    SceneObject& box = w.object("Box", {0, 3, 0});
    PhysicsWorld::box(box, {1, 1, 1});
    PhysicsWorld::body(box, false);
    w.start();
    w.advance(2.0);
    EXPECT_TRUE(logged(w, GetParam().message)) << GetParam().name;
    EXPECT_NEAR(box.position().y, 0.5f, 0.05f) << "falls past it onto the ground";
}

// The last row has a valid size of its own; only the product with the scale, 4 x 0 x 4, is
// unusable.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BadColliders,
    ::testing::Values(BadCollider{"zero side", {4, 0, 4}, {1, 1, 1}, "BoxCollider on 'Shelf' has size"},
                      BadCollider{"negative side", {4, -1, 4}, {1, 1, 1}, "three positive sides"},
                      BadCollider{"flattened by scale", {4, 1, 4}, {1, 0, 1}, "at scale"}));

// The heights member is how many samples to supply, not their values.
struct BadTerrain {
    int columns, rows;
    float cell;
    std::size_t heights;
    const char* message;
};

class BadTerrains : public ::testing::TestWithParam<BadTerrain> {};

TEST_P(BadTerrains, AreReportedAndBuildNoGround) {
    PhysicsWorld w;
    SceneObject& hill = w.object("Hill");
    auto& t = hill.addComponent<engine::TerrainCollider>();
    t.columns = GetParam().columns;
    t.rows = GetParam().rows;
    t.cellSize = GetParam().cell;
    // All samples are zero, so a grid that was built after all would be flat at y = 0 and catch
    // the box at 0.5 instead of letting it drop below zero.
    t.heights.assign(GetParam().heights, 0.0f);
    SceneObject& box = w.object("Box", {1, 3, 1});
    PhysicsWorld::box(box, {1, 1, 1});
    PhysicsWorld::body(box, false);
    w.start();
    w.advance(1.0);
    EXPECT_TRUE(logged(w, "TerrainCollider on 'Hill'"));
    EXPECT_TRUE(logged(w, GetParam().message));
    EXPECT_LT(box.position().y, 0.0f);
}

// Each row breaks one rule and keeps the others: 1 x 3 does come with its 3 heights, and the grid
// with cell size 0 has all 9.
INSTANTIATE_TEST_SUITE_P(Bodies, BadTerrains,
                         ::testing::Values(BadTerrain{3, 3, 1, 8,
                                                      "expected 9 heights (3 columns x 3 rows), found 8"},
                                           BadTerrain{1, 3, 1, 3, "at least 2 columns and 2 rows"},
                                           BadTerrain{3, 3, 0, 9, "cellSize must be positive"}));

TEST(Terrain, ABodyRestsOnTheHeightsWhereTheyAre) {
    PhysicsWorld w;
    // The object's position is the grid's corner, not its centre: 3 cells of 4 m reach from 10 to
    // 22 in x and z, which puts the flat top at 14 to 18. A grid centred on the object would end
    // at 16 and leave OnTop at its edge.
    SceneObject& hill = w.object("Hill", {10, 0, 10});
    auto& t = hill.addComponent<engine::TerrainCollider>();
    t.columns = 4;
    t.rows = 4;
    t.cellSize = 4;
    // A flat top 2 m high between 4 m and 8 m from the grid's corner, sloping down all round.
    t.heights = {0, 0, 0, 0, 0, 2, 2, 0, 0, 2, 2, 0, 0, 0, 0, 0};
    SceneObject& onTop = w.object("OnTop", {16, 6, 16});
    PhysicsWorld::box(onTop, {0.4f, 0.4f, 0.4f});
    PhysicsWorld::body(onTop, false);
    SceneObject& beside = w.object("Beside", {6, 6, 16});  // outside the grid
    PhysicsWorld::box(beside, {0.4f, 0.4f, 0.4f});
    PhysicsWorld::body(beside, false);
    w.start();
    w.advance(2.0);
    // The top at 2 plus half of the 0.4 m box gives 2.2.
    EXPECT_NEAR(onTop.position().y, 2.2f, 0.05f);
    EXPECT_NEAR(onTop.position().x, 16.0f, 0.05f);
    EXPECT_LT(beside.position().y, -5.0f);
}

}  // namespace
}  // namespace physics_test
