// The physics phase on Bullet: bodies, colliders, vehicles and the trigger pass.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LevelDynamicsWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/Triggers.h"
#include "engine/physics/Vehicle.h"

namespace engine {
namespace bulletimpl {

// Every object gets an explicit group and mask: Bullet's defaults never pair a
// kinematic body with a static object, and would let triggers push things.
enum Group : int {
    kStatic = 1 << 0,         // level boxes
    kTerrain = 1 << 1,        // height fields
    kStaticTrigger = 1 << 2,  // trigger boxes without a body
    kDynamic = 1 << 3,        // simulated bodies, vehicles among them
    kKinematic = 1 << 4,      // held bodies, path-moved traffic and walkers
    kBodyTrigger = 1 << 5,    // trigger boxes carried by a body
    kInert = 1 << 6,          // a body without any solid box: it touches nothing
};
// Bullet pairs two objects only when each one's group is in the other's mask, so every permission
// in these masks stands on both sides. Static boxes leave out kKinematic and kKinematicMask leaves
// out kStatic, which is why a held body can pass through a wall. Change one mask and its
// counterpart must change with it.
constexpr int kStaticMask = kDynamic | kBodyTrigger;
constexpr int kTerrainMask = kDynamic;
constexpr int kStaticTriggerMask = kDynamic | kKinematic | kBodyTrigger;
constexpr int kDynamicMask = kStatic | kTerrain | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger;
constexpr int kKinematicMask = kStaticTrigger | kDynamic | kBodyTrigger;
constexpr int kBodyTriggerMask = kStatic | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger;
// What a wheel may stand on: never a trigger.
constexpr int kWheelRayMask = kStatic | kTerrain | kDynamic | kKinematic;

btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
// The two libraries order quaternion components differently: Bullet's constructor takes w last,
// the engine's Quat takes it first, as toQuat writes it. Swapping the order compiles without
// complaint and gives wrong rotations.
btQuaternion bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat toQuat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
// Scale is dropped here because a btTransform is used as rotation and position alone. Code that
// needs scale applies it to numbers first: measure() to the half extents, boxPose() to the box
// centre.
btTransform poseOf(const SceneObject::Pose& p) {
    return btTransform(bt(p.rotation), bt(p.position));
}
btTransform poseOf(const SceneObject& o) {
    return poseOf(o.worldPose());
}
// The comparison is exact, so the smallest movement counts as a move. Scale takes part because
// boxPose() multiplies the box centre by it, so a new scale can shift a box whose object did not
// move.
bool samePose(const SceneObject::Pose& a, const SceneObject::Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}
// Multiplied on the right, this moves along the pose's own axes. An object at (10, 0, 0) turned 90
// degrees about y, times shift((0, 0, 1)), ends at (11, 0, 0). That is how object poses become
// centre-of-mass poses, and shift(-com) leads back.
btTransform shift(const btVector3& v) {
    return btTransform(btQuaternion::getIdentity(), v);
}

struct ColliderRecord;
struct BodyRecord;

// What a Bullet object stands for, through its user pointer.
struct Handle {
    // attachCollider() sets one of these and attachBody() the other, so a handle has one side
    // filled. Terrain bodies get no handle at all, so whoever reads a user pointer has to test it
    // for null first.
    ColliderRecord* collider = nullptr;  // an object of its own: static box, trigger
    BodyRecord* body = nullptr;          // a body's compound of solid boxes
};

// Records live on the heap behind unique_ptr, because colliderOf_, body lists, touches and Bullet
// user pointers all keep their raw address. The record must not be copied or moved while any of
// those still refer to it.
struct ColliderRecord {
    BoxCollider* component = nullptr;
    // Identity and sort key of the collider in the touch list. changed() hands the old serial to
    // the new record, so overlaps survive a new shape without a false Exit and Enter.
    std::uint64_t serial = 0;
    BodyRecord* body = nullptr;  // null: static, or waiting for its body
    bool waiting = false;        // owned by a body that is not in the world
    bool broken = false;         // bad size: takes no part
    bool gone = false;           // detached while a trigger pass still holds it
    bool trigger = false;
    // Half extents with the object's scale already applied, as measure() leaves them.
    btVector3 half{0, 0, 0};
    btTransform local = btTransform::getIdentity();  // in the body's frame (its centre of mass)
    btTransform world = btTransform::getIdentity();
    // Both the collision object and a body's compound point at this shape without owning it. Being
    // declared before `object`, it is destroyed after it.
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject>
        object;  // statics and triggers; solid boxes of a body live in its compound
    Handle handle;
    // A zone's object pose and centre when the trigger pass last placed it.
    bool placedKnown = false;
    SceneObject::Pose placedAt{};
    Vec3 placedCenter{0.0f};
    // A body's trigger that stood where its body left it at the last placing.
    bool stood = false;
    bool participates() const { return !broken && !waiting && !gone; }
};

struct VehicleRecord;

// Hands Bullet the pose the scene gives a kinematic body.
class KinematicMotion : public btMotionState {
  public:
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = target; }
    // Bullet must not write a pose back: for a kinematic body the scene is the source, and
    // pushPoses() fills `target` before the step.
    void setWorldTransform(const btTransform&) override {}
};

// Ties one Rigidbody to its Bullet body. Bullet places a body by its centre of mass while the
// scene places an object by its origin, so each exchange of poses between the two goes through
// `com`.
struct BodyRecord {
    Rigidbody* component = nullptr;
    std::unique_ptr<btRigidBody> body;
    // Where the trigger placing last found it; unknown after a rebuild.
    bool placedKnown = false;
    btTransform placedPose = btTransform::getIdentity();
    std::unique_ptr<btCompoundShape> compound;
    KinematicMotion motion;
    // Solid boxes and triggers alike, not owned. The solid ones become children of the compound,
    // the triggers keep collision objects of their own that follow the body.
    std::vector<ColliderRecord*> colliders;
    VehicleRecord* vehicle = nullptr;
    btVector3 com{0, 0, 0};  // centre of mass in the object's frame
    bool kinematic = false;
    // False when no solid box is attached. The body then uses the shared inertShape_ and joins the
    // world as kInert with an empty mask, though its triggers still work.
    bool solid = false;
    bool inWorld = false;
    // Its velocity going into the step: what a contact in the step met it with.
    btVector3 velocityBefore{0, 0, 0};
    // The object's transform as the last step left it; anything else is a teleport.
    Vec3 lastPosition{0.0f};
    Quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Remembered because a new parent can leave the local position and rotation equal while the
    // object stands somewhere else in the world.
    const SceneObject* lastParent = nullptr;
    Handle handle;
};

// Puts the body at `t`, at rest: no motion carried over, nothing left of its forces.
void standAt(BodyRecord& b, const btTransform& t) {
    b.body->setWorldTransform(t);
    // Bullet works out a kinematic body's velocity from the distance between its interpolation
    // transform and its new pose. Leaving the old one here would turn the jump into a huge speed
    // for one step.
    b.body->setInterpolationWorldTransform(t);
    b.motion.target = t;
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
}

// The entry of a ray into a box, as a fraction of from -> to; false when it
// misses or starts inside (as Bullet's own casts report it).
bool rayIntoBox(const btTransform& box, const btVector3& half, const btVector3& from, const btVector3& to,
                btScalar& fraction, btVector3& normal) {
    // The ray is taken into the box's frame, where the box is three slabs from -half to +half. The
    // ray is inside the box where it is inside all three at once: from the latest entry to the
    // earliest exit. For half extents of 1 and a ray from (0, 3, 0) to (0, -1, 0), the y slab
    // gives entry 0.5 and exit 1, so the hit is at fraction 0.5, on the top face.
    const btVector3 p = box.invXform(from);
    // A vector times a matrix applies the transpose, which for a rotation is its inverse;
    // translation plays no part for a direction.
    const btVector3 d = (to - from) * box.getBasis();
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab would divide by zero. It either lies outside that slab and
        // misses the box, or lies within it and sets no limit.
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (p[i] < -half[i] || p[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - p[i]) / d[i], t2 = (half[i] - p[i]) / d[i];
        // Going up an axis, the ray enters through the low face, whose normal is -1. If the two
        // crossings come out in reverse order the ray goes down the axis and enters through the
        // high face, so the side flips to +1.
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    // No axis was chosen if the ray has no length. A negative entry means the start is inside the
    // box or past it, and an entry above 1 lies beyond the ray's end.
    if (axis < 0 || enter < 0 || enter > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    normal = box.getBasis() * n;
    fraction = enter;
    return true;
}

// Wheel rays see solid things only, never triggers and never their own chassis.
// Boxes are met exactly: Bullet's convex ray cast is off by decimetres against a
// long ground box, which makes a heavy vehicle bounce.
class WheelRaycaster : public btVehicleRaycaster {
  public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& self) : world_(world), self_(self) {}

    // Bullet's vehicle takes the raycaster in its constructor, so the raycaster has to exist first
    // and learns its vehicle afterwards. Until then gather() finds nothing and leaves an inverted
    // box, which sends each ray through the tree.
    void setVehicle(const btRaycastVehicle& vehicle) { vehicle_ = &vehicle; }
    // The chassis moves between steps: what lay under it before says nothing now.
    void newStep() { gathered_ = false; }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        if (!gathered_) gather();
        Ray ray(world_, self_, from, to);
        // near_ is complete only for the box that was searched. A ray that leaves it could meet
        // something not on the list, so that ray gets a search of its own.
        if (inside(from) && inside(to)) {
            for (const btBroadphaseProxy* p : near_) ray.process(p);
        } else {
            world_.getBroadphase()->rayTest(from, to, ray);
        }
        // Null tells the vehicle that this wheel has no ground, and the result is left untouched.
        if (!ray.hit) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, ray.fraction);
        result.m_hitNormalInWorld = ray.normal.normalized();
        result.m_distFraction = ray.fraction;
        return ray.hit;
    }

