// Bullet_Generator_CS: sits on the muzzle node and builds AP or HE shell nodes when its gun fires.
#pragma once
#include "core/tank_pattern.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

// Holds two parallel sets of shell settings, and Bullet_Type chooses between them at the moment of
// firing. The cannon's ballistic aim reads the same type and speeds, so a change here alters both
// the shot and the elevation.
class Bullet_Generator_CS : public eng::ComponentOf<Bullet_Generator_CS, tank::Tank_Pattern<>> {
public:
    // AP shell (Bullet_Type 0).
    eng::MeshPtr Bullet_Mesh;
    eng::MaterialPtr Bullet_Material;
    float Bullet_Mass = 5;
    float Bullet_Drag = 0.05f;
    eng::PhysicMaterial Bullet_PhysicMat;
    eng::Vec3 Bullet_Scale{0.762f, 0.762f, 0.762f};
    // A launch speed despite its name: it is applied as a velocity change, so Bullet_Mass does not
    // affect it.
    float Bullet_Force = 250;
    // Multiplies the mesh bounds for each axis; extra z length extends the box forward.
    eng::Vec3 BoxCollider_Scale{1, 1, 1};
    float Delete_Time = 5;
    eng::Ref<eng::Node> MuzzleFire_Object;
    eng::Ref<eng::Node> Impact_Object;
    eng::Ref<eng::Node> Ricochet_Object;

    // HE shell (Bullet_Type 1).
    eng::MeshPtr Bullet_Mesh_HE;
    eng::MaterialPtr Bullet_Material_HE;
    float Bullet_Mass_HE = 5;
    float Bullet_Drag_HE = 0.05f;
    eng::Vec3 Bullet_Scale_HE{0.762f, 0.762f, 0.762f};
    float Bullet_Force_HE = 250;
    eng::Vec3 BoxCollider_Scale_HE{1, 1, 1};
    float Delete_Time_HE = 5;
    eng::Ref<eng::Node> MuzzleFire_Object_HE;
    float Explosion_Force = 60000;
    float Explosion_Radius = 20;
    eng::Ref<eng::Node> Explosion_Object;

    // Common.
    float Offset = 0.5f;
    bool Debug_Flag = false;
    // Values other than 0 and 1 make Fire_Linkage do nothing.
    int Bullet_Type = 0;
    // 0 fires on every shot; 1 or 2 fires only on the matching selector.
    int Barrel_Type = 0;
    eng::Ref<eng::Node> This_Transform;
    eng::Ref<eng::Component> AI_Script;

    Bullet_Generator_CS();
    static void describe(eng::ClassBuilder<Bullet_Generator_CS>& c);
    void onUpdate() override;

    void Complete_Turret();
    void Set_Barrel_Type(int type) { Barrel_Type = type; }
    void Receive_Current_ID(int c);
    void Get_AI(eng::Component* ai);
    void Fire_Linkage(int selector);

    // The muzzle speed of the current kind.
    float Current_Bullet_Force() const { return Bullet_Type == 1 ? Bullet_Force_HE : Bullet_Force; }

private:
    // Returns the launched shell's node, which the engine owns by then.
    eng::Node* Create_Bullet(bool he);
};
