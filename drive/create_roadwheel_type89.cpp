/*
 * Builds a row of road wheels on rocking arms for each side and hinges every part to the one above
 * it. Build drops what it built before, checks the settings, then runs nested loops over side,
 * parent arm, child arm and wheel. All nodes become direct children of the builder's node, so each
 * stage adds its offset to the position of the stage above, and only the hinges tie the stages
 * together. In this turned frame x is up, y is left and z is forward.
 */
#include "drive/create_roadwheel_type89.hpp"
#include "drive/builder_support.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace eng;
using namespace tank::build;

void Create_RoadWheel_Type89_CS::describe(ClassBuilder<Create_RoadWheel_Type89_CS>& c) {
    using C = Create_RoadWheel_Type89_CS;
    // The meshes, arm materials and wheel collider fields declared in this class are not
    // registered here; a new number or flag has to be added to this chain to be registered.
    c.field("Distance", &C::Distance)
        .field("Spring", &C::Spring)
        .field("ParentArm_Num", &C::ParentArm_Num)
        .field("ParentArm_Spacing", &C::ParentArm_Spacing)
        .field("ParentArm_Offset_Y", &C::ParentArm_Offset_Y)
        .field("ParentArm_AngleLimit", &C::ParentArm_AngleLimit)
        .field("ParentArm_Mass", &C::ParentArm_Mass)
        .field("ChildArm_Num", &C::ChildArm_Num)
        .field("ChildArm_Spacing", &C::ChildArm_Spacing)
        .field("ChildArm_Offset_Y", &C::ChildArm_Offset_Y)
        .field("ChildArm_AngleLimit", &C::ChildArm_AngleLimit)
        .field("ChildArm_Mass", &C::ChildArm_Mass)
        .field("Wheel_Num", &C::Wheel_Num)
        .field("Wheel_Spacing", &C::Wheel_Spacing)
        .field("Wheel_Offset_Y", &C::Wheel_Offset_Y);
    describeWheelSettings(c);
    c.field("RealTime_Flag", &C::RealTime_Flag).field("Parent_Transform", &C::Parent_Transform);
}
ENG_COMPONENT_CLASS(Create_RoadWheel_Type89_CS);

void Create_RoadWheel_Type89_CS::onStart() {
    // The component is passed, not its node, so the arms and wheels below the node stay.
    Destroy(this);
}

namespace {

// Positions of `count` items `spacing` apart, centred on 0, front (+z) first.
float rowZ(int count, float spacing, int i) {
    // With count 2 and spacing 1.6 the items stand at 0.8 and -0.8; a count of 1 gives 0.
    return (count - 1) * 0.5f * spacing - i * spacing;
}

MeshPtr generatedBeam(float length) {
    // The beam reaches 0.1 past the span of the items it carries, so the default 0.8 gives 0.9. A
    // stage with a single item has span 0 and gets a 0.2 stub instead of a flat box.
    return Mesh::box({0.1f, 0.08f, length > 0 ? length + 0.1f : 0.2f});
}

void limitHinge(HingeJoint& h, float limit) {
    // A limit of 0, a negative one or NaN leaves the hinge without limits; it does not lock it.
    if (!(limit > 0)) return;
    h.setUseLimits(true);
    h.setLimits({-limit, limit});
}

} // namespace

