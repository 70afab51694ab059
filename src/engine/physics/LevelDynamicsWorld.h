#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

// Bullet's discrete world walks every collision object several times a step:
// for bounds, for kinematic state, twice for islands. A level's static boxes
// change in none of those walks, and a city has over 1,600 of them against a
// dozen things that move. This world keeps the list of objects the walks can
// change, rebuilt whenever an object joins or leaves, and walks that list
// alone, in the same order, doing the same to each: a step ends in exactly the
// state Bullet's own walks leave.
//
// Settled means static and asleep, which is how a static body joins (Bullet
// puts it to sleep) and how the level's static triggers are added. A settled
// object must stay settled until it leaves: nothing here wakes a static object.
class LevelDynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    LevelDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                       btConstraintSolver* solver, btCollisionConfiguration* config);
    ~LevelDynamicsWorld() override;
    LevelDynamicsWorld(const LevelDynamicsWorld&) = delete;
    LevelDynamicsWorld& operator=(const LevelDynamicsWorld&) = delete;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    void updateAabbs() override;

    // How many objects the step walks; the rest are settled.
    int walkedCount();

  protected:
    void saveKinematicState(btScalar timeStep) override;

  private:
    class Islands;
    friend class Islands;

    // Positions in the collision object array of the objects that are not settled.
    const std::vector<int>& walked();

    Islands* islands_;
    std::vector<int> walked_;
    bool stale_ = true;
};

}  // namespace engine
