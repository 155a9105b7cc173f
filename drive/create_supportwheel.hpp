// Create_SupportWheel_CS: builds the support (return) rollers of both sides: Num per side, Spacing apart,
// centred along the builder's node, Wheel_Distance apart across, each hinged to the main body. With
// Static_Flag they are show wheels for a static track. Names: "SupportWheel_L_n" / "SupportWheel_R_n".
#pragma once
#include "drive/wheel_settings.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

class Create_SupportWheel_CS : public eng::ComponentOf<Create_SupportWheel_CS>, public Wheel_Settings {
public:
    Create_SupportWheel_CS() {
        Wheel_Mass = 20;
        Wheel_Radius = 0.21f;
        Convex = true;
    }

    float Wheel_Distance = 2.7f;
    int Num = 3;
    float Spacing = 1.7f;
    eng::PhysicMaterial Collider_Material;
    eng::MeshPtr Collider_Mesh, Collider_Mesh_Sub;
    bool Static_Flag = false;
    bool RealTime_Flag = false; // tools: a parameter edit rebuilds at once
    eng::Ref<eng::Node> Parent_Transform;

    static void describe(eng::ClassBuilder<Create_SupportWheel_CS>& c);
    // In play the builder leaves on its first frame.
    void onStart() override;

    void Build();
    void Edited() {
        if (RealTime_Flag) Build();
    }
    eng::Vec3 Wheel_Position(int n, bool left) const;
};
