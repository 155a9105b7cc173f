// Create_SprocketWheel_CS: builds the pair of sprockets; Create_IdlerWheel_CS (create_idlerwheel.hpp)
// builds the idlers the same way from the same settings.
//
// The two wheels stand Wheel_Distance apart, centred on the builder's node. With Arm_Flag each hangs on a
// rigid arm that leaves the node Arm_Distance / 2 to the side and runs Arm_Length at Arm_Angle degrees
// from forward toward up; the wheel is hinged to the main body at the arm's end. With Static_Flag the
// wheels are show wheels for a static track (turned by Static_Wheel_CS, no body).
#pragma once
#include "drive/wheel_settings.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include <string>

// The settings both end-wheel builders share.
struct End_Wheel_Settings : Wheel_Settings {
    End_Wheel_Settings() {
        Wheel_Radius = 0.375f;
        Wheel_Resize = true;
        ScaleDown_Size = 0.7f;
    }

    bool Arm_Flag = false;
    float Arm_Distance = 2.2f;
    float Arm_Length = 0.15f;
    float Arm_Angle = 60;
    eng::MeshPtr Arm_L_Mesh, Arm_R_Mesh; // empty: a generated arm
    eng::MaterialPtr Arm_L_Material, Arm_R_Material;
    float Wheel_Distance = 2.7f;
    eng::PhysicMaterial Collider_Material;
    eng::MeshPtr Collider_Mesh, Collider_Mesh_Sub;
    bool Static_Flag = false;
    eng::Ref<eng::Node> Parent_Transform;

    template <class T> static void describeEndWheel(eng::ClassBuilder<T>& c) {
        c.field("Arm_Flag", &T::Arm_Flag)
            .field("Arm_Distance", &T::Arm_Distance)
            .field("Arm_Length", &T::Arm_Length)
            .field("Arm_Angle", &T::Arm_Angle)
            .field("Wheel_Distance", &T::Wheel_Distance);
        describeWheelSettings(c);
        c.field("Static_Flag", &T::Static_Flag).field("Parent_Transform", &T::Parent_Transform);
    }

    // Where the wheel of a side stands, local to the running-gear parent.
    eng::Vec3 Wheel_Position(bool left) const;
    // Builds both wheels below `self`, named prefix + "_L" / "_R".
    void Build_End_Wheels(eng::Node& self, const std::string& prefix, const char* builderName);
};

class Create_SprocketWheel_CS : public eng::ComponentOf<Create_SprocketWheel_CS>, public End_Wheel_Settings {
public:
    static void describe(eng::ClassBuilder<Create_SprocketWheel_CS>& c) { describeEndWheel(c); }
    // In play the builder leaves on its first frame.
    void onStart() override;
    void Build() { Build_End_Wheels(node(), "SprocketWheel", "Create_SprocketWheel_CS"); }
};
