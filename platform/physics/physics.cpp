/*
 * Forwards game code's physics calls to the world of whichever engine is current, looked up afresh
 * on each call so that no pointer to it is kept. When there is none, a call falls back to a
 * neutral answer: nothing hit, an empty list, or the value a new world starts with. The overload
 * of raycast without a hit and linecast are the two that do work of their own, and both end in the
 * raycast that fills a hit.
 */
#include "platform/physics/physics.hpp"
#include "platform/core/log.hpp"

namespace eng {

namespace {
// The flag is a static of the function, so the warning comes once per process, not once per
// engine. The lookup itself is repeated, so a world that appears later is used.
PhysicsWorld* worldOrWarn() {
    PhysicsWorld* w = Physics::world();
    static bool warned = false;
    if (!w && !warned) {
        warned = true;
        Log::warning("Physics is used, but the engine has no physics world; nothing is simulated or found.");
    }
    return w;
}
} // namespace

// Null when no engine is current or it has no physics world. It does not warn, so it can serve as
// a test for one.
PhysicsWorld* Physics::world() {
    Engine* e = Engine::current();
    return e ? e->subsystem<PhysicsWorld>() : nullptr;
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = worldOrWarn();
    return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::setGravity(const Vec3& g) {
    if (PhysicsWorld* w = worldOrWarn()) w->setGravity(g);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = worldOrWarn()) w->ignoreLayerCollision(a, b, ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = worldOrWarn();
    return w && w->getIgnoreLayerCollision(a, b);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = worldOrWarn();
    return !w || w->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool on) {
    if (PhysicsWorld* w = worldOrWarn()) w->setQueriesHitTriggers(on);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = worldOrWarn();
    return w && w->raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = worldOrWarn();
    return w ? w->raycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, int layerMask,
                       QueryTriggers triggers) {
    // The length becomes the ray's limit: from (0,0,0) to (0,0,4) the ray runs along (0,0,1) for
    // at most 4. Ends that coincide give no direction and return before the division, with hit
    // untouched.
    Vec3 d = to - from;
    float length = d.magnitude();
    if (length <= 0) return false;
    return raycast(from, d / length, hit, length, layerMask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggers triggers) {
    PhysicsWorld* w = worldOrWarn();
    return w ? w->overlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

void Physics::syncTransforms() {
    if (PhysicsWorld* w = worldOrWarn()) w->syncTransforms();
}

} // namespace eng
