/*
 * Builds Bullet shapes for box, sphere and mesh colliders and answers bounds and nearest-point
 * queries about them. Enabling a collider attaches it to the physics world, if there is one, and
 * disabling, removal and destruction detach it again while state_ is set. Setters check their
 * input and change only the collider's own fields; the live shape is not touched here. A change
 * shows up instead as a new shapeKey(), and buildShape() makes a shape from the current fields at
 * the scale it is given.
 */
#include "platform/physics/collider.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics_internal.hpp"
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Each byte is folded in by xor and then multiply, so order counts: the same values mixed in
// another order give another key.
uint64_t mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
// Hashes the raw bytes of v, so T must hold its data directly and have no padding: a pointer
// inside would hash the address, not the content.
template <class T> uint64_t mix(uint64_t h, const T& v) {
    return mix(h, &v, sizeof(T));
}
constexpr uint64_t kHashSeed = 1469598103934665603ull;

float maxAbs(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// A concave mesh shape that owns its triangles, with the edge data that keeps bodies sliding over the
// seams between triangles from bumping on them.
class OwnedMeshShape : public btBvhTriangleMeshShape {
public:
    // The base is built first, from mesh.get(), while the argument still owns the triangles; only
    // then does mesh_ take them over. Bullet keeps just the raw pointer, so the triangles must
    // live as long as the shape.
    OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true, true), mesh_(std::move(mesh)) {
        // The shape keeps a pointer to edges_, which is why the map is a member and not a local.
        btGenerateInternalEdgeInfo(this, &edges_);
    }

private:
    std::unique_ptr<btTriangleMesh> mesh_;
    btTriangleInfoMap edges_;
};

// Small stand-in for a collider whose data cannot make a shape.
std::unique_ptr<btCollisionShape> placeholder() {
    return std::make_unique<btSphereShape>(1e-3f);
}

} // namespace

// ---------------- Collider ----------------

Collider::Collider() = default;

// The copy takes the surface settings but not state_, so it starts outside any world and gets its
// own state when it is enabled.
Collider::Collider(const Collider& o)
    : Component(o), isTrigger_(o.isTrigger_), dynamicFriction_(o.dynamicFriction_),
      staticFriction_(o.staticFriction_), bounciness_(o.bounciness_) {}

// The derived part is already gone here, so detaching must not lead back into buildShape(),
// shapeKey() or the other pure virtuals.
Collider::~Collider() {
    if (state_) state_->world->detach(*this);
}

void Collider::onEnable() {
    if (PhysicsWorldImpl* w = worldOf(*this)) w->attach(*this);
}
void Collider::onDisable() {
    if (state_) state_->world->detach(*this);
}
void Collider::onRemove() {
    if (state_) state_->world->detach(*this);
}

void Collider::setMaterial(const PhysicMaterial& m) {
    // Written as !(x >= 0) so that NaN is refused too. One bad value rejects the whole material,
    // while a bounciness above 1 is accepted and stored as 1.
    if (!(m.dynamicFriction >= 0) || !(m.staticFriction >= 0) || !(m.bounciness >= 0)) {
        Log::warning("Collider on '" + (nodePtr() ? node().name() : std::string("?")) +
                     "': friction and bounciness must not be negative; the material is left unchanged.");
        return;
    }
    dynamicFriction_ = m.dynamicFriction;
    staticFriction_ = m.staticFriction;
    bounciness_ = std::min(m.bounciness, 1.0f);
}

RigidBody* Collider::attachedRigidbody() const {
    return state_ ? state_->owner : nullptr;
}

Aabb Collider::bounds() const {
    // With no shape to measure, the box has zero size and sits at the shape's centre, or at the
    // origin when there is no node.
    if (!state_ || !state_->shape) {
        Vec3 p = nodePtr() ? node().transformPoint(shapeCenter()) : Vec3();
        return {p, p};
    }
    // The pose holds only position and rotation, because scale is already baked into the shape by
    // buildShape().
    btTransform t = toBt(node().transformPoint(shapeCenter()), node().rotation());
    btVector3 mn, mx;
    state_->shape->getAabb(t, mn, mx);
    return {toVec(mn), toVec(mx)};
}

