/*
 * Keeps a cached list of the positions of objects that Bullet's per-step walks can still change,
 * and runs those walks over that list. The overrides that add or remove objects call the base and
 * then mark the list stale; the next walk that asks for it rebuilds it in array order. The bounds
 * and kinematic walks are overridden on the world itself, while the two island walks sit in a
 * replacement island manager that reads the same list through a reference back to the world.
 */
#include "engine/physics/LevelDynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <new>

namespace engine {

namespace {

// A sleeping dynamic body does not count: it can be woken by a contact, and it needs an island tag
// even while it sleeps.
bool settled(const btCollisionObject& o) {
    return o.isStaticObject() && !o.isActive();
}

}  // namespace

// Bullet's island walks (with its static-island optimisation, which its headers
// switch on), over the walked objects only. A settled object leaves each walk
// with island tag -1, companion -2 and hit fraction 1; it is given those once,
// when the list is rebuilt.
class LevelDynamicsWorld::Islands final : public btSimulationIslandManager {
  public:
    explicit Islands(LevelDynamicsWorld& world) : world_(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
        int index = 0;
        for (const int i : world_.walked()) {
            btCollisionObject* o = objects[i];
            // Tags double as union-find slots, so they run without gaps. For a dynamic, a
            // kinematic and a dynamic object in that order, the two dynamic ones get 0 and 1.
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1));
        }
        // The slot count is known once the tagging loop is done; findUnions then joins the slots
        // of touching pairs by those tags.
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld* colWorld) override {
        const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
        int index = 0;
        for (const int i : world_.walked()) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) {
                // This counter repeats the numbering of updateActivationState, so the list must
                // not change between the two calls.
                o->setIslandTag(getUnionFind().find(index));
                // The position in the full collision object array, not in the walked list: Bullet
                // looks the object up there when it builds the islands.
                getUnionFind().getElement(index).m_sz = i;
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

  private:
    LevelDynamicsWorld& world_;
};

LevelDynamicsWorld::LevelDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                       btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // The base made its own island manager; this one takes its place.
    if (m_ownsIslandManager) {
        // The base placed the manager in aligned memory, so it is destroyed and freed in two
        // steps; a plain delete would not match that allocation.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    void* memory = btAlignedAlloc(sizeof(Islands), 16);
    // Islands just stores the reference, so nothing of this world is used while it is still being
    // constructed.
    islands_ = new (memory) Islands(*this);
    m_islandManager = islands_;
    m_ownsIslandManager = true;
}

LevelDynamicsWorld::~LevelDynamicsWorld() = default;  // the base frees the island manager

void LevelDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    stale_ = true;
}

void LevelDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    // Bullet fills the gap with the last object, so old positions no longer hold: removing
    // position 1 of 4 moves the object from 3 to 1.
    stale_ = true;
}

void LevelDynamicsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    stale_ = true;
}

void LevelDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    stale_ = true;
}

void LevelDynamicsWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    stale_ = true;
}

const std::vector<int>& LevelDynamicsWorld::walked() {
    if (!stale_) return walked_;
    stale_ = false;
    walked_.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        // Objects are sorted here and nowhere else. One that settles later stays on the list,
        // which costs time but changes no result, until the next rebuild.
        if (!settled(*o)) {
            walked_.push_back(i);
            continue;
        }
        o->setIslandTag(-1);
        o->setCompanionId(-2);
        o->setHitFraction(btScalar(1));
    }
    return walked_;
}

int LevelDynamicsWorld::walkedCount() {
    return static_cast<int>(walked().size());
}

void LevelDynamicsWorld::updateAabbs() {
    // With this flag set Bullet refreshes inactive objects too, including the settled ones that
    // the list leaves out.
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (const int i : walked()) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->isActive()) updateSingleAabb(o);
    }
}

void LevelDynamicsWorld::saveKinematicState(btScalar timeStep) {
    for (const int i : walked()) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

}  // namespace engine