  private:
    // Acts as the broadphase's callback and also keeps the nearest hit so far. The base class
    // fields set in the constructor are what Bullet's tree walk uses to cull bounds, so they must
    // be filled before rayTest() runs.
    struct Ray : btBroadphaseRayCallback {
        Ray(btDynamicsWorld& w, const btCollisionObject& s, const btVector3& a, const btVector3& b)
            : world(w), self(s), from(a), to(b) {
            const btVector3 dir = (b - a).normalized();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] =
                    dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0;
            }
            // With a unit direction this is the ray's length, the farthest distance at which the
            // tree still looks.
            m_lambda_max = dir.dot(b - a);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // Returning true means carry on. Candidates do not come sorted by distance, so the
            // search goes on even after a hit.
            if (obj == &self || (proxy->m_collisionFilterGroup & kWheelRayMask) == 0) return true;
            btRigidBody* body = btRigidBody::upcast(obj);
            if (!body || !body->hasContactResponse()) return true;
            const btCollisionShape* shape = obj->getCollisionShape();
            const btTransform& at = obj->getWorldTransform();
            // A Bullet box keeps its margin inside the size it was given, so the extents with
            // margin are the collider's real surface. Without the margin, wheels would sink in by
            // that amount.
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                offer(body, at, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
            } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
                // rebuildBody() fills compounds with boxes only, each placed relative to the
                // body's centre of mass, so a child's world pose is the body's transform times the
                // child's.
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    const btCollisionShape* child = compound->getChildShape(i);
                    if (child->getShapeType() == BOX_SHAPE_PROXYTYPE)
                        offer(body, at * compound->getChildTransform(i),
                              static_cast<const btBoxShape*>(child)->getHalfExtentsWithMargin());
                }
            } else {
                // This branch serves the height fields, whose triangles are left to Bullet's own
                // ray test. Its fraction runs over the same from and to, so it compares directly
                // with the box hits.
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to), obj, shape, at,
                                                cb);
                if (cb.hasHit() && cb.m_closestHitFraction < fraction) {
                    fraction = cb.m_closestHitFraction;
                    normal = cb.m_hitNormalWorld;
                    hit = body;
                }
            }
            return true;
        }
        void offer(btRigidBody* body, const btTransform& box, const btVector3& half) {
            btScalar f;
            btVector3 n;
            // Strictly nearer wins, so the order of candidates does not matter: boxes met at 0.6
            // and then 0.4 leave 0.4. As the fraction starts at 1, a box touched just at the very
            // end of the ray is not a hit.
            if (rayIntoBox(box, half, from, to, f, n) && f < fraction) {
                fraction = f;
                normal = n;
                hit = body;
            }
        }
        btDynamicsWorld& world;
        const btCollisionObject& self;
        btVector3 from, to;
        btScalar fraction = 1;
        btVector3 normal{0, 1, 0};
        btRigidBody* hit = nullptr;
    };

    struct Near : btBroadphaseAabbCallback {
        explicit Near(std::vector<const btBroadphaseProxy*>& into) : out(into) {}
        bool process(const btBroadphaseProxy* proxy) override {
            // Nothing is filtered here; Ray::process() checks group, chassis and contact response
            // for each candidate when a ray is cast.
            out.push_back(proxy);
            return true;
        }
        std::vector<const btBroadphaseProxy*>& out;
    };

    // The vehicle places every wheel before it casts the first ray of a step, so
    // one search of the tree around all of its rays serves every wheel.
    void gather() {
        gathered_ = true;
        near_.clear();
        // Starts inside out, low above high, so that the first wheel sets both corners. Without a
        // vehicle it stays that way and inside() is false for each point.
        lo_ = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        hi_ = -lo_;
        if (!vehicle_) return;
        for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
            const btWheelInfo& w = vehicle_->getWheelInfo(i);
            const btVector3& a = w.m_raycastInfo.m_hardPointWS;
            // The same reach that Bullet gives its wheel rays: with a rest length of 0.3 and a
            // radius of 0.35, the ray ends 0.65 from the hard point along the wheel's direction.
            const btVector3 b =
                a + w.m_raycastInfo.m_wheelDirectionWS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
            lo_.setMin(a);
            lo_.setMin(b);
            hi_.setMax(a);
            hi_.setMax(b);
        }
        // A centimetre of slack keeps the ray ends inside the box in spite of rounding, so that
        // inside() does not send a ray to the slower search for nothing.
        const btVector3 pad(0.01f, 0.01f, 0.01f);
        lo_ -= pad;
        hi_ += pad;
        Near found(near_);
        world_.getBroadphase()->aabbTest(lo_, hi_, found);
    }
    bool inside(const btVector3& p) const {
        return p.x() >= lo_.x() && p.y() >= lo_.y() && p.z() >= lo_.z() && p.x() <= hi_.x() &&
               p.y() <= hi_.y() && p.z() <= hi_.z();
    }

    btDynamicsWorld& world_;
    const btCollisionObject& self_;
    const btRaycastVehicle* vehicle_ = nullptr;
    bool gathered_ = false;
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    std::vector<const btBroadphaseProxy*> near_;
};

// The vehicle keeps a plain pointer to its raycaster, which is declared first and so destroyed
// last. `front` and `driven` have one entry per wheel, in the order in which the wheels were
// added.
struct VehicleRecord {
    Vehicle* component = nullptr;
    BodyRecord* body = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<bool> front, driven;
    // Whether Bullet runs the vehicle as an action, not whether its body is in the world: a
    // kinematic chassis is in the world while this stays false.
    bool inWorld = false;
};

// Body, shape and heights each lean on the one before: the body points at the shape and the shape
// at the samples. Their declaration order frees them in the opposite order, body first.
struct TerrainRecord {
    TerrainCollider* component = nullptr;
    std::vector<float> heights;  // Bullet reads them in place
    std::unique_ptr<btHeightfieldTerrainShape> shape;
    std::unique_ptr<btRigidBody> body;
};

// One overlapping pair of colliders, the lower serial first.
struct Touch {
    std::uint64_t a, b;
    ColliderRecord* ca;
    ColliderRecord* cb;
    // Only serials are compared, not the pointers. changed() can therefore put new records into a
    // stored touch without disturbing the sort order or the match with the next pass.
    bool operator<(const Touch& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Touch& o) const { return a == o.a && b == o.b; }
};

// Separating-axis test of two boxes (centre pose and half extents); touching counts.
bool boxesOverlap(const btTransform& ta, const btVector3& a, const btTransform& tb, const btVector3& b) {
    // Everything is worked out in the first box's frame: R holds the second box's axes and t the
    // offset between the centres. Two boxes are apart if, along some axis, that offset is larger
    // than both boxes' reach added up.
    const btMatrix3x3 R = ta.getBasis().transposeTimes(tb.getBasis());
    const btVector3 t = (tb.getOrigin() - ta.getOrigin()) * ta.getBasis();
    btScalar AR[3][3];
    // When edges are nearly parallel, their cross product is close to zero and rounding alone
    // could seem to separate the boxes. The small addition prevents that and tips borderline cases
    // towards overlap.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) AR[i][j] = std::fabs(R[i][j]) + btScalar(1e-6);
    // The first box's three face axes. Two upright cubes with half extents of 1 still overlap with
    // their centres 2 apart, since 2 is not above 1 + 1; at 2.1 this loop separates them.
    for (int i = 0; i < 3; ++i) {
        const btScalar rb = b[0] * AR[i][0] + b[1] * AR[i][1] + b[2] * AR[i][2];
        if (std::fabs(t[i]) > a[i] + rb) return false;
    }
    // The same test along the second box's face axes.
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = a[0] * AR[0][j] + a[1] * AR[1][j] + a[2] * AR[2][j];
        const btScalar d = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(d) > ra + b[j]) return false;
    }
    // The nine cross products of one edge from each box. They catch boxes that pass each other
    // edge to edge, which no face axis separates.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = a[i1] * AR[i2][j] + a[i2] * AR[i1][j];
            const btScalar rb = b[j1] * AR[i][j2] + b[j2] * AR[i][j1];
            const btScalar d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(d) > ra + rb) return false;
        }
    }
    return true;
}

