/*
 * Builds both rows of road wheels, each wheel on its own sprung arm. Build() clears the earlier
 * result, checks the numbers, works out the inertia radius and looks that the parts share, then
 * makes an arm and its wheel for each pivot on each side. The arm comes first because the wheel is
 * hinged to the arm's body. In the node tree the two are siblings, so Wheel_Position() has to
 * compute where the arm ends. Since clearing precedes the checks, rejected parameters leave the
 * node without any gear.
 */
#include "drive/create_roadwheel.hpp"
#include "drive/builder_support.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/matrix.hpp"
#include <algorithm>
#include <cmath>

using namespace eng;
using namespace tank::build;

void Create_RoadWheel_CS::describe(ClassBuilder<Create_RoadWheel_CS>& c) {
    using C = Create_RoadWheel_CS;
    c.field("Sus_Distance", &C::Sus_Distance)
        .field("Num", &C::Num)
        .field("Spacing", &C::Spacing)
        .field("Sus_Length", &C::Sus_Length)
        .field("Sus_Angle", &C::Sus_Angle)
        .field("Sus_Anchor", &C::Sus_Anchor)
        .field("Sus_Mass", &C::Sus_Mass)
        .field("Sus_Spring", &C::Sus_Spring)
        .field("Sus_Damper", &C::Sus_Damper)
        .field("Sus_Target", &C::Sus_Target)
        .field("Reinforce_Radius", &C::Reinforce_Radius)
        .field("Wheel_Distance", &C::Wheel_Distance);
    describeWheelSettings(c);
    c.field("RealTime_Flag", &C::RealTime_Flag).field("Parent_Transform", &C::Parent_Transform);
}
ENG_COMPONENT_CLASS(Create_RoadWheel_CS);

// In play the built gear stays as it is; the builder leaves in its first frame step.
void Create_RoadWheel_CS::onUpdate() {
    Destroy(this);
}

// Up is x here, so the cosine lowers the wheel and the sine moves it backwards. With the defaults,
// the first left pivot is at z 2.5 * 0.88 = 2.2 and the arm rests at 30 degrees, giving x -0.433,
// y 1.35, z 2.2 - 0.25 = 1.95.
Vec3 Create_RoadWheel_CS::Wheel_Position(int n, bool left) const {
    const float restAngle = (Sus_Angle + Sus_Target) * mathf::kDeg2Rad;
    const float z = (Num - 1) * 0.5f * Spacing - (n - 1) * Spacing;
    const float side = left ? 1.0f : -1.0f;
    return {Sus_Anchor - Sus_Length * std::cos(restAngle), side * Wheel_Distance * 0.5f,
            z - Sus_Length * std::sin(restAngle)};
}

namespace {

// A bar from the pivot down the arm (local -x) and a stub out to the wheel hub.
MeshPtr generatedArm(float length, float stub, bool left) {
    auto m = std::make_shared<Mesh>("Suspension");
    m->append(*Mesh::box({length + 0.1f, 0.08f, 0.12f}), Mat4::translation({-length * 0.5f, 0, 0}));
    const float s = left ? 1.0f : -1.0f;
    // The stub is negative when the wheels sit closer in than the arms. The length then needs
    // fabs, while the offset keeps the sign and turns the stub inward.
    m->append(*Mesh::cylinder(0.05f, std::fabs(stub)), Mat4::translation({-length, s * stub * 0.5f, 0}));
    m->markChanged();
    return m;
}

} // namespace