void Create_RoadWheel_Type89_CS::Build() {
    Node& self = node();
    Parent_Transform = &self;
    keepRunningGearFrame(self);
    clearBuilt(self);
    // The negated comparisons also turn away NaN, which a plain "<= 0" would let through.
    if (ParentArm_Num < 1 || ChildArm_Num < 1 || Wheel_Num < 1 || !(Wheel_Radius > 0) || !(Wheel_Mass > 0) ||
        !(ParentArm_Mass > 0) || !(ChildArm_Mass > 0)) {
        Log::warning("Create_RoadWheel_Type89_CS on '" + self.name() +
                     "': counts, radius and masses must be above 0; no road wheels are built.");
        return;
    }
    RigidBody* carrier = carrierBody(self);
    if (!carrier)
        Log::warning("Create_RoadWheel_Type89_CS on '" + self.name() +
                     "' finds no rigid body above it; the bogies are hinged to the world.");
    const MeshPtr wheelLook = Wheel_Mesh ? Wheel_Mesh : wheelMeshAlongY(Wheel_Radius, Wheel_Radius);
    for (bool left : {true, false}) {
        const float y = (left ? 0.5f : -0.5f) * Distance;
        // Counts on through all arms of a side, so wheel names do not restart at each arm: the
        // defaults give 2 * 2 * 2 = 8 wheels, numbered 1 to 8.
        int wheelNumber = 0;
        for (int p = 0; p < ParentArm_Num; ++p) {
            ArmPart parentArm;
            parentArm.name = std::string("ParentArm_") + sideName(left) + "_" + std::to_string(p + 1);
            // Minus x is down in this frame, so a positive Offset_Y lowers the arm.
            parentArm.position = {-ParentArm_Offset_Y, y, rowZ(ParentArm_Num, ParentArm_Spacing, p)};
            parentArm.mass = ParentArm_Mass;
            // Half the child spacing plus a wheel radius, roughly the reach of what hangs on the
            // arm: 0.8 * 0.5 + 0.12 = 0.52 by default.
            parentArm.inertiaRadius = ChildArm_Spacing * 0.5f + Wheel_Radius;
            parentArm.mesh = (left ? ParentArm_L_Mesh : ParentArm_R_Mesh);
            if (!parentArm.mesh) parentArm.mesh = generatedBeam(ChildArm_Spacing * (ChildArm_Num - 1));
            parentArm.material = left ? ParentArm_L_Material : ParentArm_R_Material;
            Node* pa = makeArm(self, parentArm, carrier);
            auto* paHinge = pa->getComponent<HingeJoint>();
            // The damper follows the spring at a hundredth of it, 100 for the default 10000. Child
            // arms get no such call and rock between their limits without a spring set here.
            setBuiltPoseSpring(*paHinge, Spring, Spring * 0.01f);
            limitHinge(*paHinge, ParentArm_AngleLimit);

            for (int c = 0; c < ChildArm_Num; ++c) {
                ArmPart childArm;
                // Child arms are numbered through the whole side: with two per parent, the first
                // child of the second parent is 1 * 2 + 0 + 1 = 3.
                childArm.name = std::string("ChildArm_") + sideName(left) + "_" +
                                std::to_string(p * ChildArm_Num + c + 1);
                childArm.position =
                    parentArm.position + Vec3{-ChildArm_Offset_Y, 0, rowZ(ChildArm_Num, ChildArm_Spacing, c)};
                childArm.mass = ChildArm_Mass;
                childArm.inertiaRadius = Wheel_Spacing * 0.5f + Wheel_Radius;
                childArm.mesh = left ? ChildArm_L_Mesh : ChildArm_R_Mesh;
                if (!childArm.mesh) childArm.mesh = generatedBeam(Wheel_Spacing * (Wheel_Num - 1));
                childArm.material = left ? ChildArm_L_Material : ChildArm_R_Material;
                // Hinged to the parent arm's body, not to the carrier, which is what makes the
                // second stage move with the first.
                Node* ca = makeArm(self, childArm, pa->getComponent<RigidBody>());
                limitHinge(*ca->getComponent<HingeJoint>(), ChildArm_AngleLimit);

                for (int w = 0; w < Wheel_Num; ++w) {
                    WheelPart wheel;
                    wheel.name =
                        std::string("RoadWheel_") + sideName(left) + "_" + std::to_string(++wheelNumber);
                    wheel.position =
                        childArm.position + Vec3{-Wheel_Offset_Y, 0, rowZ(Wheel_Num, Wheel_Spacing, w)};
                    wheel.left = left;
                    wheel.radius = Wheel_Radius;
                    wheel.width = Wheel_Radius;
                    wheel.mass = Wheel_Mass;
                    wheel.mesh = wheelLook;
                    wheel.material = Wheel_Material;
                    wheel.colliderMaterial = Wheel_Collider_Material;
                    WheelKit kit = wheelKit();
                    kit.damage = true;
                    // Without a collider mesh of its own the wheel collides with its visible mesh,
                    // and then as a convex shape whatever Convex says; the setting counts only for
                    // a mesh given in Wheel_Collider_Mesh.
                    kit.colliderMesh = Wheel_Collider_Mesh ? Wheel_Collider_Mesh : wheelLook;
                    kit.convex = Wheel_Collider_Mesh ? Convex : true;
                    makeWheel(self, wheel, ca->getComponent<RigidBody>(), kit);
                }
            }
        }
    }
}