// Along the chassis' own forward axis: the suspension's vertical bounce is not speed.
float forwardKmh(const btRigidBody& chassis) {
    // Column 2 is the chassis' own z axis, the forward axis given to setCoordinateSystem(). The
    // sign is kept: rolling backwards at 5 m/s gives -18.
    return 3.6f * chassis.getLinearVelocity().dot(chassis.getWorldTransform().getBasis().getColumn(2));
}

// Trigger objects and pairs involving them need no contact points.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Returning early makes no contact points, so nothing is pushed, but the pair stays in the
    // pair cache. triggerPass() reads it from there.
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

std::string describeVec(const Vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

}  // namespace bulletimpl

using namespace bulletimpl;

// Keeps one record for each attached component and turns them into Bullet objects. attach, detach,
// changed and halt edit the records between steps. fixedStep() then runs a fixed chain: scene
// poses and drive commands go into Bullet, Bullet steps once, poses and wheels come back out, new
// solid contacts are noted, triggers are placed and their overlaps dispatched. Colliders, bodies
// and vehicles may arrive in any order, and whichever comes later links up with what is already
// here.
class BulletPhysics final : public PhysicsSystem {
  public:
    explicit BulletPhysics(World& world);
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    void fixedStep(double seconds, const InputFrame& player) override;
    void attach(Component& c) override;
    void detach(Component& c) override;
    void changed(Component& c) override;
    void halt(Component& c) override;
    float castSphere(const Vec3& from, const Vec3& to, float radius) const override;
    std::vector<SolidContact> takeContacts() override;

  private:
    void attachCollider(BoxCollider& c, std::uint64_t serial);
    void detachCollider(BoxCollider& c, bool forgetPairs);
    void attachBody(Rigidbody& rb);
    void detachBody(Rigidbody& rb);
    void attachVehicle(Vehicle& v);
    void detachVehicle(Vehicle& v);
    void attachTerrain(TerrainCollider& t);
    void detachTerrain(TerrainCollider& t);

    bool measure(ColliderRecord& r, btTransform& pose);
    static btTransform boxPose(const BoxCollider& c);
    void addStatic(ColliderRecord& r);
    void rebuildBody(BodyRecord& b);
    void configureBody(BodyRecord& b);
    void addBodyToWorld(BodyRecord& b);
    void removeBodyFromWorld(BodyRecord& b);
    void buildVehicle(VehicleRecord& v);
    void dropVehicle(VehicleRecord& v);
    void forgetPairs(std::uint64_t serial);

    void pushPoses();
    void driveVehicles(const InputFrame& player, float dt);
    void pullPoses();
    void placeTriggers();
    void refreshLists();
    void triggerPass();
    void contactPass();
    void forgetContacts(const SceneObject& o);
    void overlapsOf(ColliderRecord& trigger, const Handle& other, std::vector<Touch>& out);

    World& world_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // Built from the four members above it, so it has to follow them. The records are declared
    // further down and so destroyed before this world, which is why the destructor empties the
    // world first.
    LevelDynamicsWorld dynamics_{&dispatcher_, &broadphase_, &solver_, &config_};
    // A rigid body needs some shape even when it has no solid box. Bodies without one share this
    // sphere, and the kInert group keeps it from touching anything.
    btSphereShape inertShape_{0.05f};

    // Kept in attach order, so that every run walks them the same way.
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<VehicleRecord>> vehicles_;
    std::vector<std::unique_ptr<TerrainRecord>> terrains_;
    // For lookup only. Walking an unordered map would give an order that can differ between runs,
    // so loops go over the vectors above.
    std::unordered_map<const Component*, ColliderRecord*> colliderOf_;
    std::unordered_map<const Component*, BodyRecord*> bodyOf_;

    // What the trigger pass refreshes each step, rebuilt after any attach, detach or change.
    struct Moving {
        btCollisionObject* object;
        bool carried;  // a trigger box of a body, asleep to Bullet
    };
    // Set by attach, detach and changed, cleared by refreshLists(). The two lists below hold raw
    // pointers, so anything that creates or frees a record or a collision object must set it.
    bool listsStale_ = true;
    std::vector<ColliderRecord*> staticTriggers_;
    std::vector<Moving> moving_;

    std::vector<Touch> touching_;  // sorted; what the last trigger pass found
    // Solid pairs in contact after the last step (sorted), and the contacts
    // that began since the last reader took them.
    std::vector<std::pair<const void*, const void*>> inContact_;
    // Kept as a member, like scratch_, so that its memory is reused from step to step.
    std::vector<std::pair<const void*, const void*>> contactScratch_;
    std::vector<SolidContact> began_;
    std::vector<Touch> scratch_;
    std::uint64_t nextSerial_ = 0;
    // Records detached while the trigger pass dispatches, freed when it ends.
    bool dispatching_ = false;
    std::vector<std::unique_ptr<ColliderRecord>> graveyard_;
    double stepSeconds_ = 1.0 / 60.0;
};

BulletPhysics::BulletPhysics(World& world) : world_(world) {
    dynamics_.setGravity(btVector3(0, -9.81f, 0));
    // Only moving things need fresh bounds each step; moved statics are updated by hand.
    dynamics_.setForceUpdateAllAabbs(false);
    // Traffic and walkers move every step. With bounds stretched half their size
    // ahead, a mover searches the tree for new pairs every few steps instead of
    // every step; the extra pairs it keeps meet nothing closer than before, and
    // the trigger pass tests every pair exactly anyway.
    broadphase_.setVelocityPrediction(1.0f);
    // The callback decides whether a pair gets contact points. Without it Bullet would do contact
    // work for trigger pairs too, although triggerPass() has its own exact test.
    dispatcher_.setNearCallback(&nearCallback);
    // A scene that is already live has components enabled before this object existed, so they are
    // attached here, in scene order. Their serials follow that order and with them the order of
    // trigger events.
    if (world.hasScene() && world.scene().live())
        for (auto& o : world.scene().objects())
            for (auto& c : o->components())
                if (c->isActiveAndEnabled()) attach(*c);
}

BulletPhysics::~BulletPhysics() {
    // Vehicles go first because they act on bodies, then the bodies with their triggers, then what
    // stands alone. The records are freed before the world, which would otherwise be destroyed
    // holding pointers to freed objects.
    for (auto& v : vehicles_) dropVehicle(*v);
    for (auto& b : bodies_) removeBodyFromWorld(*b);
    for (auto& c : colliders_)
        if (c->object) dynamics_.removeCollisionObject(c->object.get());
    for (auto& t : terrains_)
        if (t->body) dynamics_.removeRigidBody(t->body.get());
}

// ---------------------------------------------------------------- the step

void BulletPhysics::fixedStep(double seconds, const InputFrame& player) {
    stepSeconds_ = seconds;
    FrameProfile& profile = world_.profile();
    {
        const PhaseTimer timer(profile, FramePhase::PhysicsPoses);
        pushPoses();
        for (auto& v : vehicles_)
            if (v->raycaster) v->raycaster->newStep();
        driveVehicles(player, static_cast<float>(seconds));
    }
    // Has to be read before the step: by the time contactPass() looks, the solver has already
    // taken away the speed with which things met.
    for (auto& b : bodies_)
        if (b->inWorld) b->velocityBefore = b->body->getLinearVelocity();
    {
        const PhaseTimer timer(profile, FramePhase::PhysicsStep);
        // Zero substeps makes Bullet advance once by just the time given, without saving up a
        // remainder or interpolating poses. The caller therefore decides the step length.
        dynamics_.stepSimulation(static_cast<btScalar>(seconds), 0, static_cast<btScalar>(seconds));
    }
    {
        const PhaseTimer timer(profile, FramePhase::PhysicsPoses);
        pullPoses();
        contactPass();
    }
    {
        const PhaseTimer timer(profile, FramePhase::TriggerPlacement);
        // triggerPass() reads the pair cache, so boxes must have their final poses and fresh
        // bounds before it runs. In the opposite order, events would come one step late.
        placeTriggers();
    }
    const PhaseTimer timer(profile, FramePhase::TriggerPass);
    triggerPass();
}

