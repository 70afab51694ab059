// Solid contacts as the physics layer reports them to the game's readers:
// once when two things meet, never for triggers, and never naming an object
// that has left the world.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Keeps the order of the contacts and puts the moving body first, so one comparison checks count,
// order and roles.
std::vector<std::string> names(const std::vector<engine::SolidContact>& contacts) {
    std::vector<std::string> out;
    for (const engine::SolidContact& c : contacts) out.push_back(c.body->name() + " on " + c.other->name());
    return out;
}

TEST(Contacts, ABoxLandingOnTheGroundIsReportedOnceAndAgainOnlyAfterItLeftIt) {
    PhysicsWorld w;
    w.ground();
    SceneObject& crate = w.object("Crate", {0, 3, 0});
    PhysicsWorld::box(crate, {1, 1, 1});
    auto& body = PhysicsWorld::body(crate, false);
    w.start();
    // Taking the contacts also empties the list, so anything reported during the start is dropped
    // before the fall.
    w.world().physics()->takeContacts();
    w.advance(1.5);
    std::vector<engine::SolidContact> landed = w.world().physics()->takeContacts();
    ASSERT_EQ(names(landed), std::vector<std::string>{"Crate on Ground"});
    // A fall of 2.5 m ends at about 7 m/s; the low limit leaves room for how the impact speed is
    // sampled.
    EXPECT_GT(landed[0].speed, 3.0f) << "it fell from 2.5 m";

    w.advance(1.0);
    EXPECT_TRUE(w.world().physics()->takeContacts().empty()) << "resting is the same contact";

    body.setKinematic(true);
    crate.setPosition({0, 3, 0});
    // This step lets physics see the crate away from the ground. Without it the lift and the drop
    // could pass as one unbroken contact.
    w.step();
    body.setKinematic(false);
    w.advance(1.5);
    EXPECT_EQ(names(w.world().physics()->takeContacts()), std::vector<std::string>{"Crate on Ground"});
}

TEST(Contacts, TriggersAndThingsThatOnlyComeCloseAreNoContact) {
    PhysicsWorld w;
    w.ground();
    SceneObject& zone = w.object("Zone", {0, 1, 0});
    PhysicsWorld::box(zone, {4, 2, 4}, true);
    SceneObject& crate = w.object("Crate", {0, 4, 0});
    PhysicsWorld::box(crate, {1, 1, 1});
    PhysicsWorld::body(crate, false);
    // The wall covers x = 0.7 to 1.7 and the crate ends at 0.5, which leaves a gap of 0.2 m.
    SceneObject& wall = w.object("Wall", {1.2f, 0.5f, 0});
    PhysicsWorld::box(wall, {1, 1, 1});
    w.start();
    w.advance(2.0);
    // The crate falls through the zone and lands beside the wall, a finger's width away.
    EXPECT_EQ(names(w.world().physics()->takeContacts()), std::vector<std::string>{"Crate on Ground"});
}

TEST(Contacts, AnObjectThatLeavesTheWorldIsNoLongerNamed) {
    PhysicsWorld w;
    w.ground();
    SceneObject& crate = w.object("Crate", {0, 2, 0});
    PhysicsWorld::box(crate, {1, 1, 1});
    PhysicsWorld::body(crate, false);
    SceneObject& other = w.object("Other", {5, 2, 0});
    PhysicsWorld::box(other, {1, 1, 1});
    PhysicsWorld::body(other, false);
    w.start();
    w.advance(1.5);
    // Both crates have landed and their contacts are still waiting to be read, so leaving the
    // world must also remove what was already recorded.
    crate.setActive(false);
    EXPECT_EQ(names(w.world().physics()->takeContacts()), std::vector<std::string>{"Other on Ground"});
}

TEST(Contacts, AReaderThatNeverComesKeepsOnlyTheRecentOnes) {
    PhysicsWorld w;
    w.ground();
    for (int i = 0; i < 100; ++i) {
        // Crates 3 m apart land separately after a drop of 0.5 m, giving a hundred different
        // contacts. Fewer than that must be kept, but the exact limit is left open.
        SceneObject& c = w.object("Crate " + std::to_string(i), {static_cast<float>(i) * 3.0f, 1.0f, 0});
        PhysicsWorld::box(c, {1, 1, 1});
        PhysicsWorld::body(c, false);
    }
    w.start();
    w.advance(2.0);
    const std::vector<engine::SolidContact> kept = w.world().physics()->takeContacts();
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), 100u);
}

}  // namespace
}  // namespace physics_test
