/*
 * Builds a steered axle as a chain of bodies: carrier, shaft arm, shaft, two hubs, and a wheel on
 * each hub. Each link has one hinge with one task: the arm gives vertical travel, the shaft gives
 * roll, the hub steers and the wheel spins. Build must create them in this order, since each hinge
 * needs the body of the link above. Arm, shaft and hubs are children of the builder's node, while
 * each wheel is a child of its hub and is placed in the hub's turned frame.
 */
#include "drive/create_steeredwheel.hpp"
#include "core/tank_names.hpp"
#include "drive/builder_support.hpp"
#include "drive/steer_wheel.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/matrix.hpp"

using namespace eng;
using namespace tank::build;

void Create_SteeredWheel_CS::describe(ClassBuilder<Create_SteeredWheel_CS>& c) {
    using C = Create_SteeredWheel_CS;
    // This class does not derive from the shared wheel settings, so its wheel fields are listed by
    // hand. Meshes and materials are not registered here.
    c.field("Shaft_Mass", &C::Shaft_Mass)
        .field("Shaft_Collider_Radius", &C::Shaft_Collider_Radius)
        .field("Sus_Vertical_Spring", &C::Sus_Vertical_Spring)
        .field("Sus_Vertical_Damper", &C::Sus_Vertical_Damper)
        .field("Sus_Torsion_Spring", &C::Sus_Torsion_Spring)
        .field("Sus_Torsion_Damper", &C::Sus_Torsion_Damper)
        .field("Sus_Anchor_Offset_Y", &C::Sus_Anchor_Offset_Y)
        .field("Sus_Anchor_Offset_Z", &C::Sus_Anchor_Offset_Z)
        .field("Hub_Distance", &C::Hub_Distance)
        .field("Hub_Offset_Y", &C::Hub_Offset_Y)
        .field("Hub_Offset_Z", &C::Hub_Offset_Z)
        .field("Hub_Mass", &C::Hub_Mass)
        .field("Hub_Spring", &C::Hub_Spring)
        .field("Hub_Anchor_Offset_X", &C::Hub_Anchor_Offset_X)
        .field("Hub_Anchor_Offset_Z", &C::Hub_Anchor_Offset_Z)
        .field("Hub_Collider_Radius", &C::Hub_Collider_Radius)
        .field("Wheel_Distance", &C::Wheel_Distance)
        .field("Wheel_Radius", &C::Wheel_Radius)
        .field("Wheel_Offset_Y", &C::Wheel_Offset_Y)
        .field("Wheel_Offset_Z", &C::Wheel_Offset_Z)
        .field("Wheel_Mass", &C::Wheel_Mass)
        .field("Convex", &C::Convex)
        .field("Max_Angle", &C::Max_Angle)
        .field("Rotation_Speed", &C::Rotation_Speed)
        .field("Drive_Wheel", &C::Drive_Wheel)
        .field("Infinite_Durability", &C::Infinite_Durability)
        .field("Wheel_Durability", &C::Wheel_Durability)
        .field("Parent_Transform", &C::Parent_Transform);
}
ENG_COMPONENT_CLASS(Create_SteeredWheel_CS);

void Create_SteeredWheel_CS::onStart() {
    Destroy(this);
}

namespace {

// The light link between the main body and the shaft carries the vertical travel.
constexpr float kShaftArmMassRate = 0.1f;

// Makes one link of the chain: a child node with a sphere collider and a body, on the layer for
// carried parts. The sphere's radius shapes the link's inertia. The caller adds the hinge, because
// the axis and the body above differ for each link.
Node* body(Node& parent, const std::string& name, const Vec3& pos, const Quat& rot, float mass,
           float sphere) {
    Node* n = parent.createChild(name);
    n->setLocalPosition(pos);
    n->setLocalRotation(rot);
    n->setLayer(tank::kLayerCarried);
    n->addComponent<SphereCollider>()->setRadius(sphere);
    n->addComponent<RigidBody>()->setMass(mass);
    return n;
}

} // namespace