void BulletPhysics::pushPoses() {
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        if (!b.inWorld) continue;
        const SceneObject& o = b.component->object();
        if (b.kinematic) {
            // Only the target is set. Bullet fetches it through the motion state during the step
            // and derives a velocity from the move, which lets a path-moved body push simulated
            // ones.
            b.motion.target = poseOf(o) * shift(b.com);
            continue;
        }
        // Exact comparison works because pullPoses() stored these values by reading them back from
        // the object. An untouched object therefore matches to the last bit, and any difference
        // comes from somebody moving it.
        if (o.localPosition() == b.lastPosition && o.localRotation() == b.lastRotation &&
            o.parent() == b.lastParent)
            continue;
        // The game moved a simulated body: put it there, keeping its motion.
        const btTransform t = poseOf(o) * shift(b.com);
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        // A sleeping body is skipped by the step and would hang at its new place without falling.
        b.body->activate(true);
        b.lastPosition = o.localPosition();
        b.lastRotation = o.localRotation();
        b.lastParent = o.parent();
    }
}

void BulletPhysics::driveVehicles(const InputFrame& in, float dt) {
    const DriveInput player{in.throttle, in.brake, in.steer, in.holds(Action::Handbrake)};
    for (auto& rec : vehicles_) {
        VehicleRecord& v = *rec;
        if (!v.inWorld) continue;
        // Only the player's vehicles are overwritten; the others drive with the controls they
        // already hold.
        if (v.component->playerDriven) v.component->controls = player;
        const DriveCommand cmd = v.component->drive(v.component->controls, forwardKmh(*v.body->body), dt);
        for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
            const auto w = static_cast<std::size_t>(i);
            // Set for undriven wheels too, as zero, because Bullet keeps the last force given to a
            // wheel until it gets another.
            v.vehicle->applyEngineForce(v.driven[w] ? cmd.engineForce : 0.0f, i);
            // Bullet's brake is an impulse per step.
            v.vehicle->setBrake((v.front[w] ? cmd.brakeForce : cmd.rearBrakeForce) * dt, i);
            v.vehicle->setSteeringValue(v.front[w] ? btRadians(cmd.steerDegrees) : 0.0f, i);
        }
    }
}

void BulletPhysics::pullPoses() {
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        if (!b.inWorld) continue;
        // Done before the test below, so kinematic bodies report the velocity Bullet derived from
        // their path and sleeping ones report theirs as well.
        b.component->velocity = toVec(b.body->getLinearVelocity());
        b.component->angularVelocity = toVec(b.body->getAngularVelocity());
        // A kinematic pose came from the scene, so writing it back would be circular. A sleeping
        // body has not moved, and its remembered pose still holds.
        if (b.kinematic || !b.body->isActive()) continue;
        SceneObject& o = b.component->object();
        const btTransform t = b.body->getWorldTransform() * shift(-b.com);
        o.setPosition(toVec(t.getOrigin()));
        o.setRotation(toQuat(t.getRotation()));
        // Read back from the object instead of kept from `t`, because conversion to the object's
        // local frame may round. pushPoses() would take that tiny difference for a teleport.
        b.lastPosition = o.localPosition();
        b.lastRotation = o.localRotation();
        b.lastParent = o.parent();
    }
    for (auto& rec : vehicles_) {
        VehicleRecord& v = *rec;
        Vehicle& c = *v.component;
        // Out of the simulation (held by its kinematic body) a vehicle stands.
        if (!v.inWorld) {
            c.speedKmh_ = 0.0f;
            continue;
        }
        c.speedKmh_ = forwardKmh(*v.body->body);
        c.wheels_.resize(static_cast<std::size_t>(v.vehicle->getNumWheels()));
        for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
            Vehicle::Wheel& w = c.wheels_[static_cast<std::size_t>(i)];
            // Refreshing the wheel's pose clears its contact flag; read that first.
            w.onGround = v.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
            v.vehicle->updateWheelTransform(i, false);
            const btTransform& t = v.vehicle->getWheelTransformWS(i);
            w.position = toVec(t.getOrigin());
            w.rotation = toQuat(t.getRotation());
        }
    }
}

void BulletPhysics::placeTriggers() {
    // A held car, a parked bus: their boxes are where they were, bounds and all.
    for (auto& rec : bodies_) {
        const btTransform& pose = rec->body->getWorldTransform();
        // Exact equality is enough, since a sleeping or parked body keeps its transform bit for
        // bit. After rebuildBody() placedKnown is false, which forces a fresh placing even at the
        // same pose because the boxes may sit differently in the body.
        const bool still = rec->placedKnown && pose == rec->placedPose;
        rec->placedKnown = true;
        rec->placedPose = pose;
        for (ColliderRecord* r : rec->colliders) {
            r->stood = still;
            if (!r->participates() || still) continue;
            // Solid boxes need this too. Bullet places them through the compound, but
            // boxesOverlap() works from each record's own world pose.
            r->world = pose * r->local;
            if (r->object) r->object->setWorldTransform(r->world);
        }
    }
    refreshLists();
    for (ColliderRecord* rec : staticTriggers_) {
        ColliderRecord& r = *rec;
        // Zones seldom move: the same object pose and centre give the same box.
        const SceneObject::Pose& at = r.component->object().worldPose();
        if (r.placedKnown && samePose(at, r.placedAt) && r.component->center == r.placedCenter) continue;
        r.placedKnown = true;
        r.placedAt = at;
        r.placedCenter = r.component->center;
        const btTransform pose = boxPose(*r.component);
        // The object's pose can be new to this cache while the box stands right: on the first
        // placing, attachCollider() has already set the same world pose. The bounds update is then
        // saved.
        if (pose.getOrigin() == r.world.getOrigin() && pose.getBasis() == r.world.getBasis()) continue;
        // A zone the game moved.
        r.world = pose;
        r.object->setWorldTransform(pose);
        // Nothing else would do it: the world does not refresh all bounds, and these objects are
        // asleep, so the step passes them by.
        dynamics_.updateSingleAabb(r.object.get());
    }
    // The step found its pairs before bodies moved. Fresh bounds add the pairs
    // of where things are now; stale pairs are dropped by the exact test.
    // Kinematic bodies stood still since the step measured them.
    for (const Moving& m : moving_) {
        if (m.carried) {
            if (!static_cast<const Handle*>(m.object->getUserPointer())->collider->stood)
                dynamics_.updateSingleAabb(m.object);
        } else if (m.object->isActive()) {
            // A sleeping body's bounds are still right, so only active ones are refreshed.
            dynamics_.updateSingleAabb(m.object);
        }
    }
}

void BulletPhysics::refreshLists() {
    if (!listsStale_) return;
    listsStale_ = false;
    staticTriggers_.clear();
    for (auto& rec : colliders_)
        if (!rec->body && rec->trigger && rec->participates() && rec->object)
            staticTriggers_.push_back(rec.get());
    // In Bullet's own order, which is the order its broadphase first meets new pairs in.
    moving_.clear();
    const btCollisionObjectArray& objects = dynamics_.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        const auto* h = static_cast<const Handle*>(o->getUserPointer());
        // Solid boxes of a body have no object of their own, so a collider handle with a body
        // means a carried trigger. Terrain has no handle and falls through, as do kinematic
        // bodies.
        if (h && h->collider && h->collider->body)
            moving_.push_back({o, true});
        else if (h && h->body && !h->body->kinematic)
            moving_.push_back({o, false});
    }
}

// Turns one broadphase pair into exact box overlaps. The pair only says that the outer bounds met,
// and for a body those bounds wrap all its solid boxes, so each box is tested by itself. One
// trigger can thus touch several boxes of the same body and yield several touches.
void BulletPhysics::overlapsOf(ColliderRecord& trigger, const Handle& other, std::vector<Touch>& out) {
    auto consider = [&](ColliderRecord& o) {
        if (&o == &trigger || !o.participates()) return;
        if (!trigger.body && !o.body) return;                // static against static
        if (trigger.body && trigger.body == o.body) return;  // one body's own boxes
        if (!boxesOverlap(trigger.world, trigger.half, o.world, o.half)) return;
        // The lower serial goes first whichever side asked: trigger 7 meeting box 3 is stored as
        // (3, 7). The same overlap then looks the same in each step.
        if (trigger.serial < o.serial)
            out.push_back({trigger.serial, o.serial, &trigger, &o});
        else
            out.push_back({o.serial, trigger.serial, &o, &trigger});
    };
    if (other.collider) {
        consider(*other.collider);
    } else if (other.body) {
        // The body's triggers are left out because they have objects, and so pairs, of their own.
        for (ColliderRecord* c : other.body->colliders)
            if (!c->trigger) consider(*c);
    }
}

