#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/LevelDynamicsWorld.h"

namespace {

// The same little level in a world: a yard of static boxes, crates dropped
// on it that settle and fall asleep, a kinematic sweeper that wakes them, and
// a static trigger. Statics and crates leave and join during the run, which
// reorders Bullet's object array.
template <class WorldT>
struct Yard {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    WorldT world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape tile{btVector3(2, 0.5f, 2)};
    btBoxShape crateShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape sweeperShape{btVector3(0.5f, 1, 3)};
    std::vector<std::unique_ptr<btRigidBody>> statics, crates;
    std::unique_ptr<btRigidBody> sweeper;
    std::unique_ptr<btCollisionObject> zone;

    Yard() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) {
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &tile);
                info.m_startWorldTransform.setOrigin(btVector3(4.0f * x, -0.5f + 0.01f * ((x * z) % 7), 4.0f * z));
                statics.push_back(std::make_unique<btRigidBody>(info));
                world.addRigidBody(statics.back().get(), 1, 2 | 4);
            }
        for (int i = 0; i < 24; ++i) {
            btVector3 inertia;
            crateShape.calculateLocalInertia(20, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(20, nullptr, &crateShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(2.0f + 1.5f * (i % 6), 0.8f, 6.0f + 1.5f * (i / 6)));
            crates.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(crates.back().get(), 2, 1 | 2 | 4);
        }
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &sweeperShape);
        info.m_startWorldTransform.setOrigin(btVector3(-6, 1, 8));
        sweeper = std::make_unique<btRigidBody>(info);
        sweeper->setCollisionFlags(sweeper->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        sweeper->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(sweeper.get(), 4, 2);
        zone = std::make_unique<btCollisionObject>();
        zone->setCollisionShape(&tile);
        zone->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        zone->getWorldTransform().setOrigin(btVector3(8, 1, 8));
        world.addCollisionObject(zone.get(), 1, 2);
        zone->setActivationState(ISLAND_SLEEPING);
    }

    void step(int frame) {
        // The sweeper waits long enough for the crates to fall asleep, then pushes through.
        if (frame > 300) {
            btTransform t = sweeper->getWorldTransform();
            t.getOrigin() += btVector3(0.08f, 0, 0.01f * std::sin(frame * 0.1f));
            sweeper->setWorldTransform(t);
        }
        if (frame == 330) world.removeRigidBody(statics[3].get());    // a tile under nothing
        if (frame == 350) world.removeRigidBody(statics[22].get());   // a tile under crates
        if (frame == 370) world.addRigidBody(statics[22].get(), 1, 2 | 4);
        if (frame == 390) world.removeRigidBody(crates[5].get());
        if (frame == 410) world.addRigidBody(crates[5].get(), 2, 1 | 2 | 4);
        world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
    }

    // Every body's pose and sleep state, bit for bit.
    std::vector<unsigned char> state() const {
        std::vector<unsigned char> out;
        auto put = [&](const btCollisionObject& o) {
            const btTransform& t = o.getWorldTransform();
            const auto* bytes = reinterpret_cast<const unsigned char*>(&t);
            out.insert(out.end(), bytes, bytes + sizeof t);
            const int sleep = o.getActivationState();
            const auto* s = reinterpret_cast<const unsigned char*>(&sleep);
            out.insert(out.end(), s, s + sizeof sleep);
        };
        for (const auto& c : crates) put(*c);
        put(*sweeper);
        return out;
    }
    int asleep() const {
        int n = 0;
        for (const auto& c : crates) n += c->getActivationState() == ISLAND_SLEEPING;
        return n;
    }
};

TEST(LevelDynamicsWorldTest, StepsExactlyAsBulletsOwnWorldWhileObjectsComeAndGo) {
    auto plain = std::make_unique<Yard<btDiscreteDynamicsWorld>>();
    auto level = std::make_unique<Yard<engine::LevelDynamicsWorld>>();
    int mostAsleep = 0;
    for (int f = 0; f < 600; ++f) {
        plain->step(f);
        level->step(f);
        ASSERT_EQ(plain->state(), level->state()) << "the worlds part at frame " << f;
        mostAsleep = std::max(mostAsleep, plain->asleep());
    }
    // The run went through what the walks look after: crates asleep, then woken and pushed.
    EXPECT_GT(mostAsleep, 20);
    EXPECT_LT(plain->asleep(), mostAsleep);
    EXPECT_GT(std::fabs(plain->crates[0]->getWorldTransform().getOrigin().x() - 2.0f), 0.5f);
}

TEST(LevelDynamicsWorldTest, WalksOnlyWhatMoves) {
    Yard<engine::LevelDynamicsWorld> yard;
    yard.step(0);
    // 24 crates and the sweeper; the 100 tiles and the zone are settled.
    EXPECT_EQ(yard.world.walkedCount(), 25);
    yard.world.removeRigidBody(yard.crates[0].get());
    EXPECT_EQ(yard.world.walkedCount(), 24);
}

}  // namespace
