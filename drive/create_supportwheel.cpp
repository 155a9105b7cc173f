/*
 * Sets a row of rollers along each side, either as physics wheels hinged to the carrier or as show
 * wheels. Build clears the earlier rollers, checks the settings and asks Wheel_Position for each
 * place; Edited reruns it when RealTime_Flag is set. All rollers hang directly on the builder's
 * node and share one visible mesh.
 */
#include "drive/create_supportwheel.hpp"
#include "drive/builder_support.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace eng;
using namespace tank::build;

void Create_SupportWheel_CS::describe(ClassBuilder<Create_SupportWheel_CS>& c) {
    using C = Create_SupportWheel_CS;
    // The collider and its meshes are not registered by this class; the shared wheel settings are
    // added between its own fields.
    c.field("Wheel_Distance", &C::Wheel_Distance).field("Num", &C::Num).field("Spacing", &C::Spacing);
    describeWheelSettings(c);
    c.field("Static_Flag", &C::Static_Flag)
        .field("RealTime_Flag", &C::RealTime_Flag)
        .field("Parent_Transform", &C::Parent_Transform);
}
ENG_COMPONENT_CLASS(Create_SupportWheel_CS);

void Create_SupportWheel_CS::onStart() {
    Destroy(this);
}

Vec3 Create_SupportWheel_CS::Wheel_Position(int n, bool left) const {
    // n counts from 1 at the front and is not range-checked. With Num 3 and Spacing 1.7 the
    // rollers stand at 1.7, 0 and -1.7; a single roller stands at 0.
    const float z = (Num - 1) * 0.5f * Spacing - (n - 1) * Spacing;
    return {0, (left ? 0.5f : -0.5f) * Wheel_Distance, z};
}

void Create_SupportWheel_CS::Build() {
    Node& self = node();
    Parent_Transform = &self;
    keepRunningGearFrame(self);
    clearBuilt(self);
    if (Num < 1 || !(Wheel_Radius > 0) || !(Wheel_Mass > 0)) {
        Log::warning("Create_SupportWheel_CS on '" + self.name() +
                     "': Num, wheel radius and mass must be above 0; no support wheels are built.");
        return;
    }
    RigidBody* carrier = carrierBody(self);
    // Show wheels are not hinged, so they need no carrier and no warning.
    if (!carrier && !Static_Flag)
        Log::warning("Create_SupportWheel_CS on '" + self.name() +
                     "' finds no rigid body above it; the wheels are hinged to the world.");
    const MeshPtr look = Wheel_Mesh ? Wheel_Mesh : wheelMeshAlongY(Wheel_Radius, Wheel_Radius * 0.8f);
    for (bool left : {true, false})
        for (int n = 1; n <= Num; ++n) {
            WheelPart wheel;
            wheel.name = std::string("SupportWheel_") + sideName(left) + "_" + std::to_string(n);
            wheel.position = Wheel_Position(n, left);
            wheel.left = left;
            wheel.radius = Wheel_Radius;
            wheel.mass = Wheel_Mass;
            wheel.mesh = look;
            wheel.material = Wheel_Material;
            wheel.colliderMaterial = Collider_Material;
            // Leaves the loop step before any hinge or wheel kit is made, so both kinds share the
            // same name, place and look.
            if (Static_Flag) {
                makeShowWheel(self, wheel);
                continue;
            }
            WheelKit kit = wheelKit();
            makeWheel(self, wheel, carrier, kit);
        }
}
