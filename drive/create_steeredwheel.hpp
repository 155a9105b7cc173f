// Create_SteeredWheel_CS: builds a steered axle. Unlike the other wheel builders its node is not turned:
// x is right, y up, z forward. Below it:
// - "Shaft_Arm", a light body hinged to the main body about x at the suspension anchor (Sus_Anchor_Offset_Y
//   up, Sus_Anchor_Offset_Z along from the shaft), held by Sus_Vertical_Spring / _Damper (per degree);
// - "Shaft", Shaft_Mass, hinged to the arm about z (its roll) with Sus_Torsion_Spring / _Damper;
// - "Hub_L" / "Hub_R", Hub_Distance apart (Hub_Offset_Y up, Hub_Offset_Z along), turned 90 degrees about z
//   like a running-gear parent; each is hinged to the shaft about the upright axis (kingpin offset by
//   Hub_Anchor_Offset_X outward and Hub_Anchor_Offset_Z along) and carries Steer_Wheel_CS, which drives that
//   hinge's spring (Hub_Spring per degree) to the steering angle;
// - below each hub its wheel, "SteeredWheel_L" / "_R", Wheel_Distance apart across, Wheel_Offset_Y up,
//   Wheel_Offset_Z along, hinged to the hub about its axle.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

class Create_SteeredWheel_CS : public eng::ComponentOf<Create_SteeredWheel_CS> {
public:
    float Shaft_Mass = 300;
    eng::MeshPtr Shaft_Mesh;
    eng::MaterialPtr Shaft_Material;
    float Shaft_Collider_Radius = 0.5f;
    float Sus_Vertical_Spring = 5000;
    float Sus_Vertical_Damper = 50;
    float Sus_Torsion_Spring = 5000;
    float Sus_Torsion_Damper = 50;
    float Sus_Anchor_Offset_Y = 0;
    float Sus_Anchor_Offset_Z = 0;
    float Hub_Distance = 1.4f;
    float Hub_Offset_Y = 0;
    float Hub_Offset_Z = 0;
    float Hub_Mass = 50;
    float Hub_Spring = 2000;
    eng::MeshPtr Hub_Mesh_L, Hub_Mesh_R;
    eng::MaterialPtr Hub_Material_L, Hub_Material_R;
    float Hub_Anchor_Offset_X = 0;
    float Hub_Anchor_Offset_Z = 0;
    float Hub_Collider_Radius = 0.15f;
    float Wheel_Distance = 1.64f;
    float Wheel_Radius = 0.41f;
    eng::PhysicMaterial Wheel_Collider_Material;
    float Wheel_Offset_Y = 0;
    float Wheel_Offset_Z = 0;
    float Wheel_Mass = 50;
    eng::MeshPtr Wheel_Mesh;
    eng::MaterialPtr Wheel_Material;
    eng::MeshPtr Wheel_Collider_Mesh;
    bool Convex = false;
    float Max_Angle = 35;
    float Rotation_Speed = 45;
    bool Drive_Wheel = false;
    bool Infinite_Durability = false;
    float Wheel_Durability = 30000;
    eng::Ref<eng::Node> Parent_Transform;

    static void describe(eng::ClassBuilder<Create_SteeredWheel_CS>& c);
    // In play the builder leaves on its first frame.
    void onStart() override;
    void Build();
};
