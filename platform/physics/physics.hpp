// Facade over the current engine's physics world. With no world, queries find nothing and settings
// are kept nowhere (a warning says so once).
#pragma once
#include "platform/physics/collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/suspension_wheel.hpp"
#include <vector>

namespace eng {

// Holds no state of its own, since all its functions are static and reach the world through the
// current engine.
struct Physics {
    // Rays skip colliders on this layer even when the mask names it; overlapSphere has no such
    // rule.
    static constexpr int kIgnoreRaycastLayer = PhysicsWorld::kIgnoreRaycastLayer;
    static constexpr int kAllLayers = PhysicsWorld::kAllLayers;
    static constexpr int kDefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;

    static PhysicsWorld* world();

    static Vec3 gravity();
    static void setGravity(const Vec3& g);
    // The rule holds both ways round. Layers outside 0..31 are ignored with a warning.
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);

    // The direction need not have unit length; a zero one, or a distance that is not positive,
    // finds nothing. `hit` is written only when the result is true.
    static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = mathf::kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = mathf::kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Sorted nearest first. Hits are not merged by collider.
    static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = mathf::kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    // A ray from `from` to `to`.
    static bool linecast(const Vec3& from, const Vec3& to, RaycastHit& hit,
                         int layerMask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Lists a collider once however many points touch, in no particular order. The default mask
    // differs from that of the rays.
    static std::vector<Collider*> overlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Runs the full pass over shapes, settings and poses, where a query normally refreshes poses
    // only.
    static void syncTransforms();
};

} // namespace eng
