#include "platform/physics/physics_world.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics_internal.hpp"
#include "platform/physics/world_bound.hpp"
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace eng {

namespace {

// A body is at rest while it stays in place: while its pose keeps within what these speeds would carry
// it from its pose averaged over about a quarter second. It sleeps once it and everything it touches or
// is joined to have rested for Bullet's deactivation time (2 s). Judged by where it goes rather than by
// its velocity, a body settles that only trembles in place, as chains of joints and stacks do under an
// iterative solver (a parked tank's belt links rock by a degree or two), or that a component holds in
// line against its velocity each frame.
constexpr float kRestSpeed = 0.1f;      // units per second
constexpr float kRestSpin = 0.25f;      // radians per second
constexpr float kRestAveraging = 0.25f; // seconds
constexpr float kNeverRestless = 1e18f; // Bullet's per-step threshold, out of the way

// Contact points nearer than this count as touching (Bullet keeps points a little apart as well).
constexpr float kContactSlop = 0.01f;
// Rays of unlimited length are cut here; Bullet needs an end point.
constexpr float kMaxRayLength = 1.0e5f;

// The shape is asked first because a compound's child carries its own mark, while the tag of a
// body names no single collider. A triangle of a mesh has no mark, and there the tag of the static
// or satellite object gives the answer.
Collider* colliderOfWrap(const btCollisionObjectWrapper* w) {
    if (Collider* c = colliderOfShape(w->getCollisionShape())) return c;
    ObjectTag* t = tagOf(w->getCollisionObject());
    return t ? t->collider : nullptr;
}

// Layer rules between children of compounds (one compound holds colliders of several nodes and layers).
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    Collider* a = colliderOfShape(s0);
    Collider* b = colliderOfShape(s1);
    if (!a || !b || !a->state() || !b->state()) return true;
    // Compares the cached layers, so a layer change counts from the sync that copies it into the
    // state.
    return a->state()->world->layersCollide(a->state()->layer, b->state()->layer);
}

bool isTriangle(const btCollisionObjectWrapper* w) {
    return w->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
}

// Smooths contact normals at the inner edges of triangle meshes. Bullet's helper expects the mesh on the
// manifold's B side; a mesh on the A side is mirrored around the call.
void smoothMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                     const btCollisionObjectWrapper* w1, int part1, int index1) {
    if (isTriangle(w1)) {
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    } else if (isTriangle(w0)) {
        // The statements after the call undo these swaps and the negation in reverse order.
        // Leaving one out would hand the solver a point whose positions or normal belong to the
        // other side.
        std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
        std::swap(cp.m_localPointA, cp.m_localPointB);
        cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
        btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
        cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
        std::swap(cp.m_localPointA, cp.m_localPointB);
        std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    }
}

// Per-collider surface response: the average of the two materials.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                  const btCollisionObjectWrapper* w1, int part1, int index1) {
    // Bullet calls this for objects flagged CF_CUSTOM_MATERIAL_CALLBACK, which is why bodies and
    // collider objects are given that flag. Smoothing comes before the early return, so it also
    // reaches contacts that have no collider state.
    smoothMeshEdges(cp, w0, part0, index0, w1, part1, index1);
    Collider* a = colliderOfWrap(w0);
    Collider* b = colliderOfWrap(w1);
    if (!a || !b || !a->state() || !b->state()) return false;
    // Frictions of 0.6 and 0.2 give 0.4. This replaces the value Bullet combined from the two
    // objects, which could not differ between the children of one compound.
    cp.m_combinedFriction = 0.5f * (a->state()->friction + b->state()->friction);
    cp.m_combinedRestitution = 0.5f * (a->state()->restitution + b->state()->restitution);
    return true;
}

// A single NaN or infinity is enough to refuse the pose; writeBack asks this before a node is
// touched.
bool finitePose(const btVector3& o, const btQuaternion& q) {
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.w()) &&
           std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z());
}

// A root has depth 0 and its child 1. The depths let sortBodies put parents ahead of their
// children.
int depthOf(const Node& n) {
    int d = 0;
    for (const Node* p = n.parent(); p; p = p->parent())
        ++d;
    return d;
}

// Climbs from the collider's own node, so the nearest body wins: a collider below an inner body
// belongs to that one, not to a body further up. Removed or unsimulated bodies are passed over and
// the climb goes on. Null makes the collider static.
RigidBody* findOwner(const Collider& c) {
    for (const Node* n = &c.node(); n; n = n->parent())
        for (const auto& comp : n->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && !rb->removed() && rb->simulated())
                return rb;
    return nullptr;
}

// The body carrying a collider, looked up again only when the hierarchy or component lists changed.
RigidBody* currentOwner(const Collider& c) {
    ColliderState& st = *c.state();
    uint64_t v = structureVersionOf(c.node());
    // Version 0 means the node has no engine, so there is nothing to tell whether the cached owner
    // still holds.
    if (v != 0 && v == st.ownerCheckedAt) return st.owner;
    RigidBody* owner = findOwner(c);
    // Stamped only when the answer agrees with the recorded owner. After a mismatch the old stamp
    // stays, so later calls keep looking until assignOwners has recorded the new owner.
    if (owner == st.owner) st.ownerCheckedAt = v;
    return owner;
}