void Create_SteeredWheel_CS::Build() {
    Node& self = node();
    Parent_Transform = &self;
    clearBuilt(self);
    // Checked after the old parts are cleared, so rejected settings leave the axle unbuilt. The
    // arm's mass needs no test of its own, being a fixed share of Shaft_Mass.
    if (!(Shaft_Mass > 0) || !(Hub_Mass > 0) || !(Wheel_Mass > 0) || !(Wheel_Radius > 0)) {
        Log::warning("Create_SteeredWheel_CS on '" + self.name() +
                     "': masses and the wheel radius must be above 0; nothing is built.");
        return;
    }
    RigidBody* carrier = carrierBody(self);
    if (!carrier)
        Log::warning("Create_SteeredWheel_CS on '" + self.name() +
                     "' finds no rigid body above it; the shaft is hinged to the world.");

    const Vec3 anchor{0, Sus_Anchor_Offset_Y, Sus_Anchor_Offset_Z};
    // With the defaults the arm weighs 300 * 0.1 = 30 and has a sphere of 0.25. It sits at the
    // anchor and turns about its own origin, so Sus_Anchor_Offset_Z is the lever that turns its
    // swing into vertical travel of the shaft.
    Node* arm = body(self, "Shaft_Arm", anchor, Quat::identity(), Shaft_Mass * kShaftArmMassRate,
                     Shaft_Collider_Radius * 0.5f);
    setBuiltPoseSpring(*addHinge(*arm, carrier, Vec3::zero(), Vec3::right()), Sus_Vertical_Spring,
                       Sus_Vertical_Damper);

    Node* shaft = body(self, "Shaft", Vec3::zero(), Quat::identity(), Shaft_Mass, Shaft_Collider_Radius);
    // The generated cylinder runs along y and is turned 90 degrees about z to lie across the
    // vehicle from hub to hub.
    addLook(*shaft,
            Shaft_Mesh ? Shaft_Mesh
                       : movedMesh(*Mesh::cylinder(0.08f, Hub_Distance), Vec3::zero(), Quat::euler(0, 0, 90)),
            Shaft_Material ? Shaft_Material : armMaterial());
    // Hinged to the arm at the shaft's own centre about the forward axis, so one side can rise
    // while the other drops.
    setBuiltPoseSpring(*addHinge(*shaft, arm->getComponent<RigidBody>(), Vec3::zero(), Vec3::forward()),
                       Sus_Torsion_Spring, Sus_Torsion_Damper);

    const MeshPtr wheelLook = Wheel_Mesh ? Wheel_Mesh : wheelMeshAlongY(Wheel_Radius, Wheel_Radius * 0.6f);
    for (bool left : {true, false}) {
        // Two signs are needed for the same side: outward is used in the builder's node, where
        // left is minus x, and hubSide in the hub, where left is plus y.
        const float outward = left ? -1.0f : 1.0f; // x is right in this node
        Node* hub = body(self, std::string("Hub_") + sideName(left),
                         {outward * Hub_Distance * 0.5f, Hub_Offset_Y, Hub_Offset_Z}, Quat::euler(0, 0, 90),
                         Hub_Mass, Hub_Collider_Radius);
        addLook(*hub, left ? Hub_Mesh_L : Hub_Mesh_R, left ? Hub_Material_L : Hub_Material_R);
        // In the hub's frame x is up (the steering axis) and y points left.
        const float hubSide = left ? 1.0f : -1.0f;
        // The sign makes a positive Hub_Anchor_Offset_X shift the steering axis outward on both
        // sides.
        auto* steerHinge = addHinge(*hub, shaft->getComponent<RigidBody>(),
                                    {0, hubSide * Hub_Anchor_Offset_X, Hub_Anchor_Offset_Z}, Vec3::right());
        // The damper is a hundredth of the spring, 20 for the default 2000.
        setBuiltPoseSpring(*steerHinge, Hub_Spring, Hub_Spring * 0.01f);
        hub->addComponent<Steer_Wheel_CS>()->Set_Value(Max_Angle, Rotation_Speed);

        WheelPart wheel;
        wheel.name = std::string("SteeredWheel_") + sideName(left);
        // Relative to the hub, so only the difference of the two distances counts: (1.64 - 1.4) *
        // 0.5 = 0.12 outward. Added to the hub's 0.7 this puts the wheel at 0.82, half of
        // Wheel_Distance.
        wheel.position = {Wheel_Offset_Y, hubSide * (Wheel_Distance - Hub_Distance) * 0.5f, Wheel_Offset_Z};
        wheel.left = left;
        wheel.radius = Wheel_Radius;
        wheel.width = Wheel_Radius * 0.6f;
        wheel.mass = Wheel_Mass;
        wheel.mesh = wheelLook;
        wheel.material = Wheel_Material;
        wheel.colliderMaterial = Wheel_Collider_Material;
        WheelKit kit;
        kit.driveFlag = Drive_Wheel;
        kit.damage = true;
        // The visible mesh stands in when no collider mesh is set, and is then forced convex;
        // Convex applies only to a mesh given for the purpose.
        kit.colliderMesh = Wheel_Collider_Mesh ? Wheel_Collider_Mesh : wheelLook;
        kit.convex = Wheel_Collider_Mesh ? Convex : true;
        makeWheel(*hub, wheel, hub->getComponent<RigidBody>(), kit);
    }
}
