// Build-time records of the turret, cannon and barrel bases: what the tank builder made each part from.
// No play-time code reads them; each removes itself on its first frame (the barrel record first announces
// its barrel type to the barrel's components).
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include <vector>

// What every base record holds.
struct Part_Record {
    eng::MeshPtr Part_Mesh;
    eng::MeshPtr Collider_Mesh;
    eng::MeshPtr Sub_Collider_Mesh;
    int Materials_Num = 1;
    std::vector<eng::MaterialPtr> Materials;
    float Offset_X = 0, Offset_Y = 0, Offset_Z = 0;
    bool Infinite_Durability = false;
    float Durability = 0;
    float Sub_Durability = 0;
    float Trouble_Time = 20;
    eng::Ref<eng::Node> Trouble_Effect_Object; // template
    eng::Ref<eng::Node> Parent_Transform;
};

template <class T> void describePartRecord(eng::ClassBuilder<T>& c) {
    c.field("Materials_Num", &T::Materials_Num)
        .field("Offset_X", &T::Offset_X)
        .field("Offset_Y", &T::Offset_Y)
        .field("Offset_Z", &T::Offset_Z)
        .field("Infinite_Durability", &T::Infinite_Durability)
        .field("Durability", &T::Durability)
        .field("Sub_Durability", &T::Sub_Durability)
        .field("Trouble_Time", &T::Trouble_Time)
        .field("Trouble_Effect_Object", &T::Trouble_Effect_Object)
        .field("Parent_Transform", &T::Parent_Transform);
}

class Turret_Base_CS : public eng::ComponentOf<Turret_Base_CS>, public Part_Record {
public:
    Turret_Base_CS() {
        Durability = 130000;
        Sub_Durability = 110000;
    }
    bool Coming_Off = true;
    float Turret_Mass = 200;
    eng::Ref<eng::Node> Damage_Effect_Object; // template

    static void describe(eng::ClassBuilder<Turret_Base_CS>& c);
    void onStart() override;
};

class Cannon_Base_CS : public eng::ComponentOf<Cannon_Base_CS>, public Part_Record {
public:
    Cannon_Base_CS() {
        Durability = 150000;
        Sub_Durability = 100000;
    }

    static void describe(eng::ClassBuilder<Cannon_Base_CS>& c);
    void onStart() override;
};

class Barrel_Base_CS : public eng::ComponentOf<Barrel_Base_CS>, public Part_Record {
public:
    Barrel_Base_CS() {
        Infinite_Durability = true;
        Durability = 1000000;
        Sub_Durability = 100000;
    }
    // 0 fires on every shot; 1 and 2 only on shots with that barrel selector (twin guns alternate).
    int Barrel_Type = 0;

    static void describe(eng::ClassBuilder<Barrel_Base_CS>& c);
    void onStart() override;
};
