// The physics world of one engine: a Bullet dynamics world stepped once per fixed step, the layer
// collision table, queries, and the contact, trigger and joint-break notifications.
#pragma once
#include "platform/core/engine.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/collision.hpp"
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;

namespace eng {

struct PhysicsWorldImpl;

class PhysicsWorld : public Subsystem {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = -1;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- Subsystem ---
    void simulate(float dt) override; // exactly one Bullet step of dt
    void afterSimulate() override;    // joint breaks, then triggers, then contacts
    void sceneUnloaded() override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // The collision table; layers collide unless told otherwise. Takes effect for touching pairs at once.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;

    // The world's bound. A dynamic body whose centre of mass sinks below this height has left the world:
    // it would only fall on until float precision tears its joints apart. Such a body is handed to its
    // FallOutOfWorldHandler (world_bound.hpp) or removed. Unless the scene sets a height, the bound lies
    // kKillMargin below the lowest static collider (kDefaultKillHeight in a world without one); a height
    // set holds until the scene unloads.
    static constexpr float kKillMargin = 100;
    static constexpr float kDefaultKillHeight = -10000;
    float killHeight() const;
    void setKillHeight(float y);
    void resetKillHeight();

    // Whether queries report triggers when a call says UseGlobal (default: they do).
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool on);

    // Rays never report layer 2, whatever the mask, nor a collider the ray starts inside.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = mathf::kInfinity, int layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = mathf::kInfinity,
                                       int layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every collider touching the sphere (each once).
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Brings the simulation up to date with node moves made since the last step; queries do this on
    // their own once per frame.
    void syncTransforms();

    // The underlying world, for benchmarks and tools. Do not add or remove objects behind the bridge.
    // Broadphase bounds of objects moved since the last step are refreshed by syncTransforms (and by the
    // bridge's own queries), so call it before querying this world directly.
    btDiscreteDynamicsWorld* bulletWorld();
    int64_t stepCount() const;

    PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

} // namespace eng