void Create_RoadWheel_CS::Build() {
    Node& self = node();
    Parent_Transform = &self;
    keepRunningGearFrame(self);
    clearBuilt(self);
    if (Num < 1) {
        Log::warning("Create_RoadWheel_CS on '" + self.name() + "': Num is " + std::to_string(Num) +
                     "; no road wheels are built.");
        return;
    }
    // The negated comparisons reject NaN too. Sus_Mass must not be zero because the inertia radius
    // below divides by it.
    if (!(Wheel_Radius > 0) || !(Wheel_Mass > 0) || !(Sus_Mass > 0)) {
        Log::warning("Create_RoadWheel_CS on '" + self.name() +
                     "': wheel radius and masses must be above 0; no road wheels are built.");
        return;
    }
    RigidBody* carrier = carrierBody(self);
    if (!carrier)
        Log::warning("Create_RoadWheel_CS on '" + self.name() +
                     "' finds no rigid body above it; the arms are hinged to the world.");

    const float restAngle = Sus_Angle + Sus_Target;
    // The arm's body carries the turning inertia of arm and wheel about the pivot (the wheel is its own
    // body, but it swings with the arm); a lighter arm would make its stiff spring give way under load.
    const float pivotInertia = Sus_Mass * Sus_Length * Sus_Length / 3 + Wheel_Mass * Sus_Length * Sus_Length;
    // Solves the solid sphere formula, inertia = 0.4 * mass * radius^2, for the radius, taking the
    // arm as a rod turning about its end and the wheel as a point at the other. For an arm of mass
    // 30 and length 0.5 with a wheel of mass 30, that is 2.5 + 7.5 = 10 and sqrt(10 / 12), about
    // 0.91, which beats the default Reinforce_Radius of 0.5.
    const float inertiaRadius = std::max(Reinforce_Radius, std::sqrt(pivotInertia / (0.4f * Sus_Mass)));
    const MeshPtr wheelLook = Wheel_Mesh ? Wheel_Mesh : wheelMeshAlongY(Wheel_Radius, Wheel_Radius * 0.9f);
    const MaterialPtr wheelLookMaterial = Wheel_Material ? Wheel_Material : wheelMaterial();
    for (bool left : {true, false}) {
        const float side = left ? 1.0f : -1.0f;
        const float stub = (Wheel_Distance - Sus_Distance) * 0.5f;
        MeshPtr armLook = left ? Sus_L_Mesh : Sus_R_Mesh;
        if (!armLook) armLook = generatedArm(Sus_Length, stub, left);
        MaterialPtr armLookMaterial = left ? Sus_L_Material : Sus_R_Material;
        for (int n = 1; n <= Num; ++n) {
            const float z = (Num - 1) * 0.5f * Spacing - (n - 1) * Spacing;
            ArmPart arm;
            arm.name = std::string("Suspension_") + sideName(left) + "_" + std::to_string(n);
            arm.position = {Sus_Anchor, side * Sus_Distance * 0.5f, z};
            // The minus sign swings the arm's local -x end backwards, to the point
            // Wheel_Position() finds from the same angle. Change one without the other and the
            // wheel no longer sits on its arm.
            arm.rotation = Quat::euler(0, -restAngle, 0);
            arm.mass = Sus_Mass;
            arm.inertiaRadius = inertiaRadius;
            arm.mesh = armLook;
            arm.material = armLookMaterial;
            Node* armNode = makeArm(self, arm, carrier);
            // Sus_Target is not passed on, because the arm's rotation already includes it and the
            // spring holds the built pose.
            setBuiltPoseSpring(*armNode->getComponent<HingeJoint>(), Sus_Spring, Sus_Damper);

            WheelPart wheel;
            wheel.name = std::string("RoadWheel_") + sideName(left) + "_" + std::to_string(n);
            wheel.position = Wheel_Position(n, left);
            wheel.left = left;
            wheel.radius = Wheel_Radius;
            wheel.width = Wheel_Radius * 0.9f;
            wheel.mass = Wheel_Mass;
            wheel.mesh = wheelLook;
            wheel.material = wheelLookMaterial;
            wheel.colliderMaterial = Collider_Material;
            WheelKit kit = wheelKit();
            kit.damage = true;
            kit.colliderMesh = Collider_Mesh ? Collider_Mesh : wheelLook;
            kit.colliderMeshSub = Collider_Mesh_Sub;
            // Convex applies only to a Collider_Mesh that was given; when the wheel's look stands
            // in, the collider is convex regardless. An empty Collider_Mesh_Sub simply adds no
            // second collider.
            kit.convex = Collider_Mesh ? Convex : true;
            makeWheel(self, wheel, armNode->getComponent<RigidBody>(), kit);
        }
    }
}