void BulletPhysics::triggerPass() {
    scratch_.clear();
    btBroadphasePairArray& pairs = dynamics_.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        const auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const auto* ha = static_cast<const Handle*>(a->getUserPointer());
        const auto* hb = static_cast<const Handle*>(b->getUserPointer());
        if (!ha || !hb) continue;
        // When both sides are triggers the pair is tested once, from the first side. That is
        // enough, since dispatch below speaks to both.
        const bool ta = ha->collider && ha->collider->trigger;
        const bool tb = hb->collider && hb->collider->trigger;
        if (ta)
            overlapsOf(*ha->collider, *hb, scratch_);
        else if (tb)
            overlapsOf(*hb->collider, *ha, scratch_);
    }
    // The comparison with the previous step walks both lists side by side, which works only if
    // each is sorted and free of repeats.
    std::sort(scratch_.begin(), scratch_.end());
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());

    enum class Kind { Exit, Enter, Stay };
    struct Event {
        Kind kind;
        Touch t;
    };
    std::vector<Event> events;
    std::vector<Event> ordered;
    std::size_t p = 0;
    // With (1, 4) and (2, 5) touching before and (2, 5) and (3, 6) now, the walk gives Exit for
    // (1, 4), Stay for (2, 5) and Enter for (3, 6). Old pairs that sort below the current one have
    // ended, and whatever is left over after the loop has ended too.
    for (const Touch& now : scratch_) {
        while (p < touching_.size() && touching_[p] < now) ordered.push_back({Kind::Exit, touching_[p++]});
        if (p < touching_.size() && touching_[p] == now) {
            events.push_back({Kind::Stay, now});
            ++p;
        } else {
            events.push_back({Kind::Enter, now});
        }
    }
    while (p < touching_.size()) ordered.push_back({Kind::Exit, touching_[p++]});
    // Swapped before any behaviour is called, so that a collider detached by a handler is removed
    // from the new list and not from one about to be thrown away.
    touching_.swap(scratch_);
    // Leaving comes before arriving; within each, pair order.
    ordered.insert(ordered.end(), events.begin(), events.end());

    // The events hold raw record pointers. While this flag is set, detachCollider() moves records
    // to the graveyard instead of freeing them, so later events can still read them and see that
    // they are gone.
    dispatching_ = true;
    for (const Event& e : ordered) {
        const TriggerEvent kind = e.kind == Kind::Exit    ? TriggerEvent::Exit
                                  : e.kind == Kind::Enter ? TriggerEvent::Enter
                                                          : TriggerEvent::Stay;
        // The trigger side hears it first. Behaviours may switch colliders off
        // meanwhile: a side whose collider is gone hears nothing more, while the
        // other still hears what happened in this step.
        ColliderRecord* first = e.t.ca;
        ColliderRecord* second = e.t.cb;
        // If both sides or neither come first by this rule, serial order stands.
        if (!first->trigger && second->trigger) std::swap(first, second);
        BoxCollider& one = *first->component;
        BoxCollider& two = *second->component;
        if (first->participates()) dispatchTrigger(kind, one, two);
        if (second->participates()) dispatchTrigger(kind, two, one);
    }
    dispatching_ = false;
    graveyard_.clear();
}

namespace {
// Enough for every contact of a frame's steps; older ones are dropped when nobody reads them.
constexpr std::size_t kKeptContacts = 64;
// Points this far apart are near, not touching.
constexpr btScalar kTouchingDistance = 0.02f;

// For a body this is the object with the Rigidbody, whichever of its boxes was met.
SceneObject* objectOf(const Handle& h) {
    if (h.body) return &h.body->component->object();
    if (h.collider && h.collider->component) return &h.collider->component->object();
    return nullptr;
}
}  // namespace

// Read-only: it looks at what the step left and never changes the simulation.
void BulletPhysics::contactPass() {
    contactScratch_.clear();
    const int n = dispatcher_.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        const auto* ha = static_cast<const Handle*>(m->getBody0()->getUserPointer());
        const auto* hb = static_cast<const Handle*>(m->getBody1()->getUserPointer());
        // Ground without a handle is left out, and so is any pair in which neither side has a
        // body.
        if (!ha || !hb || (!ha->body && !hb->body)) continue;
        bool touching = false;
        // Bullet can keep a manifold while its points have already drawn apart, so its existence
        // proves nothing. One point close enough will do; penetration gives a negative distance
        // and counts as well.
        for (int p = 0; p < m->getNumContacts() && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() <= kTouchingDistance;
        if (!touching) continue;
        const void* ka = ha;
        const void* kb = hb;
        // Sorted so that the pair has one key even if Bullet lists its sides the other way round
        // in another step. std::less is used because a plain < between unrelated pointers has no
        // guaranteed order.
        if (std::less<const void*>()(kb, ka)) std::swap(ka, kb);
        const auto key = std::make_pair(ka, kb);
        contactScratch_.push_back(key);
        // inContact_ still holds the previous step's pairs. A pair found there is continuing, so
        // it is carried over above but not reported again.
        if (std::binary_search(inContact_.begin(), inContact_.end(), key)) continue;
        // The moving side first; between two bodies, Bullet's order.
        const Handle& mover = ha->body ? *ha : *hb;
        const Handle& met = &mover == ha ? *hb : *ha;
        SceneObject* body = objectOf(mover);
        SceneObject* other = objectOf(met);
        if (!body || !other) continue;
        const btVector3 va = ha->body ? ha->body->velocityBefore : btVector3(0, 0, 0);
        const btVector3 vb = hb->body ? hb->body->velocityBefore : btVector3(0, 0, 0);
        const btVector3 normal = m->getContactPoint(0).m_normalWorldOnB;
        // Only the speed along the contact normal counts: a car scraping along a wall at 20 m/s
        // while closing in at 1 m/s reports 1. The absolute value makes the result independent of
        // which side the normal points from.
        const float speed = static_cast<float>(std::fabs((va - vb).dot(normal)));
        began_.push_back({body, other, speed});
    }
    std::sort(contactScratch_.begin(), contactScratch_.end());
    contactScratch_.erase(std::unique(contactScratch_.begin(), contactScratch_.end()), contactScratch_.end());
    inContact_.swap(contactScratch_);
    // The oldest entries sit at the front, so with 70 waiting the first 6 are dropped.
    if (began_.size() > kKeptContacts)
        began_.erase(began_.begin(), began_.end() - static_cast<std::ptrdiff_t>(kKeptContacts));
}

std::vector<SolidContact> BulletPhysics::takeContacts() {
    std::vector<SolidContact> out;
    // The swap empties the list, so each contact is handed out once.
    out.swap(began_);
    return out;
}

void BulletPhysics::forgetContacts(const SceneObject& o) {
    // Waiting contacts hold plain object pointers that may not outlive the object, so detach()
    // clears them out, whichever side it was on.
    began_.erase(std::remove_if(began_.begin(), began_.end(),
                                [&](const SolidContact& c) { return c.body == &o || c.other == &o; }),
                 began_.end());
}

void BulletPhysics::forgetPairs(std::uint64_t serial) {
    // Pairs dropped here bring no Exit event, because the next pass no longer knows of them.
    // Removal keeps the remaining order, which the merge in triggerPass() relies on.
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                   [&](const Touch& t) { return t.a == serial || t.b == serial; }),
                    touching_.end());
}

// ---------------------------------------------------------------- attach / detach

void BulletPhysics::attach(Component& c) {
    // Set ahead of the type checks, at worst costing one needless rebuild of the lists.
    listsStale_ = true;
    if (auto* box = dynamic_cast<BoxCollider*>(&c))
        attachCollider(*box, ++nextSerial_);
    else if (auto* body = dynamic_cast<Rigidbody*>(&c))
        attachBody(*body);
    else if (auto* vehicle = dynamic_cast<Vehicle*>(&c))
        attachVehicle(*vehicle);
    else if (auto* terrain = dynamic_cast<TerrainCollider*>(&c))
        attachTerrain(*terrain);
}

void BulletPhysics::detach(Component& c) {
    listsStale_ = true;
    forgetContacts(c.object());
    if (auto* box = dynamic_cast<BoxCollider*>(&c))
        detachCollider(*box, true);
    else if (auto* body = dynamic_cast<Rigidbody*>(&c))
        detachBody(*body);
    else if (auto* vehicle = dynamic_cast<Vehicle*>(&c))
        detachVehicle(*vehicle);
    else if (auto* terrain = dynamic_cast<TerrainCollider*>(&c))
        detachTerrain(*terrain);
}

