// Internal state of the physics bridge, shared by its sources. Not for game code.
#pragma once
#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/constraint_solver.hpp"
#include "platform/physics/dynamics_world.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/pair_cache.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/suspension_wheel.hpp"
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}

// Marks shapes whose user pointer is one of our colliders.
inline constexpr int kColliderShapeMark = 0x7ab1e;

inline Collider* colliderOfShape(const btCollisionShape* s) {
    if (!s || s->getUserIndex() != kColliderShapeMark) return nullptr;
    return static_cast<Collider*>(s->getUserPointer());
}

// User data of every collision object the bridge adds.
struct ObjectTag {
    enum Kind : uint8_t { kBody, kStatic, kSatellite };
    Kind kind = kStatic;
    RigidBody* body = nullptr;    // the owning body (kBody, kSatellite)
    Collider* collider = nullptr; // the one collider (kStatic, kSatellite)
};

inline ObjectTag* tagOf(const btCollisionObject* o) {
    return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr;
}

struct ColliderState {
    PhysicsWorldImpl* world = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    Vec3 shapeScale;
    uint64_t shapeKey = 0;
    RigidBody* owner = nullptr;                // the body it moves with
    bool satellite = false;                    // its own object following the owner (triggers, concave)
    std::unique_ptr<btCollisionObject> object; // static colliders and satellites
    ObjectTag tag;
    uint32_t poseVersion = ~0u;
    uint64_t ownerCheckedAt = 0; // the engine's structure version when `owner` was last confirmed
    int layer = 0;
    bool trigger = false;
    bool warnedConcave = false;
    float friction = 0.6f;
    float restitution = 0;
};

struct BodyState {
    PhysicsWorldImpl* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    // A body of one collider centred on its centre of mass carries that collider's shape itself: Bullet's
    // compound algorithms and the compound's own tree cost more than the shape does alone.
    bool direct = false;
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    std::vector<Collider*> members; // compound children, in child index order
    std::vector<Collider*> satellites;
    std::vector<uint32_t> memberVersions;
    uint32_t poseVersion = ~0u;
    Vec3 comOffset; // centre of mass from the node origin, in the node's (scaled) axes
    Vec3 nodeScale = Vec3::one();
    Vec3 inertia = Vec3::one();
    // Layers of the members, and the layers some member collides with: the broadphase refuses a pair
    // no two of their colliders could make.
    uint32_t layerBits = 0;
    uint32_t collideBits = 0;
    uint8_t pairWork = 0; // kCleanPairs / kRefilterPairs, queued for the end of the pass
    bool shapeDirty = true;
    bool inWorld = false;
    int depth = 0;
    // What the Bullet body was last given.
    float appliedMass = -1;
    int appliedConstraints = -1;
    int appliedKinematic = -1;
    int appliedGravity = -1;
    bool warnedMass = false;
    bool wasAwake = true;
    btVector3 preVelocity{0, 0, 0}; // before the last step, for the speed of impacts
    btVector3 preAngularVelocity{0, 0, 0};
    btTransform simPose{btTransform::getIdentity()}; // where the simulation (or a teleport) put the body
    btVector3 meanPosition{0, 0, 0};                 // the pose averaged over the last steps: the rest test
    btQuaternion meanRotation{btQuaternion::getIdentity()};
    int wheelCount = 0;
    int groundedWheels = 0;
};

struct JointState {
    PhysicsWorldImpl* world = nullptr;
    std::unique_ptr<btHingeConstraint> constraint;
    btJointFeedback feedback;
    RigidBody* bodyA = nullptr;
    RigidBody* bodyB = nullptr; // null: the world
    RigidBody* own = nullptr;   // the body on the joint's node, as found at `ownCheckedAt`
    uint64_t ownCheckedAt = 0;
    uint64_t builtRevision = ~0ull;
    bool collisionOff = false; // the joined bodies do not collide: their pair is kept out of the broadphase
    // The drive settings last given to the hinge; a change wakes the bodies.
    JointSpring appliedSpring{-1, -1, 0};
    bool appliedUseSpring = false, appliedUseMotor = false, appliedUseLimits = false;
    JointMotor appliedMotor;
    JointLimits appliedLimits;
    bool warned = false;
    Vec3 lastForce;
    Vec3 lastTorque;
};

