// The hull builder: turns the main body's assembly parameters (on its MainBody_Setting_CS: Body_Mass,
// Convex, Sub_Convex, Materials_Num, Durability, ...) and the hull's assets into the "MainBody" node's
// body, colliders and look, and marks it as the tank's main-body damage part.
//
// Where no collider mesh is given the hull is two boxes: a lower hull between the tracks and an upper deck
// over them (Hull_Shape). Armour plates (Armour_Plate) become collider nodes below the main body.
#pragma once
#include "core/main_body_setting.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include <string>
#include <vector>

// Generated hull: boxes in the main body's frame (x right, y up, z forward).
struct Hull_Shape {
    eng::Vec3 Lower_Center{0, -0.1f, 0};
    eng::Vec3 Lower_Size{1.9f, 0.9f, 6.2f};
    eng::Vec3 Upper_Center{0, 0.3f, -0.05f};
    eng::Vec3 Upper_Size{3.3f, 0.5f, 6.5f};
    // The look only: a turret-like block and a gun on the deck, so the tank reads as one.
    bool Deck_Look = true;
};

// An extra collider below the main body with damage type 1 (it passes penetrations on to the body).
struct Armour_Plate {
    std::string Name;
    eng::Vec3 Center;
    eng::Vec3 Size;
};

struct MainBody_Assets {
    eng::MeshPtr Body_Mesh;                  // empty: generated from Hull_Shape
    std::vector<eng::MaterialPtr> Materials; // the first Materials_Num are used (one renderer per material)
    eng::MaterialPtr Body_Material;          // used when Materials is empty; empty too: olive
    eng::MeshPtr Collider_Mesh;              // empty: the lower hull box
    eng::MeshPtr Sub_Collider_Mesh;          // empty: the upper deck box
    Hull_Shape Shape;
    std::vector<Armour_Plate> Armour;
};

// Builds the hull on the node of `settings` (the "MainBody"). Call before the running-gear builders, which
// hinge their wheels to this body.
void Build_MainBody(MainBody_Setting_CS& settings, const MainBody_Assets& assets);
