// Create_RoadWheel_Type89_CS: road wheels on a two-stage bogie. Along each side stand ParentArm_Num parent
// arms, ParentArm_Spacing apart and centred, each hinged to the main body with a spring of Spring (per
// degree) and free within +-ParentArm_AngleLimit; each parent arm carries ChildArm_Num child arms,
// ChildArm_Spacing apart, hinged to it and free within +-ChildArm_AngleLimit (a rocking bogie); each child
// arm carries Wheel_Num wheels, Wheel_Spacing apart. A stage's Offset_Y is how far it hangs below the
// pivot of the stage above it. Both sides stand Distance apart. Wheels are "RoadWheel_L_n" /
// "RoadWheel_R_n", numbered from the front; arms "ParentArm_L_n", "ChildArm_L_n" and so on.
#pragma once
#include "drive/wheel_settings.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

class Create_RoadWheel_Type89_CS : public eng::ComponentOf<Create_RoadWheel_Type89_CS>,
                                   public Wheel_Settings {
public:
    Create_RoadWheel_Type89_CS() {
        Wheel_Mass = 20;
        Wheel_Radius = 0.12f;
        Convex = true;
    }

    float Distance = 1.78f;
    float Spring = 10000;
    int ParentArm_Num = 2;
    float ParentArm_Spacing = 1.6f;
    float ParentArm_Offset_Y = 0;
    float ParentArm_AngleLimit = 25;
    float ParentArm_Mass = 20;
    eng::MeshPtr ParentArm_L_Mesh, ParentArm_R_Mesh;
    eng::MaterialPtr ParentArm_L_Material, ParentArm_R_Material;
    int ChildArm_Num = 2;
    float ChildArm_Spacing = 0.8f;
    float ChildArm_Offset_Y = 0;
    float ChildArm_AngleLimit = 25;
    float ChildArm_Mass = 20;
    eng::MeshPtr ChildArm_L_Mesh, ChildArm_R_Mesh;
    eng::MaterialPtr ChildArm_L_Material, ChildArm_R_Material;
    int Wheel_Num = 2;
    float Wheel_Spacing = 0.4f;
    float Wheel_Offset_Y = 0;
    eng::PhysicMaterial Wheel_Collider_Material;
    eng::MeshPtr Wheel_Collider_Mesh;
    bool RealTime_Flag = true;
    eng::Ref<eng::Node> Parent_Transform;

    static void describe(eng::ClassBuilder<Create_RoadWheel_Type89_CS>& c);
    // In play the builder leaves on its first frame.
    void onStart() override;

    void Build();
    void Edited() {
        if (RealTime_Flag) Build();
    }
};
