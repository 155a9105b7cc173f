// Collision shapes. A collider belongs to the first RigidBody on its node or above it (one compound shape
// per body); without one it is static. Node scale applies. Triggers report overlaps and never push.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/physics/collision.hpp"
#include <memory>
#include <vector>

class btCollisionShape;

namespace eng {

struct ColliderState;

// Surface response. Two touching colliders use the average of their values.
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on) { isTrigger_ = on; }
    PhysicMaterial material() const { return {dynamicFriction_, staticFriction_, bounciness_}; }
    void setMaterial(const PhysicMaterial& m);
    // The body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidbody() const;
    // World-space box around the shape (empty at the node's position while not in a world).
    Aabb bounds() const;
    // The point of the shape nearest to `worldPoint` (exact for boxes and spheres, the bounds for meshes).
    virtual Vec3 closestPoint(const Vec3& worldPoint) const;
    bool simulated() const { return state_ != nullptr; }
    ColliderState* state() const { return state_.get(); }

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

    // --- used by the physics world ---
    // A shape at the given absolute scale, in the collider's own frame (its centre excluded).
    virtual std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const = 0;
    // Shape centre in node-local coordinates.
    virtual Vec3 shapeCenter() const = 0;
    // Volume at the given scale, for the mass distribution of compounds.
    virtual float volume(const Vec3& scale) const = 0;
    // Changes whenever a setting that shapes the collider changes.
    virtual uint64_t shapeKey() const = 0;
    virtual bool concave() const { return false; }

protected:
    Collider();
    Collider(const Collider& o);
    template <class T> static void describeBase(ClassBuilder<T>& c) {
        c.field("isTrigger", &T::isTrigger_);
        c.field("dynamicFriction", &T::dynamicFriction_);
        c.field("staticFriction", &T::staticFriction_);
        c.field("bounciness", &T::bounciness_);
    }
    bool isTrigger_ = false;
    float dynamicFriction_ = 0.6f;
    float staticFriction_ = 0.6f;
    float bounciness_ = 0;

private:
    friend struct PhysicsWorldImpl;
    std::unique_ptr<ColliderState> state_;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    static void describe(ClassBuilder<BoxCollider>& c);
    Vec3 center() const { return center_; }
    void setCenter(const Vec3& c) { center_ = c; }
    Vec3 size() const { return size_; }
    void setSize(const Vec3& s);

    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
    Vec3 shapeCenter() const override { return center_; }
    float volume(const Vec3& scale) const override;
    uint64_t shapeKey() const override;
    Vec3 closestPoint(const Vec3& worldPoint) const override;

private:
    Vec3 center_;
    Vec3 size_ = Vec3::one();
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    static void describe(ClassBuilder<SphereCollider>& c);
    Vec3 center() const { return center_; }
    void setCenter(const Vec3& c) { center_ = c; }
    float radius() const { return radius_; }
    void setRadius(float r);

    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
    Vec3 shapeCenter() const override { return center_; }
    float volume(const Vec3& scale) const override;
    uint64_t shapeKey() const override;
    Vec3 closestPoint(const Vec3& worldPoint) const override;

private:
    Vec3 center_;
    float radius_ = 0.5f;
};

// A triangle mesh given in node-local coordinates. Convex meshes use their hull and may move freely;
// concave ones are only for static colliders and kinematic bodies (a dynamic body uses the hull, with a
// warning).
class MeshCollider : public ComponentOf<MeshCollider, Collider> {
public:
    static void describe(ClassBuilder<MeshCollider>& c);
    bool convex() const { return convex_; }
    void setConvex(bool on) { convex_ = on; }
    // Three indices per triangle. Bad indices are reported and the mesh is left unchanged.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
    Vec3 shapeCenter() const override { return {}; }
    float volume(const Vec3& scale) const override;
    uint64_t shapeKey() const override;
    bool concave() const override { return !convex_; }

private:
    bool convex_ = false;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    uint64_t meshRevision_ = 0;
};

} // namespace eng