// Shapes are built from sizes, so the sign of a mirrored scale is dropped.
Vec3 absVec(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// A NaN in either vector makes this false, which callers treat as a change.
bool near(const Vec3& a, const Vec3& b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

// Poses closer than these are the same place: float round trips through node poses and Euler angles
// stay well inside them.
constexpr float kSamePlace = 1e-4f; // units
constexpr float kSameTurn = 1e-4f;  // distance of the unit quaternions: about a hundredth of a degree
// A body put back by less than these from where the simulation left it is nudged, not teleported.
constexpr float kNudgePlace = 0.01f;
constexpr float kNudgeTurn = 0.0087f; // one degree

bool closeTransforms(const btTransform& a, const btTransform& b, float place, float turn) {
    if (a.getOrigin().distance2(b.getOrigin()) > place * place) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::min((qa - qb).length2(), (qa + qb).length2()) <= turn * turn;
}
bool sameTransform(const btTransform& a, const btTransform& b) {
    return closeTransforms(a, b, kSamePlace, kSameTurn);
}
bool withinNudge(const btTransform& a, const btTransform& b) {
    return closeTransforms(a, b, kNudgePlace, kNudgeTurn);
}

// Ray queries: every bridge object, filtered per collider (so compound children are judged one by one).
struct QueryRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorldImpl& w;
    int mask;
    bool triggers;
    bool all = false;
    // Filled only when `all` is set: the collider, then the fraction along the ray and the world
    // normal.
    std::vector<std::pair<Collider*, std::pair<float, btVector3>>> hits;
    Collider* best = nullptr;
    btVector3 bestNormal{0, 1, 0};

    QueryRay(const PhysicsWorldImpl& world, int m, bool t) : w(world), mask(m), triggers(t) {
        // Triangles met from behind are not reported, so a ray that starts behind a mesh surface
        // passes through it.
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        // Replaces Bullet's test of group and mask. Layers and triggers have to wait for the
        // single hit, since one body may carry colliders of several layers.
        return tagOf(static_cast<btCollisionObject*>(p->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet passes the child's index in m_triangleIndex. For a static mesh the
        // same field is the triangle's number, which resolve does not look at.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = w.resolve(r.m_collisionObject, child);
        // A refused hit leaves the limit as it was, so the ray goes on to whatever lies behind it.
        if (!c || !w.rayAccepts(c, mask, triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The limit stays at its starting value of 1, so a near hit does not stop Bullet from
        // reporting the farther ones.
        if (all) {
            hits.push_back({c, {r.m_hitFraction, n}});
            return m_closestHitFraction;
        }
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            bestNormal = n;
        }
        return m_closestHitFraction;
    }
};

// Collects the colliders that touch a probe. Bullet reports contact points, perhaps several for
// one collider, so `seen` drops the repeats while `found` keeps the order of discovery.
struct QuerySphere : btCollisionWorld::ContactResultCallback {
    const PhysicsWorldImpl& w;
    const btCollisionObject* self;
    int mask;
    bool triggers;
    std::vector<Collider*> found;
    std::unordered_set<Collider*> seen;

    QuerySphere(const PhysicsWorldImpl& world, const btCollisionObject* me, int m, bool t)
        : w(world), self(me), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return tagOf(static_cast<btCollisionObject*>(p->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may put the probe on either side of the pair.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
        Collider* c = colliderOfWrap(other);
        if (!c || !c->state() || seen.count(c)) return 0;
        // The layer and the trigger flag are read from the component, not from the cached state,
        // so a change made since the last sync already counts.
        int layer = c->node().layer();
        // A mask of 5 has bits 0 and 2 set and so accepts layers 0 and 2.
        if (!(mask & (1 << layer)) || (c->isTrigger() && !triggers)) return 0;
        seen.insert(c);
        found.push_back(c);
        return 0;
    }
};

} // namespace

// ---------------- broadphase filter ----------------

namespace {
uint32_t layerBitsOf(const ObjectTag& t) {
    return t.kind == ObjectTag::kBody ? t.body->state()->layerBits : 1u << t.collider->state()->layer;
}
} // namespace

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    ObjectTag* t0 = tagOf(o0);
    ObjectTag* t1 = tagOf(o1);
    if (!t0 || !t1) // objects added behind the bridge keep Bullet's own rule
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    if (t0->body && t0->body == t1->body) return false;
    auto trigger = [](const ObjectTag* t) {
        return t->collider && t->collider->state() && t->collider->state()->trigger;
    };
    auto dynamic = [](const ObjectTag* t) {
        return t->kind == ObjectTag::kBody && t->body->state() && t->body->state()->appliedKinematic == 0;
    };
    if (trigger(t0) || trigger(t1)) {
        if (!t0->body && !t1->body) return false;
    } else if (!dynamic(t0) && !dynamic(t1)) {
        return false;
    }
    // No two of their colliders may meet: a tank's wheels among themselves and against its hull, say.
    // Compound children that may are judged one by one later (childPairAllowed).
    const uint32_t layers0 = layerBitsOf(*t0);
    const uint32_t collides0 =
        t0->kind == ObjectTag::kBody ? t0->body->state()->collideBits : world_.collideBitsOf(layers0);
    if (!(collides0 & layerBitsOf(*t1))) return false;
    // Bodies joined by a hinge that keeps them apart.
    if (t0->kind == ObjectTag::kBody && t1->kind == ObjectTag::kBody && !o0->checkCollideWith(o1))
        return false;
    return true;
}

// ---------------- world ----------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o)
    : owner(o), dispatcher(&config), broadphase(&pairCache),
      world(&dispatcher, &broadphase, &solver, &config), filter(*this) {
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(toBt(gravity));
    world.setForceUpdateAllAabbs(false);
    // A moving body's box in the broadphase reaches half its size ahead in the way it moves: a track piece
    // or wheel then stays inside its box for a few steps instead of being put back in the tree every step
    // (6 percent of a belt tank's step).
    broadphase.setVelocityPrediction(0.5f);
    world.getSolverInfo().m_numIterations = RigidBody::kDefaultSolverIterations;
    gContactAddedCallback = contactAdded;
    gCompoundChildShapePairCallback = childPairAllowed;
    gCompoundCompoundChildShapePairCallback = childPairAllowed;
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // From here on bodies, colliders and wheels can no longer attach.
    tearingDown = true;
    // Copies are walked because detach erases from the live lists. Joints and wheels go before the
    // bodies they point at, and retired shapes last, when the compounds that held them are gone.
    for (HingeJoint* j : std::vector<HingeJoint*>(joints))
        detach(*j);
    for (SuspensionWheel* w : std::vector<SuspensionWheel*>(wheels))
        detach(*w);
    for (Collider* c : std::vector<Collider*>(colliders))
        detach(*c);
    for (RigidBody* b : std::vector<RigidBody*>(bodies))
        detach(*b);
    retiredShapes.clear();
}

// Null if any link is missing: the component has no node, the node no engine, or the engine no
// physics world.
PhysicsWorldImpl* worldOf(const Component& c) {
    Node* n = c.nodePtr();
    Engine* e = n ? n->engine() : nullptr;
    PhysicsWorld* w = e ? e->subsystem<PhysicsWorld>() : nullptr;
    return w ? &w->impl() : nullptr;
}

void PhysicsWorldImpl::adoptScene() {
    // Set before the checks below, so sync does not try again even when this world is not the one
    // the current engine uses.
    adopted = true;
    Engine* e = Engine::current();
    if (!e || e->subsystem<PhysicsWorld>() != &owner) return;
    e->forEachNode([&](Node& n) {
        // Takes in enabled components on active nodes that have no state yet. The simulated()
        // tests keep those that attached by themselves from being taken twice.
        if (!n.activeInHierarchy()) return;
        for (const auto& comp : n.components()) {
            Component* c = comp.get();
            if (!c || c->removed() || !c->enabled()) continue;
            if (auto* b = dynamic_cast<RigidBody*>(c); b && !b->simulated())
                attach(*b);
            else if (auto* k = dynamic_cast<Collider*>(c); k && !k->simulated())
                attach(*k);
            else if (auto* j = dynamic_cast<HingeJoint*>(c); j && !j->simulated())
                attach(*j);
            else if (auto* w = dynamic_cast<SuspensionWheel*>(c); w && !w->simulated())
                attach(*w);
        }
    });
}

// Renews the object's broadphase entry, which drops its pairs and has the filter asked about them
// again. Without a handle the object is not in the world and there is nothing to renew.
void PhysicsWorldImpl::refreshProxy(btCollisionObject* o) {
    if (o && o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
}

// An object may be queued twice, which costs one repeated update. The queue holds plain pointers,
// so an object must be erased from it before it leaves the world.
void PhysicsWorldImpl::markAabbStale(btCollisionObject* o) {
    if (o->getBroadphaseHandle()) staleAabbs.push_back(o);
}

void PhysicsWorldImpl::flushAabbs() {
    for (btCollisionObject* o : staleAabbs)
        if (o->getBroadphaseHandle()) world.updateSingleAabb(o);
    staleAabbs.clear();
}

uint32_t PhysicsWorldImpl::collideBitsOf(uint32_t layers) const {
    uint32_t bits = 0;
    for (int l = 0; layers; ++l, layers >>= 1)
        if (layers & 1u) bits |= ~ignore[l];
    return bits;
}

void PhysicsWorldImpl::refilterChangedLayers() {
    const uint32_t changed = std::exchange(refilterLayers, 0u);
    for (RigidBody* b : bodies)
        updateBodyMasks(*b);
    for (Collider* c : colliders) {
        ColliderState& st = *c->state();
        if (st.object && (changed >> st.layer & 1u)) refreshProxy(st.object.get());
    }
}

void PhysicsWorldImpl::updateBodyMasks(RigidBody& b) {
    BodyState& st = *b.state();
    uint32_t layers = 0;
    for (const Collider* c : st.members)
        layers |= 1u << c->state()->layer;
    const uint32_t collides = collideBitsOf(layers);
    if (layers == st.layerBits && collides == st.collideBits) return;
    st.layerBits = layers;
    st.collideBits = collides;
    queuePairWork(b, kRefilterPairs);
}

void PhysicsWorldImpl::queuePairWork(RigidBody& b, uint8_t work) {
    BodyState& st = *b.state();
    if (!st.pairWork) pairWork.push_back(&b);
    st.pairWork |= work;
}

void PhysicsWorldImpl::finishPairWork() {
    for (RigidBody* b : pairWork) {
        BodyState& st = *b->state();
        const uint8_t work = std::exchange(st.pairWork, uint8_t{0});
        btRigidBody* rb = st.body.get();
        if (!st.inWorld || !rb->getBroadphaseHandle()) continue;
        if (work & kRefilterPairs) {
            refilterPairs(rb);
            if (st.appliedKinematic == 0) rb->activate(true);
        }
        if (work & kCleanPairs) {
            pairCache.cleanProxyFromPairs(rb->getBroadphaseHandle(), &dispatcher);
        }
    }
    pairWork.clear();
}

void PhysicsWorldImpl::refilterPairs(btCollisionObject* o) {
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return;
    // Pairs the filter refuses now go; overlaps it accepts now become pairs (the broadphase itself would
    // look again only once the bounds grow past their margin).
    const std::vector<btBroadphaseProxy*> partners = pairCache.partnersOf(proxy);
    for (btBroadphaseProxy* other : partners)
        if (!filter.needBroadphaseCollision(proxy, other))
            pairCache.removeOverlappingPair(proxy, other, &dispatcher);
    struct Offer : btBroadphaseAabbCallback {
        IndexedPairCache& cache;
        btBroadphaseProxy* self;
        Offer(IndexedPairCache& c, btBroadphaseProxy* s) : cache(c), self(s) {}
        bool process(const btBroadphaseProxy* other) override {
            if (other != self) cache.addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
            return true;
        }
    } offer(pairCache, proxy);
    broadphase.aabbTest(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), offer);
}

void PhysicsWorldImpl::wakePartners(btCollisionObject* o) {
    if (!o->getBroadphaseHandle()) return;
    for (btBroadphaseProxy* p : pairCache.partnersOf(o->getBroadphaseHandle())) {
        auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
        ObjectTag* t = tagOf(other);
        if (t && t->kind == ObjectTag::kBody && !other->isStaticOrKinematicObject()) other->activate(true);
    }
}

void PhysicsWorldImpl::dropPair(btCollisionObject* a, btCollisionObject* b) {
    if (a->getBroadphaseHandle() && b->getBroadphaseHandle())
        pairCache.removeOverlappingPair(a->getBroadphaseHandle(), b->getBroadphaseHandle(), &dispatcher);
}

void PhysicsWorldImpl::restorePair(btCollisionObject* a, btCollisionObject* b) {
    auto* pa = static_cast<btDbvtProxy*>(a->getBroadphaseHandle());
    auto* pb = static_cast<btDbvtProxy*>(b->getBroadphaseHandle());
    // The broadphase finds a pair again only when a bound grows past its margin; one still overlapping is
    // offered to the cache (and its filter) here.
    if (pa && pb && pa->leaf && pb->leaf && Intersect(pa->leaf->volume, pb->leaf->volume))
        pairCache.addOverlappingPair(pa, pb);
}

// ---------------- keeping Bullet in step with the scene ----------------

void PhysicsWorldImpl::syncForQuery() {
    const Engine* e = Engine::current();
    const uint64_t poses = e ? e->poseChanges() : 0;
    const auto everything = [&] {
        sync();
        flushAabbs();
        posesAtQuery = poses;
    };
    if (structureDirty || !adopted) return everything();
    // Nothing has moved since the last query (a frame's second ray, say): Bullet is up to date.
    if (e && poses == posesAtQuery) {
        finishPairWork();
        return flushAabbs();
    }
    // Only poses: cheap enough for every query, so a node moved just before a ray is found where it is.
    for (Collider* c : colliders) {
        ColliderState& st = *c->state();
        if (!st.object) continue;
        uint32_t v = c->node().poseVersion();
        if (v == st.poseVersion) continue;
        if (!near(absVec(c->node().lossyScale()), st.shapeScale, 1e-6f) || currentOwner(*c) != st.owner)
            return everything();
        st.poseVersion = v;
        placeObject(*c);
    }
    for (RigidBody* b : bodies) {
        BodyState& st = *b->state();
        if (b->node().poseVersion() == st.poseVersion) continue;
        if (!near(b->node().lossyScale(), st.nodeScale, 1e-6f)) return everything();
        placeBody(*b);
        refreshMemberPoses(*b);
    }
    finishPairWork();
    flushAabbs();
    posesAtQuery = poses;
}

void PhysicsWorldImpl::sync() {
    if (!adopted) adoptScene();
    if (structureDirty) assignOwners();
    if (refilterLayers) refilterChangedLayers();
    for (Collider* c : colliders)
        syncCollider(*c);
    if (structureDirty) assignOwners(); // a trigger flag flipped
    for (RigidBody* b : bodies) {
        BodyState& st = *b->state();
        applyBodySettings(*b);
        if (st.shapeDirty)
            rebuildCompound(*b);
        else
            refreshMemberPoses(*b);
        if (b->node().poseVersion() != st.poseVersion) placeBody(*b);
    }
    finishPairWork(); // before the old shapes go: pairs may still hold algorithms made for them
    retiredShapes.clear();
}

void PhysicsWorldImpl::assignOwners() {
    structureDirty = false;
    std::vector<std::vector<Collider*>> members(bodies.size());
    std::vector<std::vector<Collider*>> satellites(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->state()->depth = static_cast<int>(i); // index, for now
    for (Collider* c : colliders) {
        ColliderState& st = *c->state();
        RigidBody* owner = findOwner(*c);
        st.ownerCheckedAt = structureVersionOf(c->node());
        bool kinematicOwner = owner && owner->isKinematic();
        if (owner && c->concave() && !kinematicOwner && !st.warnedConcave) {
            st.warnedConcave = true;
            Log::warning("Mesh collider on '" + c->node().name() +
                         "' is concave but moves with a dynamic body; its convex hull is used.");
        }
        bool satellite = owner && (c->isTrigger() || (c->concave() && kinematicOwner));
        if (owner != st.owner || satellite != st.satellite || (!owner && !st.object)) {
            if (st.owner && !st.satellite) st.owner->state()->shapeDirty = true;
            dropObject(*c);
            st.owner = owner;
            st.satellite = satellite;
            if (!owner || satellite)
                makeObject(*c);
            else
                owner->state()->shapeDirty = true;
        }
        if (owner) {
            auto idx = static_cast<size_t>(owner->state()->depth);
            (satellite ? satellites : members)[idx].push_back(c);
        }
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyState& st = *bodies[i]->state();
        if (st.members != members[i]) {
            st.members = std::move(members[i]);
            st.shapeDirty = true;
        }
        st.satellites = std::move(satellites[i]);
        st.depth = depthOf(bodies[i]->node());
    }
    refreshAutoKillHeight();
}

void PhysicsWorldImpl::refreshAutoKillHeight() {
    float lowest = mathf::kInfinity;
    for (Collider* c : colliders) {
        const ColliderState& st = *c->state();
        if (st.owner || !st.object || st.trigger) continue;
        btVector3 mn, mx;
        st.object->getCollisionShape()->getAabb(st.object->getWorldTransform(), mn, mx);
        if (std::isfinite(mn.y())) lowest = std::min(lowest, mn.y());
    }
    autoKillHeight =
        lowest < mathf::kInfinity ? lowest - PhysicsWorld::kKillMargin : PhysicsWorld::kDefaultKillHeight;
}

namespace {
FallOutOfWorldHandler* nearestFallHandler(Node& from) {
    for (Node* n = &from; n; n = n->parent())
        for (const auto& comp : n->components())
            if (auto* handler = dynamic_cast<FallOutOfWorldHandler*>(comp.get()); handler && !comp->removed())
                return handler;
    return nullptr;
}
} // namespace

void PhysicsWorldImpl::handleFallen() {
    if (fallen.empty()) return;
    const std::vector<Ref<RigidBody>> list = std::move(fallen);
    fallen.clear();
    refreshAutoKillHeight(); // a static collider may have been moved down since the structure changed
    const float bound = currentKillHeight();
    auto below = [bound](RigidBody* b) {
        return b && b->simulated() && b->state()->appliedKinematic == 0 &&
               b->state()->body->getWorldTransform().getOrigin().y() < bound;
    };
    for (const Ref<RigidBody>& ref : list) {
        if (!below(ref.get())) continue;
        if (FallOutOfWorldHandler* handler = nearestFallHandler(ref->node()))
            handler->onFellOutOfWorld(*ref.get());
        if (!below(ref.get())) continue;
        Node& n = ref->node();
        Log::warning("Rigid body on '" + n.name() + "' fell below the world's bound (height " +
                     std::to_string(static_cast<int>(bound)) + "); it is removed.");
        n.setActive(false); // out of the simulation now, gone at the end of the frame
        if (Engine* e = n.engine()) e->remove(&n);
    }
}

void PhysicsWorldImpl::syncCollider(Collider& c) {
    ColliderState& st = *c.state();
    Node& n = c.node();
    uint32_t v = n.poseVersion();
    bool moved = v != st.poseVersion;
    Vec3 scale = moved || !st.shape ? absVec(n.lossyScale()) : st.shapeScale;
    if (!st.shape || c.shapeKey() != st.shapeKey || !near(scale, st.shapeScale, 1e-6f)) rebuildShape(c);
    if (c.isTrigger() != st.trigger) {
        st.trigger = c.isTrigger();
        if (st.owner) {
            structureDirty = true;
        } else if (st.object) {
            int flags = st.object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
            st.object->setCollisionFlags(flags |
                                         (st.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            refreshProxy(st.object.get());
        }
    }
    st.friction = c.material().dynamicFriction;
    st.restitution = c.material().bounciness;
    if (n.layer() != st.layer) {
        st.layer = n.layer();
        if (st.object)
            refreshProxy(st.object.get());
        else if (st.owner)
            updateBodyMasks(*st.owner);
    }
    if (moved) {
        st.poseVersion = v;
        // A move may be a new parent: the collider may belong to another body now.
        if (currentOwner(c) != st.owner)
            structureDirty = true;
        else if (st.object)
            placeObject(c);
    }
}

void PhysicsWorldImpl::rebuildShape(Collider& c) {
    ColliderState& st = *c.state();
    Vec3 scale = absVec(c.node().lossyScale());
    std::unique_ptr<btCollisionShape> shape = c.buildShape(scale);
    // The pointer and the mark lead Bullet's callbacks from a bare shape back to its collider, so
    // each new shape needs both.
    shape->setUserPointer(&c);
    shape->setUserIndex(kColliderShapeMark);
    // A compound may still point at the old shape until its rebuild later in this pass.
    if (st.shape) retiredShapes.push_back(std::move(st.shape));
    st.shape = std::move(shape);
    st.shapeKey = c.shapeKey();
    st.shapeScale = scale;
    // An object can take the new shape at once. A compound has to be rebuilt, because its mass
    // properties depend on the shape too.
    if (st.object) {
        st.object->setCollisionShape(st.shape.get());
        // The new shape may have another centre, and the object's origin is that centre.
        placeObject(c);
        refreshProxy(st.object.get());
    } else if (st.owner) {
        st.owner->state()->shapeDirty = true;
    }
}

void PhysicsWorldImpl::makeObject(Collider& c) {
    ColliderState& st = *c.state();
    if (!st.shape) rebuildShape(c);
    st.trigger = c.isTrigger();
    st.layer = c.node().layer();
    st.object = std::make_unique<btCollisionObject>();
    // The tag lives in the collider's state beside the object, so the pointer handed to Bullet
    // lasts as long as the object does.
    st.tag = {st.satellite ? ObjectTag::kSatellite : ObjectTag::kStatic, st.owner, &c};
    st.object->setUserPointer(&st.tag);
    st.object->setCollisionShape(st.shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                (st.satellite ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    if (st.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    st.object->setCollisionFlags(flags);
    // Static objects sleep (no work against sleeping bodies); satellites sleep and wake with their bodies
    // (restSatellites).
    st.object->setActivationState(st.satellite ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    st.object->setFriction(st.friction);
    st.object->setRestitution(st.restitution);
    Node& n = c.node();
    // Placed before it is added, so the broadphase gets the right bounds from the start and no
    // stale entry has to be queued.
    st.object->setWorldTransform(toBt(n.transformPoint(c.shapeCenter()), n.rotation()));
    st.poseVersion = n.poseVersion();
    world.addCollisionObject(st.object.get());
}

void PhysicsWorldImpl::dropObject(Collider& c) {
    ColliderState& st = *c.state();
    if (!st.object) return;
    if (!st.satellite) wakePartners(st.object.get()); // what rested on it must fall
    std::erase(staleAabbs, st.object.get());
    world.removeCollisionObject(st.object.get());
    st.object.reset();
}

void PhysicsWorldImpl::placeObject(Collider& c) {
    ColliderState& st = *c.state();
    Node& n = c.node();
    const btTransform t = toBt(n.transformPoint(c.shapeCenter()), n.rotation());
    if (!st.satellite) {
        if (sameTransform(st.object->getWorldTransform(), t)) return;
        wakePartners(st.object.get()); // bodies resting on a moved static collider follow the move
    }
    st.object->setWorldTransform(t);
    markAabbStale(st.object.get());
}

Vec3 comWorld(const RigidBody& b) {
    const Node& n = b.node();
    // comOffset already includes the scale, so it is only turned. A node at (10,0,0), turned 90
    // degrees about z, with offset (1,0,0) has its centre at (10,1,0).
    return n.position() + n.rotation() * b.state()->comOffset;
}

// Bullet places a body by its centre of mass, not by its node's origin. writeBack does the
// reverse.
btTransform bodyTransformFromNode(const RigidBody& b) {
    return toBt(comWorld(b), b.node().rotation());
}

void PhysicsWorldImpl::placeBody(RigidBody& b) {
    BodyState& st = *b.state();
    if (b.customCenterOfMass_) st.comOffset = Vec3::scale(b.centerOfMass_, b.node().lossyScale());
    btTransform t = bodyTransformFromNode(b);
    st.body->setWorldTransform(t);
    if (st.appliedKinematic != 1 || !st.inWorld) st.body->setInterpolationWorldTransform(t);
    // A node nudged near where the simulation left it (a component holding a part in line each frame) is
    // no teleport: the body takes the pose but neither wakes nor has its rest timer started over.
    if (!withinNudge(st.simPose, t)) {
        st.simPose = t;
        st.meanPosition = t.getOrigin(); // the rest test starts from the new place
        st.meanRotation = t.getRotation();
        if (st.inWorld && st.appliedKinematic == 0) st.body->activate(true);
    }
    if (st.inWorld) markAabbStale(st.body.get());
    st.poseVersion = b.node().poseVersion();
    st.nodeScale = b.node().lossyScale();
    st.depth = depthOf(b.node());
}

void PhysicsWorldImpl::refreshMemberPoses(RigidBody& b) {
    BodyState& st = *b.state();
    if (st.members.empty()) return;
    const Node& bn = b.node();
    Quat inv = Quat::inverse(bn.rotation());
    Vec3 origin = bn.position();
    bool changed = false;
    st.memberVersions.resize(st.members.size(), ~0u);
    for (size_t i = 0; i < st.members.size(); ++i) {
        Collider* c = st.members[i];
        const Node& n = c->node();
        if (&n == &bn) continue; // follows the body by definition
        uint32_t v = n.poseVersion();
        if (v == st.memberVersions[i]) continue;
        st.memberVersions[i] = v;
        Vec3 p = inv * (n.transformPoint(c->shapeCenter()) - origin) - st.comOffset;
        Quat q = inv * n.rotation();
        btTransform t = toBt(p, q);
        // A part put back each frame (a turret held at its aim) comes back with float noise from the world
        // pose; only a real move reshapes the body and wakes it.
        if (sameTransform(st.compound->getChildTransform(static_cast<int>(i)), t)) continue;
        st.compound->updateChildTransform(static_cast<int>(i), t, false);
        changed = true;
    }
    if (changed) {
        st.compound->recalculateLocalAabb();
        if (st.direct) chooseBodyShape(b);
        if (st.inWorld) {
            markAabbStale(st.body.get());
            // A part turned on a resting body (a turret traversing) may push against what it meets now.
            if (st.appliedKinematic == 0) st.body->activate(true);
        }
    }
}

void PhysicsWorldImpl::chooseBodyShape(RigidBody& b) {
    BodyState& st = *b.state();
    btCompoundShape& cs = *st.compound;
    bool direct = false;
    if (cs.getNumChildShapes() == 1) {
        const btTransform& t = cs.getChildTransform(0);
        direct = t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(t.getRotation().w()) - 1) < 1e-9f;
    }
    btCollisionShape* shape = direct ? cs.getChildShape(0) : static_cast<btCollisionShape*>(&cs);
    st.direct = direct;
    if (st.body->getCollisionShape() == shape) return;
    st.body->setCollisionShape(shape);
    if (st.inWorld) {
        queuePairWork(b, kCleanPairs); // the pairs' algorithms were made for the other shape
        markAabbStale(st.body.get());
    }
}

void PhysicsWorldImpl::rebuildCompound(RigidBody& b) {
    BodyState& st = *b.state();
    st.shapeDirty = false;
    btCompoundShape& cs = *st.compound;
    while (cs.getNumChildShapes() > 0)
        cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);

    const Node& bn = b.node();
    Quat inv = Quat::inverse(bn.rotation());
    Vec3 origin = bn.position();
    struct Part {
        Vec3 pos;
        Quat rot;
        Vec3 centroid;
        float volume;
    };
    std::vector<Part> parts;
    float totalVolume = 0;
    for (Collider* c : st.members) {
        if (c->state()->shape->isConcave()) rebuildShape(*c); // a member always gets its hull
        st.shapeDirty = false;
        const Node& n = c->node();
        Part p;
        p.pos = inv * (n.transformPoint(c->shapeCenter()) - origin);
        p.rot = inv * n.rotation();
        btVector3 mn, mx;
        c->state()->shape->getAabb(btTransform::getIdentity(), mn, mx);
        p.centroid = p.pos + p.rot * toVec((mn + mx) * 0.5f);
        p.volume = std::max(0.0f, c->volume(c->state()->shapeScale));
        totalVolume += p.volume;
        parts.push_back(p);
    }
    // Centre of mass: set by hand, or the volume-weighted centre of the solid colliders.
    Vec3 com;
    if (b.customCenterOfMass_) {
        com = Vec3::scale(b.centerOfMass_, bn.lossyScale());
    } else if (!parts.empty()) {
        for (const Part& p : parts)
            com += p.centroid *
                   (totalVolume > 0 ? p.volume / totalVolume : 1.0f / static_cast<float>(parts.size()));
    }
    st.comOffset = com;
    // Inertia per unit mass about the centre of mass (diagonal in the node's axes).
    Vec3 inertia;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        Collider* c = st.members[i];
        cs.addChildShape(toBt(p.pos - com, p.rot), c->state()->shape.get());
        float share = totalVolume > 0 ? p.volume / totalVolume : 1.0f / static_cast<float>(parts.size());
        btVector3 local;
        c->state()->shape->calculateLocalInertia(share, local);
        btMatrix3x3 r(toBt(p.rot));
        Vec3 d = p.centroid - com;
        float d2 = d.sqrMagnitude();
        for (int k = 0; k < 3; ++k) {
            float v = 0;
            for (int j = 0; j < 3; ++j)
                v += r[k][j] * r[k][j] * local[j];
            inertia[k] += v + share * (d2 - d[k] * d[k]);
        }
    }
    if (parts.empty()) inertia = Vec3(0.1f, 0.1f, 0.1f); // a ball of half a unit radius
    for (int k = 0; k < 3; ++k)
        inertia[k] = std::max(inertia[k], 1e-6f);
    st.inertia = inertia;
    st.memberVersions.assign(st.members.size(), ~0u);
    for (size_t i = 0; i < st.members.size(); ++i)
        st.memberVersions[i] = st.members[i]->node().poseVersion();
    cs.recalculateLocalAabb();
    chooseBodyShape(b);
    st.appliedMass = -1; // mass properties follow the new shape
    applyBodySettings(b);
    updateBodyMasks(b);
    if (st.inWorld) {
        queuePairWork(b, kCleanPairs); // algorithms made for the old shape go with the pass
        st.body->activate(true);
    }
    placeBody(b);
}

void PhysicsWorldImpl::addBodyToWorld(RigidBody& b) {
    BodyState& st = *b.state();
    if (st.inWorld) return;
    world.addRigidBody(st.body.get());
    st.inWorld = true;
    st.appliedGravity = -1; // adding resets the body's gravity
}

void PhysicsWorldImpl::removeBodyFromWorld(RigidBody& b) {
    BodyState& st = *b.state();
    if (!st.inWorld) return;
    wakePartners(st.body.get()); // what rested on it must fall
    std::erase(staleAabbs, static_cast<btCollisionObject*>(st.body.get()));
    world.removeRigidBody(st.body.get());
    st.inWorld = false;
}

void PhysicsWorldImpl::applyBodySettings(RigidBody& b) {
    BodyState& st = *b.state();
    btRigidBody& rb = *st.body;
    int kinematic = b.isKinematic_ ? 1 : 0;
    if (kinematic != st.appliedKinematic) {
        bool wasIn = st.inWorld;
        removeBodyFromWorld(b);
        int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (kinematic)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        else
            flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        rb.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        if (kinematic) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        st.appliedKinematic = kinematic;
        st.appliedMass = -1;
        if (wasIn) structureDirty = true; // concave colliders change role; satellites change filter
        for (Collider* c : st.satellites)
            if (c->state()->object) refreshProxy(c->state()->object.get());
    }
    float mass = b.mass_;
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!st.warnedMass)
            Log::warning("Rigid body on '" + b.node().name() + "' has mass " + std::to_string(mass) +
                         "; 1 is used instead.");
        st.warnedMass = true;
        mass = 1;
    }
    // Settings that change how a body moves wake it (a body's first settings find it awake anyway).
    const bool wake = st.inWorld && !kinematic;
    if (mass != st.appliedMass) {
        if (wake && st.appliedMass > 0 && mass != st.appliedMass) rb.activate(true);
        st.appliedMass = mass;
        if (kinematic)
            rb.setMassProps(0, btVector3(0, 0, 0));
        else
            rb.setMassProps(mass, toBt(st.inertia * mass));
        rb.updateInertiaTensor();
    }
    if (b.constraints_ != st.appliedConstraints) {
        if (wake) rb.activate(true);
        int f = b.constraints_;
        st.appliedConstraints = f;
        rb.setLinearFactor(btVector3(f & kFreezePositionX ? 0 : 1, f & kFreezePositionY ? 0 : 1,
                                     f & kFreezePositionZ ? 0 : 1));
        rb.setAngularFactor(btVector3(f & kFreezeRotationX ? 0 : 1, f & kFreezeRotationY ? 0 : 1,
                                      f & kFreezeRotationZ ? 0 : 1));
        // Bullet applies the factors to forces only; a frozen axis must also lose its velocity.
        rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
        rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    }
    if (!st.inWorld) addBodyToWorld(b);
    int gravityOn = b.useGravity_ ? 1 : 0;
    if (gravityOn != st.appliedGravity) {
        if (st.inWorld && !kinematic) rb.activate(true);
        st.appliedGravity = gravityOn;
        if (gravityOn) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(toBt(gravity));
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }
}

void PhysicsWorldImpl::sortBodies() {
    // The order seldom changes between steps, so one pass over the list usually spares the sort.
    if (std::is_sorted(bodies.begin(), bodies.end(),
                       [](RigidBody* a, RigidBody* b) { return a->state()->depth < b->state()->depth; }))
        return;
    std::stable_sort(bodies.begin(), bodies.end(),
                     [](RigidBody* a, RigidBody* b) { return a->state()->depth < b->state()->depth; });
}

// ---------------- membership ----------------

void PhysicsWorldImpl::attach(RigidBody& b) {
    if (b.state_ || tearingDown) return;
    auto st = std::make_unique<BodyState>();
    st->world = this;
    st->compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, st->compound.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    info.m_linearDamping = 0; // drag is applied by the bridge with its own rule
    info.m_angularDamping = 0;
    // Bullet's own test looks at each step's velocity; the bridge's (settle) stands in for it.
    info.m_linearSleepingThreshold = kNeverRestless;
    info.m_angularSleepingThreshold = kNeverRestless;
    st->body = std::make_unique<btRigidBody>(info);
    st->tag = {ObjectTag::kBody, &b, nullptr};
    st->body->setUserPointer(&st->tag);
    st->body->setCollisionFlags(st->body->getCollisionFlags() |
                                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.state_ = std::move(st);
    bodies.push_back(&b);
    structureDirty = true;
    for (SuspensionWheel* w : wheels) // a nearer body may carry them now
        w->state()->bodyCheckedAt = 0;
    placeBody(b); // first: the body enters the broadphase where its node is, not at the origin
    applyBodySettings(b);
    b.state_->body->setLinearVelocity(toBt(b.pendingVelocity_));
    b.state_->body->setAngularVelocity(toBt(b.pendingAngularVelocity_));
}

void PhysicsWorldImpl::detach(RigidBody& b) {
    if (!b.state_) return;
    dropJointsOf(b);
    for (SuspensionWheel* w : wheels)
        if (w->state()->body == &b) {
            w->state()->body = nullptr;
            w->state()->groundBody = nullptr;
        }
    for (SuspensionWheel* w : wheels)
        if (w->state()->groundBody == b.state_->body.get()) w->state()->groundBody = nullptr;
    removeBodyFromWorld(b);
    if (b.state_->pairWork) std::erase(pairWork, &b);
    for (Collider* c : colliders) {
        ColliderState& cs = *c->state();
        if (cs.owner != &b) continue;
        dropObject(*c);
        cs.owner = nullptr;
        cs.satellite = false;
    }
    b.pendingVelocity_ = toVec(b.state_->body->getLinearVelocity());
    b.pendingAngularVelocity_ = toVec(b.state_->body->getAngularVelocity());
    b.state_.reset();
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
    structureDirty = true;
}

void PhysicsWorldImpl::attach(Collider& c) {
    // Attaching again does nothing. The shape and the object are left to the next sync, so
    // colliders added together are grouped in one pass.
    if (c.state_ || tearingDown) return;
    auto st = std::make_unique<ColliderState>();
    st->world = this;
    st->layer = c.node().layer();
    st->trigger = c.isTrigger();
    c.state_ = std::move(st);
    colliders.push_back(&c);
    structureDirty = true;
}

void PhysicsWorldImpl::detach(Collider& c) {
    if (!c.state_) return;
    ColliderState& st = *c.state_;
    // Does nothing for a plain member, which has no object. A static or satellite object has to
    // leave the world before its shape is freed with the state.
    dropObject(c);
    if (st.owner && !st.satellite) {
        BodyState& bs = *st.owner->state();
        // The compound keeps pointing at the shape until it is rebuilt.
        retiredShapes.push_back(std::move(st.shape));
        bs.shapeDirty = true;
    }
    c.state_.reset();
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
    structureDirty = true;
}

void PhysicsWorldImpl::attach(SuspensionWheel& w) {
    if (w.state_ || tearingDown) return;
    w.state_ = std::make_unique<WheelState>();
    w.state_->world = this;
    // Starts at full travel, as if the wheel were hanging free.
    w.state_->extension = w.suspensionDistance_;
    wheels.push_back(&w);
}

void PhysicsWorldImpl::detach(SuspensionWheel& w) {
    if (!w.state_) return;
    w.state_.reset();
    wheels.erase(std::remove(wheels.begin(), wheels.end(), &w), wheels.end());
}

// ---------------- the step ----------------

void PhysicsWorldImpl::applyDrag(RigidBody& b, float dt, bool afterStep) {
    btRigidBody& rb = *b.state()->body;
    btVector3 v = rb.getLinearVelocity();
    btVector3 w = rb.getAngularVelocity();
    btVector3 v0 = v, w0 = w;
    // Drag 2 with dt 0.02 keeps 0.96 of the speed. Drag 100 would give -1 and turn the motion
    // round, so the factor stops at 0.
    if (!afterStep) {
        if (b.drag_ > 0) v *= std::max(0.0f, 1 - b.drag_ * dt);
        if (b.angularDrag_ > 0) w *= std::max(0.0f, 1 - b.angularDrag_ * dt);
    } else {
        // The step itself adds gravity and impulses after the first pass, so with infinite drag
        // the speed has to be wiped once more.
        if (std::isinf(b.drag_)) v.setZero();
        if (std::isinf(b.angularDrag_)) w.setZero();
    }
    float cap = std::max(0.0f, b.maxAngularVelocity_);
    float w2 = w.length2();
    // Scaling the whole vector keeps the axis of the spin: at a cap of 7, a spin of 14 is halved.
    if (w2 > cap * cap) w *= cap / std::sqrt(w2);
    if (v != v0) rb.setLinearVelocity(v);
    if (w != w0) rb.setAngularVelocity(w);
}

int PhysicsWorldImpl::prepareBodies(float dt) {
    // One pass: drag and the spin cap on awake dynamic bodies, the velocities before the step (for impact
    // speeds), and the solver iterations the world needs.
    int iterations = 0;
    for (RigidBody* b : bodies) {
        BodyState& st = *b->state();
        btRigidBody& rb = *st.body;
        if (st.inWorld && st.appliedKinematic == 0) {
            // Bullet has one iteration count for the whole world, so the most demanding dynamic
            // body sets it: 6 and 12 give 12.
            iterations = std::max(iterations, b->solverIterations());
            if (rb.isActive()) applyDrag(*b, dt, false);
        }
        // Taken after drag and for all bodies, so impact speeds are measured from what the solver
        // started with.
        st.preVelocity = rb.getLinearVelocity();
        st.preAngularVelocity = rb.getAngularVelocity();
    }
    return iterations > 0 ? iterations : RigidBody::kDefaultSolverIterations;
}

void PhysicsWorldImpl::step(float dt) {
    sync();
    for (HingeJoint* j : joints)
        updateJoint(*j, dt);
    if (!wheels.empty()) {
        for (RigidBody* b : bodies)
            b->state()->wheelCount = b->state()->groundedWheels = 0;
        flushAabbs(); // the wheels' rays must see this step's moves
        for (SuspensionWheel* w : wheels)
            castWheel(*w);
        for (SuspensionWheel* w : wheels)
            driveWheel(*w, dt);
    }
    world.getSolverInfo().m_numIterations = prepareBodies(dt);
    restSatellites();
    // Bullet redoes the bounds of every awake object before it looks for pairs; only sleeping ones (static
    // colliders moved by hand) need theirs now.
    for (btCollisionObject* o : staleAabbs)
        if (!o->isActive() && o->getBroadphaseHandle()) world.updateSingleAabb(o);
    staleAabbs.clear();
    world.stepSimulation(dt, 0);
    ++steps;
    for (HingeJoint* j : joints)
        checkJointBreak(*j, dt);
    writeBack(dt); // applies the after-step drag rule too
    gatherContacts();
}

void PhysicsWorldImpl::restSatellites() {
    // Triggers and kinematic meshes on a dynamic body sleep while it sleeps: their pairs with what lies
    // around it rest too (and keep no stay events going, as the body's own contacts keep none).
    for (RigidBody* b : bodies) {
        const BodyState& bs = *b->state();
        if (bs.satellites.empty() || !bs.inWorld) continue;
        const bool resting = bs.appliedKinematic == 0 && !bs.body->isActive();
        for (Collider* c : bs.satellites) {
            btCollisionObject* o = c->state()->object.get();
            if (!o) continue;
            const int want = resting ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
            if (o->getActivationState() != want) o->forceActivationState(want);
        }
    }
}

void PhysicsWorldImpl::settle(BodyState& st, float dt) {
    btRigidBody& rb = *st.body;
    const btTransform& t = rb.getWorldTransform();
    const float a = 1 - std::exp(-dt / kRestAveraging);
    btQuaternion q = t.getRotation();
    if (q.dot(st.meanRotation) < 0) q = -q;
    st.meanPosition += (t.getOrigin() - st.meanPosition) * a;
    st.meanRotation = (st.meanRotation + (q - st.meanRotation) * a).normalized();
    // A steady speed v keeps a body about v times the averaging time ahead of its mean pose.
    const float reach = kRestSpeed * kRestAveraging, turn = 0.5f * kRestSpin * kRestAveraging;
    const bool moving = t.getOrigin().distance2(st.meanPosition) >= reach * reach ||
                        (q - st.meanRotation).length2() >= turn * turn;
    if (!moving) return; // Bullet counts the time at rest; after its deactivation time the island sleeps
    rb.setDeactivationTime(0);
    if (rb.getActivationState() == WANTS_DEACTIVATION) rb.setActivationState(ACTIVE_TAG);
}

void PhysicsWorldImpl::writeBack(float dt) {
    sortBodies();
    const float bound = currentKillHeight();
    for (RigidBody* b : bodies) {
        BodyState& st = *b->state();
        if (!st.inWorld || st.appliedKinematic != 0) continue;
        btRigidBody& rb = *st.body;
        if (rb.isActive()) {
            applyDrag(*b, dt, true);
            settle(st, dt);
        }
        bool awake = rb.getActivationState() != ISLAND_SLEEPING;
        if (!awake && !st.wasAwake) continue;
        st.wasAwake = awake;
        const btTransform& t = rb.getWorldTransform();
        const btQuaternion q = t.getRotation();
        Node& n = b->node();
        if (!finitePose(t.getOrigin(), q) || !std::isfinite(rb.getLinearVelocity().length2()) ||
            !std::isfinite(rb.getAngularVelocity().length2())) {
            Log::error("Rigid body on '" + n.name() +
                       "' left the simulation's range; it is put back at rest.");
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            placeBody(*b);
            continue;
        }
        Quat r = toQuat(q);
        n.setPositionAndRotation(toVec(t.getOrigin()) - r * st.comOffset, r);
        st.poseVersion = n.poseVersion();
        st.simPose = t;
        if (t.getOrigin().y() < bound) fallen.push_back(b);
    }
    for (Collider* c : colliders) {
        ColliderState& st = *c->state();
        if (!st.satellite || !st.object) continue;
        uint32_t v = c->node().poseVersion();
        if (v == st.poseVersion) continue;
        st.poseVersion = v;
        placeObject(*c);
    }
}

Collider* PhysicsWorldImpl::resolve(const btCollisionObject* o, int childIndex) const {
    ObjectTag* t = tagOf(o);
    if (!t) return nullptr;
    if (t->kind != ObjectTag::kBody) return t->collider;
    const BodyState* st = t->body->state();
    if (!st || st->members.empty()) return nullptr;
    // A missing or odd index is no problem when the body has one member. With several it cannot be
    // decided, so the result is null.
    if (childIndex < 0 || childIndex >= static_cast<int>(st->members.size()))
        return st->members.size() == 1 ? st->members[0] : nullptr;
    return st->members[static_cast<size_t>(childIndex)];
}

bool PhysicsWorldImpl::rayAccepts(const Collider* c, int layerMask, bool triggers) const {
    if (!c->state()) return false;
    int layer = c->node().layer(); // the live values: a query may follow a change within the same frame
    // Tested before the mask, so naming this layer in the mask does not bring it back.
    if (layer == PhysicsWorld::kIgnoreRaycastLayer) return false;
    if (!(layerMask & (1 << layer))) return false;
    return !c->isTrigger() || triggers;
}

namespace {
// A collider that Bullet leaves alone this step: static, or on a sleeping body.
bool asleep(const Collider& c) {
    const ColliderState* st = c.state();
    if (!st) return false;
    const btCollisionObject* o = st->object  ? st->object.get()
                                 : st->owner ? st->owner->state()->body.get()
                                             : nullptr;
    return o && !o->isActive();
}

// A body's velocity at a point as it was before the last step (the solver has already stopped it since).
btVector3 preStepVelocity(const btCollisionObject* o, const btVector3& at) {
    ObjectTag* t = tagOf(o);
    // Static objects and satellites count as standing still.
    if (!t || t->kind != ObjectTag::kBody || !t->body->state()) return {0, 0, 0};
    const BodyState& st = *t->body->state();
    // The spin adds its cross product with the arm: a spin of (0,0,2) at an arm of (1,0,0)
    // contributes (0,2,0).
    return st.preVelocity + st.preAngularVelocity.cross(at - st.body->getCenterOfMassPosition());
}
} // namespace

void PhysicsWorldImpl::gatherContacts() {
    // The engine delivers after every step; anything still queued would point at records about to change.
    events.clear();
    ended.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!tagOf(o0) || !tagOf(o1)) continue;
        if (!o0->isActive() && !o1->isActive()) continue; // asleep: its pairs rest as they are
        PairKey lastKey{nullptr, nullptr};
        PairRecord* last = nullptr; // the points of one manifold mostly belong to one pair
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Collider* c0 = resolve(o0, p.m_index0);
            Collider* c1 = resolve(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->state()->trigger || c1->state()->trigger;
            if (p.getDistance() >= (trigger ? 0.0f : kContactSlop)) continue;
            bool swap = c1 < c0;
            PairKey key{swap ? c1 : c0, swap ? c0 : c1};
            if (!last || !(key == lastKey)) {
                last = &pairs[key];
                lastKey = key;
            }
            PairRecord& r = *last;
            if (r.seenStep != steps) {
                if (!r.a) {
                    r.a = Ref<Collider>(const_cast<Collider*>(key.a));
                    r.b = Ref<Collider>(const_cast<Collider*>(key.b));
                    r.order = ++pairsMade;
                }
                // The bodies' nodes change only when a collider moves to another body.
                if (Node* an = bodyNodeOf(key.a); r.aBody.get() != an) r.aBody = Ref<Node>(an);
                if (Node* bn = bodyNodeOf(key.b); r.bBody.get() != bn) r.bBody = Ref<Node>(bn);
                r.trigger = trigger;
                r.seenStep = steps;
                r.contacts.clear();
                r.impulseOnA = Vec3();
                btVector3 at = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                r.relativeVelocityOfB =
                    toVec(preStepVelocity(swap ? o0 : o1, at) - preStepVelocity(swap ? o1 : o0, at));
            }
            if (trigger) continue;
            // The manifold normal points from body1 toward body0.
            Vec3 toward0 = toVec(p.m_normalWorldOnB);
            Vec3 normalA = swap ? -toward0 : toward0;
            ContactPoint cp;
            cp.point = toVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            cp.normal = normalA;
            cp.separation = p.getDistance();
            cp.thisCollider = const_cast<Collider*>(key.a);
            cp.otherCollider = const_cast<Collider*>(key.b);
            r.contacts.push_back(cp);
            r.impulseOnA += normalA * p.getAppliedImpulse();
        }
    }
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairRecord& r = it->second;
        bool live = r.a && r.b;
        if (r.seenStep == steps && live) {
            events.push_back({r.active ? EventKind::Stay : EventKind::Enter, &r});
            r.active = true;
            ++it;
            continue;
        }
        if (live && r.active && asleep(*r.a) && asleep(*r.b)) { // still touching, and quiet: no stay
            ++it;
            continue;
        }
        if (live && r.active) {
            // Kept (without its stale contacts) until its exit has been delivered.
            PairRecord& gone = ended.emplace_back(std::move(r));
            gone.contacts.clear();
            gone.impulseOnA = Vec3();
            gone.relativeVelocityOfB = Vec3();
            events.push_back({EventKind::Exit, &gone});
        }
        it = pairs.erase(it);
    }
    // The map's order follows the colliders' addresses, which differ from run to run; the handlers' order
    // must not, or the same run plays differently.
    std::sort(events.begin(), events.end(),
              [](const PairEvent& x, const PairEvent& y) { return x.record->order < y.record->order; });
}

Node* PhysicsWorldImpl::bodyNodeOf(const Collider* c) {
    RigidBody* b = c ? c->attachedRigidbody() : nullptr;
    // Null when the collider sits on the body's own node, since that node would otherwise get each
    // notification twice.
    if (!b || &b->node() == &c->node()) return nullptr;
    return &b->node();
}

namespace {

// Calls fn on every live component of the node. The engine holds off reshaping component lists while a
// dispatch is under way, so the list is walked in place; a component added meanwhile waits for the next one.
template <class Fn> void deliverToNode(const Ref<Node>& ref, Fn&& fn) {
    Node* n = ref.get();
    if (!n || !n->activeInHierarchy()) return;
    Engine* e = n->engine();
    if (!e) { // outside any engine nothing holds removals off: walk a copy
        std::vector<Ref<Component>> receivers;
        for (const auto& c : n->components())
            if (c && !c->removed()) receivers.emplace_back(c.get());
        for (auto& r : receivers)
            if (Component* c = r.get()) fn(*c);
        return;
    }
    Engine::DispatchScope dispatching(*e);
    const size_t count = n->components().size();
    for (size_t i = 0; i < count; ++i) {
        if (!ref.get() || i >= n->components().size()) break; // the node itself went away
        Component* c = n->components()[i].get();
        if (!c || c->removed()) continue;
        try {
            fn(*c);
        } catch (const std::exception& ex) {
            Log::error("A physics notification of '" + c->className() + "' on '" + n->name() +
                       "' failed: " + ex.what());
        }
    }
}

// The same collision seen from the other side.
void mirror(const Collision& from, Collision& to) {
    // Point and separation are the same from both sides; what has a direction is negated and the
    // colliders change places. assign reuses the storage the target already has.
    to.contacts.assign(from.contacts.begin(), from.contacts.end());
    for (ContactPoint& p : to.contacts) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
    }
    to.impulse = -from.impulse;
    to.relativeVelocity = -from.relativeVelocity;
}

} // namespace

void PhysicsWorldImpl::deliver() {
    delivering = true;
    // Moved out first, so a break recorded while handlers run waits for the next delivery.
    auto breakList = std::move(breaks);
    breaks.clear();
    for (auto& br : breakList) {
        HingeJoint* j = br.joint.get();
        if (!j) continue;
        float force = br.force;
        deliverToNode(Ref<Node>(j->nodePtr()), [&](Component& c) { c.onJointBreak(force); });
        if (Engine* e = j->nodePtr() ? j->node().engine() : nullptr; e && br.joint) e->remove(j);
    }
    std::vector<PairEvent> list;
    // The handlers work from a private list, so an unload that clears `events` in the middle does
    // not disturb the loop.
    list.swap(events);
    for (const PairEvent& ev : list) {
        PairRecord& r = *ev.record;
        Collider* a = r.a.get();
        Collider* b = r.b.get();
        if (!a || !b) continue;
        // Held as references because a handler may destroy a node before its turn comes.
        Ref<Node> aNode(a->nodePtr()), bNode(b->nodePtr());
        if (r.trigger) {
            auto send = [&](const Ref<Node>& n, Collider& other) {
                deliverToNode(n, [&](Component& c) {
                    switch (ev.kind) {
                    case EventKind::Enter:
                        c.onTriggerEnter(other);
                        break;
                    case EventKind::Stay:
                        c.onTriggerStay(other);
                        break;
                    case EventKind::Exit:
                        c.onTriggerExit(other);
                        break;
                    }
                });
            };
            // The node of a is told first, then the node of its body, then the same for b. Any
            // handler may destroy a collider, so the later sends check again before passing one
            // on.
            send(aNode, *b);
            if (r.b.get() && r.aBody) send(r.aBody, *b);
            if (r.a.get() && r.b.get()) send(bNode, *a);
            if (r.a.get() && r.bBody) send(r.bBody, *a);
            continue;
        }
        // The contacts are not needed after this step's delivery: the pair's own list moves out.
        Collision& forA = scratchA;
        // What a is told describes the other side, so the collider, node and body here are those
        // of b.
        forA.collider = b;
        forA.node = bNode.get();
        forA.rigidbody = b->attachedRigidbody();
        forA.thisCollider = a;
        // Swapping passes the storage back and forth between the record and the scratch object
        // instead of allocating it for each event.
        forA.contacts.swap(r.contacts);
        r.contacts.clear();
        forA.impulse = r.impulseOnA;
        forA.relativeVelocity = r.relativeVelocityOfB;
        Collision& forB = scratchB;
        forB.collider = a;
        forB.node = aNode.get();
        forB.rigidbody = a->attachedRigidbody();
        forB.thisCollider = b;
        // Made before any handler runs, because both views are drawn from the same record.
        mirror(forA, forB);
        auto send = [&](const Ref<Node>& n, const Collision& col) {
            deliverToNode(n, [&](Component& c) {
                switch (ev.kind) {
                case EventKind::Enter:
                    c.onContactEnter(col);
                    break;
                case EventKind::Stay:
                    c.onContactStay(col);
                    break;
                case EventKind::Exit:
                    c.onContactExit(col);
                    break;
                }
            });
        };
        send(aNode, forA);
        if (r.aBody && r.b.get()) send(r.aBody, forA);
        if (r.a.get() && r.b.get()) send(bNode, forB);
        if (r.bBody && r.a.get()) send(r.bBody, forB);
    }
    list.clear();
    if (events.empty()) events.swap(list); // keeps the capacity for the next step
    // The exit events have been handled, so nothing refers to these records any more.
    ended.clear();
    delivering = false;
    // The clearing that sceneUnloaded put off can happen now that no event in the list points into
    // the map.
    if (forgetPairs) {
        forgetPairs = false;
        pairs.clear();
    }
}

// ---------------- PhysicsWorld ----------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::simulate(float dt) {
    // A step of zero, negative, infinite or NaN length is skipped, and what was gathered before
    // stays as it is.
    if (dt > 0 && std::isfinite(dt)) impl_->step(dt);
}

void PhysicsWorld::afterSimulate() {
    impl_->deliver();
    impl_->handleFallen();
}

void PhysicsWorld::sceneUnloaded() {
    // During delivery the pending notifications still point at the pair records.
    if (impl_->delivering)
        impl_->forgetPairs = true;
    else
        impl_->pairs.clear();
    impl_->events.clear();
    impl_->breaks.clear();
    impl_->fallen.clear();
    impl_->sceneKillHeight = false;
    impl_->structureDirty = true;
}

float PhysicsWorld::killHeight() const {
    if (!impl_->sceneKillHeight) { // from the static colliders as they stand now
        impl_->syncForQuery();
        impl_->refreshAutoKillHeight();
    }
    return impl_->currentKillHeight();
}

void PhysicsWorld::setKillHeight(float y) {
    if (!std::isfinite(y)) {
        Log::warning("The world's bound must be a finite height; it is left unchanged.");
        return;
    }
    impl_->killHeight = y;
    impl_->sceneKillHeight = true;
}

void PhysicsWorld::resetKillHeight() {
    impl_->sceneKillHeight = false;
    impl_->refreshAutoKillHeight();
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!g.isFinite()) {
        Log::warning("Gravity must be finite; it is left unchanged.");
        return;
    }
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    // Bullet's own setter passes by sleeping bodies and those flagged to ignore world gravity.
    // Clearing the applied value makes the next sync set it for each body according to its own
    // setting.
    for (RigidBody* b : impl_->bodies)
        b->state()->appliedGravity = -1;
}