void BulletPhysics::changed(Component& c) {
    listsStale_ = true;
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        // Same collider, new shape: what it overlapped, it still overlaps.
        auto it = colliderOf_.find(box);
        if (it == colliderOf_.end()) return;
        const std::uint64_t serial = it->second->serial;
        // False keeps the touches, whose pointers now refer to a record that is going away. The
        // loop below points them at the new record before anyone follows them.
        detachCollider(*box, false);
        attachCollider(*box, serial);
        ColliderRecord* fresh = colliderOf_[box];
        for (Touch& t : touching_) {
            if (t.a == serial) t.ca = fresh;
            if (t.b == serial) t.cb = fresh;
        }
    } else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
        auto it = bodyOf_.find(rb);
        if (it == bodyOf_.end()) return;
        BodyRecord& b = *it->second;
        if (b.kinematic == rb->isKinematic()) return;
        // Bullet takes group, mask and its list of simulated bodies from the moment a body is
        // added. A switch between held and simulated therefore needs the body out of the world and
        // back in.
        removeBodyFromWorld(b);
        b.kinematic = rb->isKinematic();
        // Switching either way starts from rest, where the body stands now.
        const btTransform t = poseOf(rb->object()) * shift(b.com);
        standAt(b, t);
        configureBody(b);
        addBodyToWorld(b);
    } else if (auto* v = dynamic_cast<Vehicle*>(&c)) {
        for (auto& rec : vehicles_)
            if (rec->component == v && rec->body) {
                // The order matters: rebuildBody() takes mass and centre of mass from the tuning,
                // and buildVehicle() places the wheels relative to that centre. The old vehicle
                // must be gone first, since buildVehicle() returns at once if one exists.
                dropVehicle(*rec);
                rebuildBody(*rec->body);
                buildVehicle(*rec);
            }
    }
}

void BulletPhysics::halt(Component& c) {
    // Looks the component up among bodies, so any other kind of component ends here without
    // effect.
    const auto it = bodyOf_.find(&c);
    if (it == bodyOf_.end() || !it->second->inWorld) return;
    BodyRecord& b = *it->second;
    const SceneObject& o = b.component->object();
    const btTransform t = poseOf(o) * shift(b.com);
    standAt(b, t);
    b.body->activate(true);
    // Without this, the next pushPoses() would see the old remembered pose and treat the halt as a
    // teleport.
    b.lastPosition = o.localPosition();
    b.lastRotation = o.localRotation();
    b.lastParent = o.parent();
    // Wheels still spinning or sprung from where it was would kick it on landing.
    if (b.vehicle && b.vehicle->vehicle) {
        btRaycastVehicle& v = *b.vehicle->vehicle;
        v.resetSuspension();
        for (int i = 0; i < v.getNumWheels(); ++i) {
            v.getWheelInfo(i).m_deltaRotation = 0;
            v.getWheelInfo(i).m_rotation = 0;
            v.updateWheelTransform(i, false);
        }
    }
}

bool BulletPhysics::measure(ColliderRecord& r, btTransform& pose) {
    const BoxCollider& c = *r.component;
    const Vec3 half = c.size * glm::abs(c.object().lossyScale()) * 0.5f;
    // Written as a negated "greater than zero" so that NaN fails too, and the sum is finite only
    // if no side is infinite. On failure r.half keeps its former value. A size of (2, 1, 4) at
    // scale (-1, 1, 0.5) passes with half extents (1, 0.5, 1), since mirroring does not change a
    // box's size.
    if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f) || !std::isfinite(half.x + half.y + half.z))
        return false;
    r.half = bt(half);
    pose = boxPose(c);
    return true;
}

btTransform BulletPhysics::boxPose(const BoxCollider& c) {
    const SceneObject::Pose pose = c.object().worldPose();
    // The centre is scaled in the object's frame and only then rotated and moved: a centre of (0,
    // 1, 0) at scale (1, 2, 1) lies two units up the object's own y axis. A negative scale carries
    // it to the other side.
    return poseOf(pose) * shift(bt(c.center * pose.scale));
}

void BulletPhysics::attachCollider(BoxCollider& c, std::uint64_t serial) {
    if (colliderOf_.count(&c)) return;
    auto rec = std::make_unique<ColliderRecord>();
    ColliderRecord& r = *rec;
    r.component = &c;
    r.serial = serial;
    r.trigger = c.isTrigger;
    r.handle.collider = &r;
    // Registered before the size is checked, so that a broken collider can still be found later,
    // when changed() brings a valid size or detach() removes it.
    colliderOf_[&c] = &r;
    colliders_.push_back(std::move(rec));

    btTransform pose;
    if (!measure(r, pose)) {
        r.broken = true;
        world_.log().error("BoxCollider on '" + c.object().path() + "' has size " + describeVec(c.size) +
                           " at scale " + describeVec(c.object().lossyScale()) +
                           "; a box needs three positive sides, so it takes no part in physics");
        return;
    }
    r.shape = std::make_unique<btBoxShape>(r.half);
    // Bullet subtracts the margin from the half extents to get the box's core. Under a margin of
    // 0.04 a half extent of 0.01 would turn negative, so the margin drops to 0.005 and leaves a
    // core.
    const btScalar smallest = std::min({r.half.x(), r.half.y(), r.half.z()});
    if (smallest < r.shape->getMargin()) r.shape->setMargin(smallest * 0.5f);
    r.world = pose;

    if (Rigidbody* owner = c.attachedBody()) {
        auto it = bodyOf_.find(owner);
        if (it == bodyOf_.end()) {
            r.waiting = true;  // its body joins later, or never while it is switched off
            return;
        }
        r.body = it->second;
        r.body->colliders.push_back(&r);
        // Rebuilding gives a trigger its object or a solid box its place in the compound, and
        // moves the centre of mass to suit.
        rebuildBody(*r.body);
        return;
    }
    addStatic(r);
}

void BulletPhysics::addStatic(ColliderRecord& r) {
    if (r.trigger) {
        // A plain collision object, not a rigid body, so btRigidBody::upcast() returns null for
        // it. The removal code uses that to choose the matching call.
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        r.object->setCollisionShape(r.shape.get());
        r.object->setWorldTransform(r.world);
        r.object->setUserPointer(&r.handle);
        dynamics_.addCollisionObject(r.object.get(), kStaticTrigger, kStaticTriggerMask);
        r.object->setActivationState(ISLAND_SLEEPING);
    } else {
        // Zero mass makes the body static, and without a motion state it stays at its start
        // transform.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.get());
        info.m_startWorldTransform = r.world;
        info.m_friction = 0.8f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&r.handle);
        dynamics_.addRigidBody(body.get(), kStatic, kStaticMask);
        r.object = std::move(body);
    }
}

void BulletPhysics::detachCollider(BoxCollider& c, bool forget) {
    auto it = colliderOf_.find(&c);
    if (it == colliderOf_.end()) return;
    ColliderRecord& r = *it->second;
    if (forget) forgetPairs(r.serial);
    BodyRecord* body = r.body;
    // A trigger carried by a body is in the world only while its body is; one that stands alone is
    // there as long as it has an object.
    if (r.object && (!body || body->inWorld)) {
        if (auto* rb = btRigidBody::upcast(r.object.get()))
            dynamics_.removeRigidBody(rb);
        else
            dynamics_.removeCollisionObject(r.object.get());
    }
    // The record must be off the body's list before rebuildBody() walks that list, or the box
    // would go straight back into the new compound.
    if (body) body->colliders.erase(std::find(body->colliders.begin(), body->colliders.end(), &r));
    colliderOf_.erase(it);
    // Its box leaves the body's compound before the box is freed.
    std::unique_ptr<ColliderRecord> doomed;
    for (auto& rec : colliders_)
        if (rec.get() == &r) doomed = std::move(rec);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
    // `doomed` keeps the shape alive until the new compound has replaced the old one. A trigger
    // was not part of the compound, so its removal needs no rebuild.
    if (body && !doomed->trigger) rebuildBody(*body);
    if (dispatching_) {
        doomed->gone = true;
        graveyard_.push_back(std::move(doomed));
    }
}