Vec3 Collider::closestPoint(const Vec3& p) const {
    Aabb b = bounds();
    // Clamping to the bounds returns p itself when p lies inside them.
    return Vec3::min(Vec3::max(p, b.min), b.max);
}

// ---------------- BoxCollider ----------------

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    describeBase(c);
    c.field("center", &BoxCollider::center_).field("size", &BoxCollider::size_);
}
ENG_COMPONENT_CLASS(BoxCollider);

void BoxCollider::setSize(const Vec3& s) {
    if (!s.isFinite() || s.x < 0 || s.y < 0 || s.z < 0) {
        Log::warning("Box collider on '" + (nodePtr() ? node().name() : std::string("?")) +
                     "': size must be finite and not negative; it is left unchanged.");
        return;
    }
    size_ = s;
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const Vec3& scale) const {
    Vec3 half = Vec3::scale(size_, scale) * 0.5f;
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // Bullet keeps its margin inside the box; thin boxes need a thinner margin.
    float smallest = std::min({half.x, half.y, half.z});
    // The margin is a fifth of the smallest half extent, kept between 0.0001 and 0.04. A unit cube
    // has half extents of 0.5, so 0.1 is capped to 0.04; a plate 0.1 thick gets 0.01.
    box->setMargin(std::min(0.04f, std::max(smallest * 0.2f, 1e-4f)));
    return box;
}

float BoxCollider::volume(const Vec3& scale) const {
    Vec3 s = Vec3::scale(size_, scale);
    return s.x * s.y * s.z;
}

// The centre is part of the key although buildShape() leaves it out, so moving the box within its
// node also counts as a change. Node scale is not in the key.
uint64_t BoxCollider::shapeKey() const {
    return mix(mix(kHashSeed, size_), center_);
}

Vec3 BoxCollider::closestPoint(const Vec3& p) const {
    if (!nodePtr()) return p;
    const Node& n = node();
    Vec3 half = Vec3::scale(size_, n.lossyScale()) * 0.5f;
    // A mirrored node has negative scale, which would turn the clamp ranges below inside out.
    half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    Vec3 c = n.transformPoint(center_);
    // The offset is turned into the box's own axes, clamped there and turned back. With half
    // extents of 1, a local offset of (3, 0.5, 0) becomes (1, 0.5, 0); a point inside stays where
    // it is.
    Vec3 local = Quat::inverse(n.rotation()) * (p - c);
    local = {mathf::clamp(local.x, -half.x, half.x), mathf::clamp(local.y, -half.y, half.y),
             mathf::clamp(local.z, -half.z, half.z)};
    return c + n.rotation() * local;
}

// ---------------- SphereCollider ----------------

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    describeBase(c);
    c.field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}
ENG_COMPONENT_CLASS(SphereCollider);

void SphereCollider::setRadius(float r) {
    if (!(r >= 0) || !std::isfinite(r)) {
        Log::warning("Sphere collider on '" + (nodePtr() ? node().name() : std::string("?")) +
                     "': radius must be finite and not negative; it is left unchanged.");
        return;
    }
    radius_ = r;
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const Vec3& scale) const {
    // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2, 3) gives
    // 1.5. The lower limit keeps a zero radius from making an empty shape.
    return std::make_unique<btSphereShape>(std::max(radius_ * maxAbs(scale), 1e-4f));
}

float SphereCollider::volume(const Vec3& scale) const {
    float r = radius_ * maxAbs(scale);
    return 4.0f / 3.0f * mathf::kPi * r * r * r;
}

uint64_t SphereCollider::shapeKey() const {
    return mix(mix(kHashSeed, radius_), center_);
}

Vec3 SphereCollider::closestPoint(const Vec3& p) const {
    if (!nodePtr()) return p;
    Vec3 c = node().transformPoint(center_);
    float r = radius_ * maxAbs(node().lossyScale());
    Vec3 d = p - c;
    float m = d.magnitude();
    // A point inside is its own answer. Otherwise m is greater than r and so above zero, which
    // makes the division sound even when the radius is 0.
    return m <= r ? p : c + d * (r / m);
}