namespace {
bool validLayer(int l, const char* what) {
    // The layers index a 32-entry table and serve as shift counts, so the public calls are checked
    // here before either use.
    if (l >= 0 && l < PhysicsWorld::kLayerCount) return true;
    Log::warning(std::string(what) + ": layer " + std::to_string(l) + " is outside 0..31; ignored.");
    return false;
}
} // namespace

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!validLayer(a, "ignoreLayerCollision") || !validLayer(b, "ignoreLayerCollision")) return;
    bool was = getIgnoreLayerCollision(a, b);
    if (ignore) {
        impl_->ignore[a] |= 1u << b;
        impl_->ignore[b] |= 1u << a;
    } else {
        impl_->ignore[a] &= ~(1u << b);
        impl_->ignore[b] &= ~(1u << a);
    }
    if (was == ignore) return;
    // Pairs already found (or already refused) are judged again before the next step.
    impl_->refilterLayers |= (1u << a) | (1u << b);
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    // A layer out of range answers false, meaning that nothing is ignored.
    if (!validLayer(a, "getIgnoreLayerCollision") || !validLayer(b, "getIgnoreLayerCollision")) return false;
    return !impl_->layersCollide(a, b);
}

bool PhysicsWorld::queriesHitTriggers() const {
    return impl_->hitTriggers;
}
void PhysicsWorld::setQueriesHitTriggers(bool on) {
    impl_->hitTriggers = on;
}