struct WheelState {
    PhysicsWorldImpl* world = nullptr;
    RigidBody* body = nullptr;
    uint64_t bodyCheckedAt = 0; // the engine's structure version when `body` was looked up
    bool grounded = false;
    WheelHit hit;
    Ref<Collider> hitCollider;
    btRigidBody* groundBody = nullptr;
    float extension = 0;       // how far the wheel centre is below the node, 0..suspensionDistance
    float rawExtension = 0;    // the same before clamping (negative: pressed past the stop)
    float angularVelocity = 0; // radians per second about the axle
    float spinAngle = 0;       // degrees, for the visual pose
    // What the wheel was last driven with; while its body sleeps and these stay, the wheel rests too.
    float appliedMotor = 0, appliedBrake = 0, appliedSteer = 0;
};

// Two colliders in touch, kept from step to step.
struct PairKey {
    const Collider* a;
    const Collider* b;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        return std::hash<const void*>()(k.a) * 31 + std::hash<const void*>()(k.b);
    }
};

struct PairRecord {
    Ref<Collider> a, b;
    bool trigger = false;
    bool active = false; // enter already delivered
    int64_t seenStep = -1;
    std::vector<ContactPoint> contacts; // as seen by a (normals toward a)
    Vec3 impulseOnA;
    Vec3 relativeVelocityOfB; // b's velocity minus a's, at the first point
    Ref<Node> aBody, bBody;   // the bodies' nodes when they differ from the colliders' nodes
    uint64_t order = 0;       // when the pair first touched: events go out in this order, never the map's
};

enum class EventKind : uint8_t { Enter, Stay, Exit };

// A notification due for a pair; the record holds its colliders and contacts until delivery ends.
struct PairEvent {
    EventKind kind;
    PairRecord* record; // in `pairs`, or in `ended` for exits
};

struct BreakEvent {
    Ref<HingeJoint> joint;
    float force;
};

class OverlapFilter : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(PhysicsWorldImpl& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    PhysicsWorldImpl& world_;
};

struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    // Spheres against boxes in closed form (wheels on track pieces and on the ground). Bullet's default
    // configuration sends the pair through the general convex test, at about twenty times the cost.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    btCollisionDispatcher dispatcher;
    IndexedPairCache pairCache;
    btDbvtBroadphase broadphase;
    IslandSolver solver;
    DynamicsWorld world;
    OverlapFilter filter;

    uint32_t ignore[PhysicsWorld::kLayerCount] = {}; // bit b of ignore[a]: layers a and b do not collide
    bool hitTriggers = true;
    Vec3 gravity{0, -9.81f, 0};

    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<HingeJoint*> joints;
    std::vector<SuspensionWheel*> wheels;
    bool structureDirty = true;
    bool adopted = false;
    uint64_t posesAtQuery = 0; // the engine's pose changes when the last query brought Bullet up to date
    bool tearingDown = false;
    int64_t steps = 0;

    std::unordered_map<PairKey, PairRecord, PairKeyHash> pairs;
    uint64_t pairsMade = 0;
    std::vector<PairEvent> events;
    std::deque<PairRecord> ended; // pairs that came apart this step, kept for their exit events
    bool delivering = false;
    bool forgetPairs = false;     // the scene went away during delivery: drop the pairs after it
    Collision scratchA, scratchB; // reused for every contact notification (keeps their capacity)
    std::vector<BreakEvent> breaks;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes; // freed once no compound points at them
    // Objects moved since Bullet last refreshed their bounds. Bullet redoes the bounds of every awake object
    // at the start of its step, so these only need it before a query sees them.
    std::vector<btCollisionObject*> staleAabbs;
    // Bodies whose pairs are cleaned (new shape) or judged again (new layers) once the pass is through.
    std::vector<RigidBody*> pairWork;
    uint32_t refilterLayers = 0; // rows of the collision table changed since the last pass

    // The world's bound: the scene's height when it set one, else the automatic one, kept up to date
    // with the static colliders when the structure changes (and before any body is removed).
    bool sceneKillHeight = false;
    float killHeight = PhysicsWorld::kDefaultKillHeight;
    float autoKillHeight = PhysicsWorld::kDefaultKillHeight;
    std::vector<Ref<RigidBody>> fallen; // below the bound after the last step
    float currentKillHeight() const { return sceneKillHeight ? killHeight : autoKillHeight; }
    void refreshAutoKillHeight();
    void handleFallen();

    bool layersCollide(int a, int b) const { return !(ignore[a & 31] >> (b & 31) & 1u); }
    // The layers that collide with some layer of `layers`.
    uint32_t collideBitsOf(uint32_t layers) const;
    static constexpr uint8_t kCleanPairs = 1, kRefilterPairs = 2;

    // --- membership (called by the components) ---
    void attach(RigidBody& b);
    void detach(RigidBody& b);
    void attach(Collider& c);
    void detach(Collider& c);
    void attach(HingeJoint& j);
    void detach(HingeJoint& j);
    void attach(SuspensionWheel& w);
    void detach(SuspensionWheel& w);
    void adoptScene();

    // --- keeping Bullet in step with the scene ---
    void sync();         // structure, shapes, settings and node moves
    void syncForQuery(); // structure when it changed, and node moves
    void assignOwners();
    void rebuildCompound(RigidBody& b);
    void chooseBodyShape(RigidBody& b); // the compound, or its one child directly
    void refreshMemberPoses(RigidBody& b);
    void placeBody(RigidBody& b); // body transform from its node; a real move wakes the body
    void applyBodySettings(RigidBody& b);
    void syncCollider(Collider& c);
    void placeObject(Collider& c); // static or satellite transform from its node
    void rebuildShape(Collider& c);
    void makeObject(Collider& c); // static or satellite object
    void dropObject(Collider& c);
    void refreshProxy(btCollisionObject* o);
    void markAabbStale(btCollisionObject* o);
    void flushAabbs();
    void refilterChangedLayers();
    void updateBodyMasks(RigidBody& b); // queues the pairs to be judged again when the masks change
    void queuePairWork(RigidBody& b, uint8_t work);
    void finishPairWork();
    void refilterPairs(btCollisionObject* o); // its pairs judged again, without a new broadphase proxy
    void wakePartners(btCollisionObject* o);  // bodies whose bounds touch o
    void dropPair(btCollisionObject* a, btCollisionObject* b);
    void restorePair(btCollisionObject* a, btCollisionObject* b);
    void addBodyToWorld(RigidBody& b);
    void removeBodyFromWorld(RigidBody& b);
    void sortBodies();

    // --- joints and wheels ---
    void updateJoint(HingeJoint& j, float dt);
    void buildJoint(HingeJoint& j, RigidBody& a, RigidBody* b);
    void dropJoint(HingeJoint& j);
    void dropJointsOf(RigidBody& b);
    void checkJointBreak(HingeJoint& j, float dt);
    void wakeOnNewDrive(HingeJoint& j); // spring, motor or limits changed since the last step
    void castWheel(SuspensionWheel& w);
    void driveWheel(SuspensionWheel& w, float dt);

    // --- the step ---
    void step(float dt);
    int prepareBodies(float dt); // drag before the step and pre-step velocities; returns solver iterations
    void applyDrag(RigidBody& b, float dt, bool afterStep);
    void writeBack(float dt);
    void settle(BodyState& st, float dt); // the averaged rest test after a step
    void restSatellites();                // a body's satellites sleep while it does
    void gatherContacts();
    static Node* bodyNodeOf(const Collider* c); // the body's node when it is not the collider's
    void deliver();

    // --- queries ---
    Collider* resolve(const btCollisionObject* o, int childIndex) const;
    bool rayAccepts(const Collider* c, int layerMask, bool triggers) const;
    bool wantTriggers(QueryTriggers q) const {
        return q == QueryTriggers::UseGlobal ? hitTriggers : q == QueryTriggers::Collide;
    }
};

PhysicsWorldImpl* worldOf(const Component& c);

// The engine's count of hierarchy, activity and component-list changes: while it stands still, a
// lookup up the node tree (which body carries a collider or wheel) gives the same answer.
inline uint64_t structureVersionOf(const Node& n) {
    const Engine* e = n.engine();
    return e ? e->structureVersion() : 0;
}

// Node pose helpers.
Vec3 comWorld(const RigidBody& b);
btTransform bodyTransformFromNode(const RigidBody& b);

} // namespace eng
