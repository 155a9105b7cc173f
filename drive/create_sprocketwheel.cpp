/*
 * Places a pair of end wheels, one per side, and makes each either a hinged physics wheel or a
 * show wheel. Build_End_Wheels does the work for the builders that share these settings; they
 * differ in the name prefix and the name used in warnings. It takes each wheel's place from
 * Wheel_Position and, when an arm is wanted, draws a bar from the node's side to that same place,
 * so arm and wheel agree.
 */
#include "drive/create_sprocketwheel.hpp"
#include "core/tank_names.hpp"
#include "drive/builder_support.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/matrix.hpp"
#include <cmath>

using namespace eng;
using namespace tank::build;

void Create_SprocketWheel_CS::onStart() {
    Destroy(this);
}

Vec3 End_Wheel_Settings::Wheel_Position(bool left) const {
    const float side = left ? 1.0f : -1.0f;
    // In the turned frame x is up and y is left. The default arm, 0.15 long at 60 degrees, moves
    // the wheel 0.13 up and 0.075 forward; across it stays at half of Wheel_Distance.
    Vec3 p{0, side * Wheel_Distance * 0.5f, 0};
    if (Arm_Flag) {
        const float a = Arm_Angle * mathf::kDeg2Rad;
        p.x += Arm_Length * std::sin(a);
        p.z += Arm_Length * std::cos(a);
    }
    return p;
}

namespace {

// A flat bar from the node's side plate to the wheel's axle, in the running-gear frame.
MeshPtr generatedEndArm(const Vec3& from, const Vec3& to) {
    auto m = std::make_shared<Mesh>("WheelArm");
    Vec3 d = to - from;
    // Only the x-z part counts as bar length; the sideways part of d is covered by the stub.
    float len = std::sqrt(d.x * d.x + d.z * d.z);
    Vec3 mid = (from + to) * 0.5f;
    // Along the arm in the x-z plane, and a stub across to the hub.
    float yaw = std::atan2(d.x, d.z) * mathf::kRad2Deg;
    // The bar stays in the plane of the side plate (from.y) and overshoots both ends by 0.06, so
    // it covers the pivot and the axle.
    m->append(*Mesh::box({0.1f, 0.06f, len + 0.12f}),
              Mat4::trs({mid.x, from.y, mid.z}, Quat::euler(0, yaw, 0), Vec3::one()));
    // The cylinder runs along y. On the right side d.y can be negative, hence the absolute value
    // for its length.
    m->append(*Mesh::cylinder(0.06f, std::fabs(d.y)), Mat4::translation({to.x, mid.y, to.z}));
    m->markChanged();
    return m;
}

} // namespace

void End_Wheel_Settings::Build_End_Wheels(Node& self, const std::string& prefix, const char* builderName) {
    Parent_Transform = &self;
    keepRunningGearFrame(self);
    clearBuilt(self);
    if (!(Wheel_Radius > 0) || !(Wheel_Mass > 0)) {
        Log::warning(std::string(builderName) + " on '" + self.name() +
                     "': wheel radius and mass must be above 0; no wheels are built.");
        return;
    }
    RigidBody* carrier = carrierBody(self);
    // Show wheels have no hinge, so a missing carrier matters only for physics wheels.
    if (!carrier && !Static_Flag)
        Log::warning(std::string(builderName) + " on '" + self.name() +
                     "' finds no rigid body above it; the wheels are hinged to the world.");
    const MeshPtr wheelLook = Wheel_Mesh ? Wheel_Mesh : wheelMeshAlongY(Wheel_Radius, Wheel_Radius * 0.75f);
    for (bool left : {true, false}) {
        const float side = left ? 1.0f : -1.0f;
        WheelPart wheel;
        wheel.name = prefix + "_" + sideName(left);
        wheel.position = Wheel_Position(left);
        wheel.left = left;
        wheel.radius = Wheel_Radius;
        wheel.mass = Wheel_Mass;
        wheel.mesh = wheelLook;
        wheel.material = Wheel_Material;
        wheel.colliderMaterial = Collider_Material;

        if (Arm_Flag) {
            // The arm is a look without a body: the wheel below is hinged straight to the carrier.
            // The node keeps the builder's origin because the generated mesh is already laid out
            // in that frame.
            Node* arm = self.createChild(prefix + "Arm_" + sideName(left));
            arm->setLayer(tank::kLayerCarried);
            MeshPtr look = left ? Arm_L_Mesh : Arm_R_Mesh;
            if (!look) look = generatedEndArm({0, side * Arm_Distance * 0.5f, 0}, wheel.position);
            addLook(*arm, look,
                    (left ? Arm_L_Material : Arm_R_Material) ? (left ? Arm_L_Material : Arm_R_Material)
                                                             : armMaterial());
        }
        if (Static_Flag) {
            makeShowWheel(self, wheel);
            continue;
        }
        WheelKit kit = wheelKit();
        kit.damage = false; // sprockets and idlers are not shot off
        makeWheel(self, wheel, carrier, kit);
    }
}