// ---------------- MeshCollider ----------------

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) {
    describeBase(c);
    c.field("convex", &MeshCollider::convex_)
        .field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_);
}
ENG_COMPONENT_CLASS(MeshCollider);

// All checks run before the first assignment, so a rejected mesh leaves the old vertices,
// triangles and revision together.
void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    std::string name = nodePtr() ? node().name() : std::string("?");
    if (triangles.size() % 3 != 0) {
        Log::warning("Mesh collider on '" + name +
                     "': the index count is not a multiple of 3; the mesh is unchanged.");
        return;
    }
    for (int i : triangles)
        if (i < 0 || i >= static_cast<int>(vertices.size())) {
            Log::warning("Mesh collider on '" + name + "': index " + std::to_string(i) +
                         " is outside the vertex list; the mesh is unchanged.");
            return;
        }
    for (const Vec3& v : vertices)
        if (!v.isFinite()) {
            Log::warning("Mesh collider on '" + name + "': a vertex is not finite; the mesh is unchanged.");
            return;
        }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // shapeKey() hashes this counter instead of the vertex data, so new content of the same size
    // is noticed only through this step.
    ++meshRevision_;
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const Vec3& scale) const {
    if (vertices_.empty()) return placeholder();
    // A dynamic body never gets a concave shape: the world decides where a concave one is allowed.
    bool useHull = convex_ || triangles_.size() < 3 || (state() && state()->owner && !state()->satellite);
    // The hull is used for convex meshes, for data without one whole triangle, and for a collider
    // that has an owner and is not a satellite.
    if (useHull) {
        btConvexHullShape raw;
        // Passing false puts off the bounds update, which would otherwise rescan the points after
        // each addition; recalcLocalAabb() then does it once.
        for (const Vec3& v : vertices_)
            raw.addPoint(toBt(Vec3::scale(v, scale)), false);
        raw.recalcLocalAabb();
        auto hull = std::make_unique<btConvexHullShape>();
        if (vertices_.size() > 64) { // keep collision work small for detailed meshes
            // The reduced hull is sampled from a fixed set of directions, so it approximates the
            // outline and small details may be lost.
            btShapeHull reduced(&raw);
            reduced.buildHull(raw.getMargin());
            for (int i = 0; i < reduced.numVertices(); ++i)
                hull->addPoint(reduced.getVertexPointer()[i], false);
        } else {
            // The unscaled points are the right ones: node scale was multiplied in when raw was
            // filled, and raw has no scaling of its own.
            for (int i = 0; i < raw.getNumPoints(); ++i)
                hull->addPoint(raw.getUnscaledPoints()[i], false);
        }
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    // The final true merges identical corners by searching the vertices added so far, so build
    // time grows steeply with mesh size.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3)
        mesh->addTriangle(toBt(Vec3::scale(vertices_[static_cast<size_t>(triangles_[i])], scale)),
                          toBt(Vec3::scale(vertices_[static_cast<size_t>(triangles_[i + 1])], scale)),
                          toBt(Vec3::scale(vertices_[static_cast<size_t>(triangles_[i + 2])], scale)), true);
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

// Uses the volume of the bounding box as an estimate, which is too large for most shapes and 0 for
// a flat mesh.
float MeshCollider::volume(const Vec3& scale) const {
    if (vertices_.empty()) return 0;
    Vec3 mn = vertices_[0], mx = vertices_[0];
    for (const Vec3& v : vertices_)
        mn = Vec3::min(mn, v), mx = Vec3::max(mx, v);
    Vec3 s = Vec3::scale(mx - mn, scale);
    return std::fabs(s.x * s.y * s.z);
}

uint64_t MeshCollider::shapeKey() const {
    // The role (hull or triangles) is part of the key, so a role change rebuilds the shape.
    bool hullRole = state() && state()->owner && !state()->satellite;
    uint64_t h = mix(mix(kHashSeed, meshRevision_), convex_);
    h = mix(h, hullRole);
    h = mix(h, vertices_.size());
    return mix(h, triangles_.size());
}

} // namespace eng
