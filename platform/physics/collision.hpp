// Plain types shared by the physics bridge: force modes, body constraints, contacts, ray hits, bounds.
#pragma once
#include "platform/math/vec.hpp"
#include <vector>

namespace eng {

class Collider;
class RigidBody;
class Node;

// How an added force is turned into motion.
enum class ForceMode {
    Force,          // newtons, integrated over the step (scaled by mass)
    Acceleration,   // like Force, but ignoring mass
    Impulse,        // momentum change now (scaled by mass)
    VelocityChange, // velocity change now, ignoring mass
};

// Freeze flags of a rigid body, combinable. Axes are world axes.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Whether a query reports trigger colliders.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

// An axis-aligned box in world space.
struct Aabb {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

struct ContactPoint {
    Vec3 point;           // world position
    Vec3 normal;          // points away from the other collider, toward the receiver
    float separation = 0; // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One contact between two non-trigger colliders, as seen by one side (the receiver).
// Pointers are valid for the duration of the notification; keep a Ref to hold on to them.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Node* node = nullptr;             // the other collider's node
    RigidBody* rigidbody = nullptr;   // the other collider's body, null for static colliders
    Collider* thisCollider = nullptr; // the receiver's collider of this pair
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity; // the other's velocity minus the receiver's, at the first contact
    Vec3 impulse;          // total impulse the receiver took in the last step
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

// Result of a ray cast. Pointers are valid until the scene changes; keep a Ref to hold on to them.
struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr; // the collider's body, null for static colliders
    Node* node = nullptr;           // the collider's node
};

} // namespace eng
