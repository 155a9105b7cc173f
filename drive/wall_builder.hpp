// Wall_Builder_CS: builds a wall of blocks below its node (scenery, not a tank part). Each block is a node
// "Block" scaled to Scale, with a look, a collider and a Wall_Builder_Finishing_CS that gives it a rigid
// body of Block_Mass on its first frame of play. The layout by Type, counts along x (across), y (up) and
// z (deep), centred across and deep, standing on the node:
//   0 one column of Y_Number blocks;   1 a flat wall, X_Number by Y_Number;
//   2 a bonded wall, X_Number by Y_Number, every other row shifted by half a block;
//   3 a solid stack, X_Number by Y_Number by Z_Number.
// Any other Type is reported and built as 3. The builder itself stays and does nothing in play.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

class Wall_Builder_CS : public eng::ComponentOf<Wall_Builder_CS> {
public:
    int Type = 3;
    int X_Number = 5;
    int Y_Number = 5;
    int Z_Number = 5;
    float X_Spacing = 0.8f;
    float Y_Spacing = 0.5f;
    float Z_Spacing = 0.8f;
    eng::Vec3 Scale{0.5f, 0.5f, 0.5f};
    float Block_Mass = 20;
    eng::MeshPtr Block_Mesh;         // unit size, scaled by Scale; empty: a unit box
    eng::MaterialPtr Block_Material; // empty: a concrete grey
    eng::MeshPtr Collider_Mesh;      // empty: a unit box collider
    eng::PhysicMaterial Collider_Material;
    bool Convex = true;

    static void describe(eng::ClassBuilder<Wall_Builder_CS>& c);
    // Builds (or rebuilds) the blocks below the own node.
    void Build();
    // Local positions of the blocks the settings describe, bottom row first.
    std::vector<eng::Vec3> Block_Positions() const;
};

// On each built block: gives it a body on its first frame, then leaves.
class Wall_Builder_Finishing_CS : public eng::ComponentOf<Wall_Builder_Finishing_CS> {
public:
    float Mass = 10;

    static void describe(eng::ClassBuilder<Wall_Builder_Finishing_CS>& c);
    void onStart() override;
    void Set_Mass(float Temp_Mass) { Mass = Temp_Mass; }
};
