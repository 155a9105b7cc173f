/*
 * Assembles wheels and arms from plain part descriptions, so the running-gear builders only work
 * out poses and sizes. A wheel or arm starts as a child node with pose, layer, look and sphere
 * collider; a rigid body follows, then the hinge to the carrier, and for wheels the kit components
 * last. Physical and show wheels share wheelNode() and part ways after it. No state is kept
 * between calls: the result is the nodes themselves.
 */
#include "drive/builder_support.hpp"
#include "core/stabilizer.hpp"
#include "core/tank_names.hpp"
#include "damage/damage_control.hpp"
#include "drive/damage_hook.hpp"
#include "drive/drive_wheel.hpp"
#include "drive/static_wheel.hpp"
#include "drive/wheel_resize.hpp"
#include "drive/wheel_settings.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/matrix.hpp"
#include "platform/render/mesh_renderer.hpp"

using namespace eng;

namespace tank::build {

void keepRunningGearFrame(Node& parent) {
    Vec3 e = parent.localEulerAngles();
    if (e.z != 90) parent.setLocalEulerAngles({e.x, e.y, 90});
}

void clearBuilt(Node& parent) {
    if (parent.childCount() == 0) return;
    Engine& engine = Engine::require();
    // The loop ends only because removeNow() takes the child out at once; a removal put off to a
    // later step would leave childCount() unchanged and spin here.
    while (parent.childCount() > 0)
        engine.removeNow(parent.child(parent.childCount() - 1));
}

// The search starts at the node itself, so a body on the builder's own node wins over one further
// up. Without one the result is null, which addHinge() takes as the world.
RigidBody* carrierBody(Node& node) {
    for (Node* n = &node; n; n = n->parent())
        if (auto* rb = n->getComponent<RigidBody>()) return rb;
    return nullptr;
}

MaterialPtr wheelMaterial() {
    return Material::make({0.16f, 0.16f, 0.15f, 1});
}
MaterialPtr armMaterial() {
    return Material::make({0.22f, 0.23f, 0.2f, 1});
}
MaterialPtr trackMaterial() {
    return Material::make({0.12f, 0.11f, 0.1f, 1});
}
MaterialPtr hullMaterial() {
    return Material::make({0.36f, 0.4f, 0.22f, 1});
}

MeshPtr movedMesh(const Mesh& mesh, const Vec3& position, const Quat& rotation) {
    auto out = std::make_shared<Mesh>(mesh.name());
    out->append(mesh, Mat4::trs(position, rotation, Vec3::one()));
    out->markChanged();
    return out;
}

MeshPtr wheelMeshAlongY(float radius, float width) {
    // The generated wheel turns about x; a quarter turn about z puts its axle on y.
    return movedMesh(*Mesh::wheel(radius, width), Vec3::zero(), Quat::euler(0, 0, 90));
}

void meshColliderData(const Mesh& mesh, std::vector<Vec3>& vertices, std::vector<int>& triangles) {
    vertices.clear();
    triangles.clear();
    vertices.reserve(mesh.vertices.size());
    for (const Vertex& v : mesh.vertices)
        vertices.push_back(v.position);
    triangles.reserve(mesh.indices.size());
    for (uint32_t i : mesh.indices)
        triangles.push_back(static_cast<int>(i));
}

// The half turn points a right wheel's local y to the parent's -y, so on both sides the axle's
// positive end faces outward.
Quat wheelRotation(bool left) {
    return left ? Quat::identity() : Quat::euler(0, 0, 180);
}

void addLook(Node& node, MeshPtr mesh, MaterialPtr material) {
    if (!mesh) return;
    node.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

HingeJoint* addHinge(Node& node, RigidBody* carrier, const Vec3& anchor, const Vec3& axis) {
    auto* hinge = node.addComponent<HingeJoint>();
    hinge->setAnchor(anchor);
    hinge->setAxis(axis);
    hinge->setConnectedBody(carrier);
    return hinge;
}

// The last spring value, the target angle, is 0 because the part is already placed in its rest
// pose. A spring of 900 per degree becomes 900 * 57.29578, about 51566 per radian.
void setBuiltPoseSpring(HingeJoint& hinge, float springPerDegree, float damperPerDegree) {
    hinge.setUseSpring(true);
    hinge.setSpring({springPerDegree * kPerDegreeToPerRadian, damperPerDegree * kPerDegreeToPerRadian, 0});
}

namespace {

Node* wheelNode(Node& parent, const WheelPart& part) {
    Node* n = parent.createChild(part.name);
    n->setLocalPosition(part.position);
    n->setLocalRotation(wheelRotation(part.left));
    n->setLayer(tank::kLayerWheel);
    addLook(*n, part.mesh ? part.mesh : wheelMeshAlongY(part.radius, part.width),
            part.material ? part.material : wheelMaterial());
    auto* sphere = n->addComponent<SphereCollider>();
    sphere->setRadius(part.radius);
    sphere->setMaterial(part.colliderMaterial);
    return n;
}

// An empty mesh adds nothing, so callers can pass an optional mesh unchecked. The collider starts
// disabled, leaving the sphere as the wheel's contact shape.
void addFallbackCollider(Node& wheel, const MeshPtr& mesh, bool convex) {
    if (!mesh) return;
    std::vector<Vec3> v;
    std::vector<int> t;
    meshColliderData(*mesh, v, t);
    auto* c = wheel.addComponent<MeshCollider>();
    c->setConvex(convex);
    c->setMesh(std::move(v), std::move(t));
    c->setEnabled(false);
}

} // namespace

// Anchor and axis are in the wheel's own frame, so the hinge runs through the hub along the axle
// on either side. The stabiliser follows its own flag, which defaults to true, and not kit.damage.
Node* makeWheel(Node& parent, const WheelPart& part, RigidBody* carrier, const WheelKit& kit) {
    Node* n = wheelNode(parent, part);
    auto* rb = n->addComponent<RigidBody>();
    rb->setMass(part.mass);
    addHinge(*n, carrier, Vec3::zero(), Vec3::up());
    if (kit.driveWheel) n->addComponent<Drive_Wheel_CS>()->Set_Value(part.radius, kit.driveFlag);
    if (kit.resize) n->addComponent<Wheel_Resize_CS>()->Set_Value(kit.scaleDownSize, kit.returnSpeed);
    if (kit.stabilizer) n->addComponent<Stabilizer_CS>();
    if (kit.damage) {
        attachDamage(*n, Damage_Control_CS::kRoadWheel);
        addFallbackCollider(*n, kit.colliderMesh, kit.convex);
        addFallbackCollider(*n, kit.colliderMeshSub, kit.convex);
    }
    return n;
}

// Overrides what wheelNode() set up: the layer changes and the sphere is switched off. The sphere
// lookup needs no null check because wheelNode() adds one to every wheel.
Node* makeShowWheel(Node& parent, const WheelPart& part) {
    Node* n = wheelNode(parent, part);
    n->setLayer(tank::kLayerCarried);
    n->getComponent<SphereCollider>()->setEnabled(false);
    n->addComponent<Static_Wheel_CS>();
    return n;
}

// The hinge sits at the node's origin, so part.position is the pivot of the arm and not its
// middle.
Node* makeArm(Node& parent, const ArmPart& part, RigidBody* carrier) {
    Node* n = parent.createChild(part.name);
    n->setLocalPosition(part.position);
    n->setLocalRotation(part.rotation);
    n->setLayer(tank::kLayerCarried);
    addLook(*n, part.mesh, part.material ? part.material : armMaterial());
    n->addComponent<SphereCollider>()->setRadius(part.inertiaRadius);
    n->addComponent<RigidBody>()->setMass(part.mass);
    addHinge(*n, carrier, Vec3::zero(), Vec3::up());
    return n;
}

} // namespace tank::build

// Damage and collider fields keep their defaults for the calling builder to fill in. driveWheel
// also stays true: Drive_Wheel sets only the flag handed to the component, not whether the wheel
// gets one.
tank::build::WheelKit Wheel_Settings::wheelKit() const {
    tank::build::WheelKit kit;
    kit.driveFlag = Drive_Wheel;
    kit.resize = Wheel_Resize;
    kit.scaleDownSize = ScaleDown_Size;
    kit.returnSpeed = Return_Speed;
    return kit;
}
