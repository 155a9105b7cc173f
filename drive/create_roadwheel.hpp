// Create_RoadWheel_CS: builds the road wheels of both sides on sprung suspension arms.
//
// Each arm is a body hinged to the carrier body (the main body) about the sideways axis at its pivot
// (Sus_Anchor up, Sus_Distance / 2 to the side, Num pivots Spacing apart, centred, front first). It is
// built in its rest pose, Sus_Angle + Sus_Target degrees behind straight down, and a spring of Sus_Spring
// (per degree) with Sus_Damper holds it there; the wheel, Sus_Length down the arm and Wheel_Distance / 2 to
// the side, is hinged to the arm. The arm's body carries the turning inertia of arm and wheel about the
// pivot (an untouchable sphere of at least Reinforce_Radius). Wheels are named "RoadWheel_L_n" /
// "RoadWheel_R_n", arms "Suspension_L_n" / "Suspension_R_n".
//
// Build() runs while the tank is assembled; in play the builder removes itself in its first frame step.
#pragma once
#include "drive/wheel_settings.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

class Create_RoadWheel_CS : public eng::ComponentOf<Create_RoadWheel_CS>, public Wheel_Settings {
public:
    float Sus_Distance = 2.06f;
    int Num = 6;
    float Spacing = 0.88f;
    float Sus_Length = 0.5f;
    float Sus_Angle = 0;
    float Sus_Anchor = 0;
    float Sus_Mass = 30;
    float Sus_Spring = 900;
    float Sus_Damper = 20;
    float Sus_Target = 30;
    eng::MeshPtr Sus_L_Mesh, Sus_R_Mesh; // empty: a generated arm
    eng::MaterialPtr Sus_L_Material, Sus_R_Material;
    float Reinforce_Radius = 0.5f; // least radius of the arm's inertia sphere (touches nothing)
    float Wheel_Distance = 2.7f;
    eng::PhysicMaterial Collider_Material;
    eng::MeshPtr Collider_Mesh, Collider_Mesh_Sub; // what a shot-off wheel rolls on; empty: its look
    bool RealTime_Flag = true;                     // tools: a parameter edit rebuilds at once
    eng::Ref<eng::Node> Parent_Transform;

    static void describe(eng::ClassBuilder<Create_RoadWheel_CS>& c);
    void onUpdate() override;

    // Builds (or rebuilds) the wheels and arms below the own node.
    void Build();
    // Tools call this after changing a parameter.
    void Edited() {
        if (RealTime_Flag) Build();
    }
    // Where the wheel of pivot n (1-based) rests, local to the running-gear parent.
    eng::Vec3 Wheel_Position(int n, bool left) const;
};