namespace {
bool rayEnds(const Vec3& origin, const Vec3& direction, float maxDistance, btVector3& from, btVector3& to,
             float& length) {
    Vec3 d = direction.normalized();
    // Refuses a direction with no length, an origin that is not finite, and a distance that is
    // NaN, zero or negative.
    if (d.sqrMagnitude() == 0 || !origin.isFinite() || std::isnan(maxDistance) || maxDistance <= 0)
        return false;
    // An infinite distance becomes 100000. The shortened length is handed back because Bullet's
    // fractions refer to it.
    length = std::min(maxDistance, kMaxRayLength);
    from = toBt(origin);
    to = toBt(origin + d * length);
    return true;
}

RaycastHit makeHit(Collider* c, const btVector3& from, const btVector3& to, float fraction,
                   const btVector3& n, float length) {
    RaycastHit h;
    h.point = toVec(from.lerp(to, fraction));
    h.normal = toVec(n).normalized();
    // The direction was normalised, so this is in world units: a fraction of 0.25 on a ray of
    // length 40 is 10.
    h.distance = fraction * length;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.node = c->nodePtr();
    return h;
}
} // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggers triggers) {
    btVector3 from, to;
    float length;
    if (!rayEnds(origin, direction, maxDistance, from, to, length)) return false;
    // Runs before the ray so that nodes moved since the last step are found where they are now.
    impl_->syncForQuery();
    QueryRay cb(*impl_, layerMask, impl_->wantTriggers(triggers));
    impl_->world.rayTest(from, to, cb);
    if (!cb.best) return false;
    hit = makeHit(cb.best, from, to, cb.m_closestHitFraction, cb.bestNormal, length);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length;
    if (!rayEnds(origin, direction, maxDistance, from, to, length)) return out;
    impl_->syncForQuery();
    QueryRay cb(*impl_, layerMask, impl_->wantTriggers(triggers));
    cb.all = true;
    impl_->world.rayTest(from, to, cb);
    for (auto& [c, fn] : cb.hits)
        out.push_back(makeHit(c, from, to, fn.first, fn.second, length));
    // Bullet reports hits in the order it visits objects, so they are sorted here; equal distances
    // keep that order.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggers triggers) {
    // The negated comparison refuses a NaN radius as well as a negative one.
    if (!center.isFinite() || !(radius >= 0) || !std::isfinite(radius)) {
        Log::warning("overlapSphere needs a finite centre and radius; nothing is found.");
        return {};
    }
    impl_->syncForQuery();
    // A radius of 0 is widened to 0.0001, which turns the call into a test of a point.
    btSphereShape shape(std::max(radius, 1e-4f));
    // The probe is never added to the world and carries no tag, so it lives just for this call.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    QuerySphere cb(*impl_, &probe, layerMask, impl_->wantTriggers(triggers));
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

void PhysicsWorld::syncTransforms() {
    impl_->sync();
    // Sync only queues the bounds of moved objects; this brings them up to date for code that
    // reads the Bullet world directly.
    impl_->flushAabbs();
}

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() {
    // An object added through this pointer must keep a null user pointer, since tagOf casts
    // whatever it finds there. Without a tag it collides by Bullet's groups and masks, and the
    // bridge's queries and contact events pass it by.
    return &impl_->world;
}

int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

} // namespace eng