void BulletPhysics::attachBody(Rigidbody& rb) {
    if (bodyOf_.count(&rb)) return;
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.component = &rb;
    b.kinematic = rb.isKinematic();
    b.handle.body = &b;
    // Set before the body is made, because Bullet's constructor reads the starting pose from the
    // motion state.
    b.motion.target = poseOf(rb.object());
    // Mass and shape are placeholders until rebuildBody() and configureBody() put in the real ones
    // further down.
    btRigidBody::btRigidBodyConstructionInfo info(1, &b.motion, &inertShape_);
    info.m_friction = 0.8f;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.handle);
    bodyOf_[&rb] = &b;
    bodies_.push_back(std::move(rec));

    // Boxes already here, whether they waited for this body or stood alone before it came.
    for (BoxCollider* c : rb.object().getComponentsInChildren<BoxCollider>()) {
        auto it = colliderOf_.find(c);
        // A box below another Rigidbody nested in this hierarchy belongs to that one and is
        // skipped.
        if (it == colliderOf_.end() || c->attachedBody() != &rb) continue;
        ColliderRecord& r = *it->second;
        if (r.broken) continue;
        if (r.object) {
            if (auto* body = btRigidBody::upcast(r.object.get()))
                dynamics_.removeRigidBody(body);
            else
                dynamics_.removeCollisionObject(r.object.get());
            // A box that stood alone had an object flagged as static. Dropping it lets
            // rebuildBody() make the carried kind for a trigger, while a solid box needs none.
            r.object.reset();
        }
        r.waiting = false;
        r.body = &b;
        b.colliders.push_back(&r);
    }
    for (auto& v : vehicles_)
        if (&v->component->object() == &rb.object()) {
            // A vehicle may have been attached before its body. The link has to stand before
            // rebuildBody(), which takes the centre of mass from the vehicle's tuning, and the
            // wheels come after that.
            v->body = &b;
            b.vehicle = v.get();
        }
    rebuildBody(b);
    if (b.vehicle) buildVehicle(*b.vehicle);
}

void BulletPhysics::detachBody(Rigidbody& rb) {
    auto it = bodyOf_.find(&rb);
    if (it == bodyOf_.end()) return;
    BodyRecord& b = *it->second;
    if (b.vehicle) {
        dropVehicle(*b.vehicle);
        b.vehicle->body = nullptr;
    }
    removeBodyFromWorld(b);
    // The colliders outlive the body. They lose their objects and go back to waiting, from where a
    // later attachBody() can pick them up again.
    for (ColliderRecord* r : b.colliders) {
        forgetPairs(r->serial);
        r->object.reset();
        r->body = nullptr;
        r->waiting = true;
    }
    bodyOf_.erase(it);
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == &b; }));
}

// Works out everything that depends on the set of boxes: centre of mass, each box's place, the
// compound, then mass and filtering through configureBody() and addBodyToWorld(). Velocities are
// not reset, so a moving body keeps its motion when a box comes or goes.
void BulletPhysics::rebuildBody(BodyRecord& b) {
    b.placedKnown = false;
    const bool wasIn = b.inWorld;
    if (wasIn) removeBodyFromWorld(b);
    const SceneObject& o = b.component->object();
    const btTransform objectPose = poseOf(o);
    const btTransform toObject = objectPose.inverse();

    // Where each box sits in the object's frame; the centre of mass follows the solid ones.
    std::vector<btTransform> inObject;
    btVector3 centroid(0, 0, 0);
    btScalar volume = 0;
    for (ColliderRecord* r : b.colliders) {
        btTransform pose;
        measure(*r, pose);
        inObject.push_back(toObject * pose);
        if (!r->trigger) {
            // Half extents multiplied give an eighth of the volume, which does for a weighted mean
            // because the factor cancels. A box of weight 1 at height 0 and one of weight 3 at
            // height 2 put the centre at 1.5. Triggers weigh nothing.
            const btScalar v = r->half.x() * r->half.y() * r->half.z();
            centroid += inObject.back().getOrigin() * v;
            volume += v;
        }
    }
    // Tuning overrides the boxes here, since a vehicle's handling depends on where its weight
    // sits. With no solid box the centre is the object's origin.
    if (b.vehicle)
        b.com = bt(b.vehicle->component->tuning.centerOfMass);
    else
        b.com = volume > 0 ? centroid / volume : btVector3(0, 0, 0);

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.colliders.size()));
    b.solid = false;
    for (std::size_t i = 0; i < b.colliders.size(); ++i) {
        ColliderRecord& r = *b.colliders[i];
        // Bullet takes a body's origin as its centre of mass, so each box is shifted back by that
        // much. Multiplied out again, the box lands where the scene has it.
        r.local = shift(-b.com) * inObject[i];
        r.world = objectPose * shift(b.com) * r.local;
        if (r.trigger) {
            if (!r.object) {
                r.object = std::make_unique<btCollisionObject>();
                r.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
                r.object->setCollisionShape(r.shape.get());
                r.object->setUserPointer(&r.handle);
                // Asleep to Bullet, so that its step leaves the bounds alone:
                // the trigger pass moves the box and refreshes them once a step.
                r.object->forceActivationState(ISLAND_SLEEPING);
            }
            r.object->setWorldTransform(r.world);
        } else {
            compound->addChildShape(r.local, r.shape.get());
            b.solid = true;
        }
    }
    // The body gets its new shape before the next line frees the old compound, so it does not
    // point at a freed one.
    b.body->setCollisionShape(b.solid ? static_cast<btCollisionShape*>(compound.get()) : &inertShape_);
    b.compound = std::move(compound);

    const btTransform t = objectPose * shift(b.com);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.motion.target = t;
    b.lastPosition = o.localPosition();
    b.lastRotation = o.localRotation();
    b.lastParent = o.parent();
    // Bullet reads mass, static flag and gravity flag while adding a body, so these have to be
    // settled first.
    configureBody(b);
    addBodyToWorld(b);
}

void BulletPhysics::configureBody(BodyRecord& b) {
    btRigidBody& body = *b.body;
    const Rigidbody& rb = *b.component;
    // Only a kinematic body reads its pose from the scene; the raycast vehicle
    // would take a simulated chassis' pose from a motion state too, a step late.
    b.motion.target = body.getWorldTransform();
    body.setMotionState(b.kinematic ? &b.motion : nullptr);
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // A mass of zero makes Bullet mark the body as static, so this has to come after
        // setMassProps(). It swaps that flag for the kinematic one, under which Bullet keeps
        // reading the motion state.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        float mass = b.vehicle ? b.vehicle->component->tuning.mass : rb.mass;
        if (!(mass > 0.0f) || !std::isfinite(mass)) {
            world_.log().error("Rigidbody on '" + rb.object().path() + "' has mass " + std::to_string(mass) +
                               "; a simulated body needs a positive mass, using 1");
            mass = 1.0f;
        }
        // A solid cube one metre wide has this inertia, a sixth of its mass. It stands in when
        // there is no box to calculate from.
        btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f);
        if (b.solid) b.compound->calculateLocalInertia(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
    // Without the flag, adding the body to the world would give it the world's gravity again and
    // undo the zero set below.
    if (rb.useGravity)
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet turns the acceleration into a force using the body's mass, so the mass must already
    // be set.
    body.setGravity(rb.useGravity ? dynamics_.getGravity() : btVector3(0, 0, 0));
    body.setDamping(b.vehicle ? b.vehicle->component->tuning.drag : 0.0f, 0.05f);
    // Vehicles never sleep; kinematic bodies must be read every step.
    body.forceActivationState(b.kinematic || b.vehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
}

void BulletPhysics::addBodyToWorld(BodyRecord& b) {
    if (b.inWorld) return;
    int group = b.kinematic ? kKinematic : kDynamic;
    int mask = b.kinematic ? kKinematicMask : kDynamicMask;
    // No other mask includes kInert, so such a body pairs with nothing. Its triggers are added
    // separately below and still take part.
    if (!b.solid) group = kInert, mask = 0;
    dynamics_.addRigidBody(b.body.get(), group, mask);
    for (ColliderRecord* r : b.colliders)
        if (r->trigger && r->object)
            dynamics_.addCollisionObject(r->object.get(), kBodyTrigger, kBodyTriggerMask);
    b.inWorld = true;
    // Vehicles built earlier get their action back here, after a rebuild or when a held body is
    // released. buildVehicle() does the same for a body that is already in.
    if (b.vehicle && b.vehicle->vehicle && !b.kinematic) {
        dynamics_.addAction(b.vehicle->vehicle.get());
        b.vehicle->inWorld = true;
    }
}

void BulletPhysics::removeBodyFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    // A held vehicle must not run: its update divides by the chassis' inverse mass.
    if (b.vehicle && b.vehicle->inWorld) {
        dynamics_.removeAction(b.vehicle->vehicle.get());
        b.vehicle->inWorld = false;
    }
    for (ColliderRecord* r : b.colliders)
        if (r->trigger && r->object) dynamics_.removeCollisionObject(r->object.get());
    // Triggers and the vehicle action go before the body they depend on.
    dynamics_.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// ---------------------------------------------------------------- vehicles

void BulletPhysics::attachVehicle(Vehicle& v) {
    for (auto& rec : vehicles_)
        if (rec->component == &v) return;
    auto rec = std::make_unique<VehicleRecord>();
    VehicleRecord& r = *rec;
    r.component = &v;
    // Stored even if no body is found, so that attachBody() can match it by object when a
    // Rigidbody arrives.
    vehicles_.push_back(std::move(rec));
    Rigidbody* rb = v.object().getComponent<Rigidbody>();
    if (!rb) {
        world_.log().error("Vehicle on '" + v.object().path() +
                           "' has no Rigidbody on its object; it cannot drive");
        return;
    }
    auto it = bodyOf_.find(rb);
    if (it == bodyOf_.end()) return;  // the body joins later
    r.body = it->second;
    // Linked before the rebuild, which would otherwise take the centre of mass from the boxes.
    r.body->vehicle = &r;
    rebuildBody(*r.body);  // the tuning's centre of mass
    buildVehicle(r);
}

void BulletPhysics::detachVehicle(Vehicle& v) {
    auto it = std::find_if(vehicles_.begin(), vehicles_.end(), [&](auto& p) { return p->component == &v; });
    if (it == vehicles_.end()) return;
    VehicleRecord& r = **it;
    dropVehicle(r);
    BodyRecord* body = r.body;
    // Cleared before the rebuild, so that mass and centre of mass go back to the Rigidbody's own
    // mass and the boxes.
    if (body) body->vehicle = nullptr;
    vehicles_.erase(it);
    if (body) rebuildBody(*body);
}

void BulletPhysics::buildVehicle(VehicleRecord& v) {
    if (!v.body || v.vehicle) return;
    const VehicleTuning& t = v.component->tuning;
    if (t.wheelPositions.empty() || !(t.wheelRadius > 0.0f) || !(t.suspensionRestLength > 0.0f) ||
        !(t.mass > 0.0f)) {
        world_.log().error("Vehicle on '" + v.component->object().path() +
                           "': its tuning needs wheels, a positive wheel radius, suspension length and mass");
        return;
    }
    btRaycastVehicle::btVehicleTuning wheelTuning;
    wheelTuning.m_suspensionStiffness = t.suspensionStiffness;
    wheelTuning.m_suspensionCompression = t.suspensionCompression;
    wheelTuning.m_suspensionDamping = t.suspensionDamping;
    // Bullet wants this one in centimetres: a travel of 0.2 becomes 20.
    wheelTuning.m_maxSuspensionTravelCm = t.maxSuspensionTravel * 100.0f;
    wheelTuning.m_frictionSlip = t.frictionSlip;
    wheelTuning.m_maxSuspensionForce = t.maxSuspensionForce;
    v.raycaster = std::make_unique<WheelRaycaster>(dynamics_, *v.body->body);
    v.vehicle = std::make_unique<btRaycastVehicle>(wheelTuning, v.body->body.get(), v.raycaster.get());
    v.raycaster->setVehicle(*v.vehicle);
    // Right is x, up is y and forward is z. forwardKmh() relies on the same choice.
    v.vehicle->setCoordinateSystem(0, 1, 2);
    v.front.clear();
    v.driven.clear();
    for (const Vec3& p : t.wheelPositions) {
        const bool front = p.z > t.centerOfMass.z;
        // For front drive the inner comparison is true and picks the front wheels; for rear drive
        // it is false and picks those that are not front.
        const bool driven = t.drive == DriveWheels::All || (t.drive == DriveWheels::Front) == front;
        // Wheel positions are given in the object's frame, but the chassis' origin is its centre
        // of mass, so that is subtracted. The suspension points down and the axle along negative
        // x.
        btWheelInfo& w = v.vehicle->addWheel(bt(p) - v.body->com, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                             t.suspensionRestLength, t.wheelRadius, wheelTuning, front);
        w.m_rollInfluence = t.rollInfluence;
        v.front.push_back(front);
        v.driven.push_back(driven);
    }
    v.vehicle->resetSuspension();
    v.component->wheels_.assign(t.wheelPositions.size(), Vehicle::Wheel{});
    // A kinematic chassis gets its vehicle built but not run; addBodyToWorld() starts it once the
    // body is simulated.
    if (v.body->inWorld && !v.body->kinematic) {
        dynamics_.addAction(v.vehicle.get());
        v.inWorld = true;
    }
}

void BulletPhysics::dropVehicle(VehicleRecord& v) {
    // Bullet must let go of the action before the vehicle is freed, and the vehicle goes before
    // the raycaster it points to.
    if (v.inWorld) dynamics_.removeAction(v.vehicle.get());
    v.inWorld = false;
    v.vehicle.reset();
    v.raycaster.reset();
}

// ---------------------------------------------------------------- terrain

void BulletPhysics::attachTerrain(TerrainCollider& t) {
    for (auto& rec : terrains_)
        if (rec->component == &t) return;
    auto rec = std::make_unique<TerrainRecord>();
    TerrainRecord& r = *rec;
    r.component = &t;
    // Kept even when the data is unusable, so that attaching it again reports nothing new. Its
    // body then stays null, which detachTerrain() and the destructor check for.
    terrains_.push_back(std::move(rec));
    const std::string problem = t.problem();
    if (!problem.empty()) {
        world_.log().error("TerrainCollider on '" + t.object().path() + "': " + problem +
                           "; no ground is built");
        return;
    }
    const SceneObject& o = t.object();
    const Vec3 scale = glm::abs(o.lossyScale());
    // A copy of its own, because the shape keeps a pointer to the samples and the component may
    // change its list later.
    r.heights = t.heights;
    const auto [lo, hi] = std::minmax_element(r.heights.begin(), r.heights.end());
    const float minH = *lo, maxH = *hi;
    r.shape = std::make_unique<btHeightfieldTerrainShape>(t.columns, t.rows, r.heights.data(), 1.0f, minH,
                                                          maxH, 1, PHY_FLOAT, false);
    // The grid is built with one unit between samples and raw heights, and takes its real size
    // here: cell size times scale across, scale alone upwards.
    r.shape->setLocalScaling(btVector3(t.cellSize * scale.x, scale.y, t.cellSize * scale.z));
    // Bullet centres the grid on its bounds; our grid starts at the object's origin.
    const btVector3 centre(0.5f * static_cast<float>(t.columns - 1) * t.cellSize * scale.x,
                           0.5f * (minH + maxH) * scale.y,
                           0.5f * static_cast<float>(t.rows - 1) * t.cellSize * scale.z);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.get());
    // Five columns with cells of 2 at scale 1 put the centre at x = 4, and heights from 0 to 6 put
    // it at y = 3. With that offset the first sample lies at the object's origin. No user pointer
    // is set, so the contact and trigger passes skip the ground.
    info.m_startWorldTransform = poseOf(o) * shift(centre);
    info.m_friction = 0.8f;
    r.body = std::make_unique<btRigidBody>(info);
    dynamics_.addRigidBody(r.body.get(), kTerrain, kTerrainMask);
}

void BulletPhysics::detachTerrain(TerrainCollider& t) {
    auto it = std::find_if(terrains_.begin(), terrains_.end(), [&](auto& p) { return p->component == &t; });
    if (it == terrains_.end()) return;
    if ((*it)->body) dynamics_.removeRigidBody((*it)->body.get());
    terrains_.erase(it);
}

// ---------------------------------------------------------------- queries

float BulletPhysics::castSphere(const Vec3& from, const Vec3& to, float radius) const {
    // The result is the part of the way that is free: 0.25 on a path of 8 means the ball meets
    // something after 2. An open path gives 1, and so does a path too short to sweep or a radius
    // that is not positive, NaN included.
    if (!(radius > 0.0f) || glm::distance(from, to) < 1e-6f) return 1.0f;
    // Only the fixed world counts: the group's own mask says what a static touches,
    // which is not what is asked here.
    struct Fixed : btCollisionWorld::ClosestConvexResultCallback {
        Fixed(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Trigger boxes have a group of their own, so they do not stop the ball, and neither
            // do bodies, simulated or held.
            return (proxy->m_collisionFilterGroup & (kStatic | kTerrain)) != 0;
        }
    };
    const btSphereShape ball(radius);
    Fixed hit(bt(from), bt(to));
    dynamics_.convexSweepTest(&ball, shift(bt(from)), shift(bt(to)), hit);
    return hit.hasHit() ? std::clamp(hit.m_closestHitFraction, btScalar(0), btScalar(1)) : 1.0f;
}

std::unique_ptr<PhysicsSystem> makePhysics(World& world) {
    return std::make_unique<BulletPhysics>(world);
}

}  // namespace engine
