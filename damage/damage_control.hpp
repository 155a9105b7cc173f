// Damage_Control_CS: the damage behaviour of one part of a tank. `Type` says what the part is:
//   1 armour collider, 2 turret, 3 cannon, 4 barrel, 5 main body, 6 track piece, 7 sub joint,
//   8 road wheel, 9 static-track collider.
// Shells hand it a hit energy through Breaker(): at or above `Durability` the part breaks and the linkage
// messages tear down what depends on it; at or above `Sub_Durability` a turret, cannon or barrel jams for
// `Trouble_Time` seconds, with a trouble effect. The main-body part also counts the tank's turrets down.
#pragma once
#include "core/damage_breaker.hpp"
#include "core/damage_targets.hpp"
#include "platform/core/reflection.hpp"

namespace eng {
class SphereCollider;
}
class Stabilizer_CS;

class Damage_Control_CS : public eng::ComponentOf<Damage_Control_CS>, public Damage_Breaker {
public:
    enum Part_Type {
        kArmour = 1,
        kTurret = 2,
        kCannon = 3,
        kBarrel = 4,
        kMainBody = 5,
        kTrackPiece = 6,
        kSubJoint = 7,
        kRoadWheel = 8,
        kStaticTrackCollider = 9,
    };

    // Settings.
    int Type = kArmour;
    float Mass = 200;  // turret: mass of the free body it becomes
    int Direction = 0; // side: 0 left, 1 right; static-track colliders compute it
    float Durability = 130000;
    float Sub_Durability = 100000;
    float Trouble_Time = 20;
    bool Coming_Off = true;                    // turret: comes off as a free body
    eng::Ref<eng::Node> Damage_Effect_Object;  // template; turret
    eng::Ref<eng::Node> Trouble_Effect_Object; // template; turret, cannon, barrel
    int Turret_Number = 1;                     // main body: turrets that count for it
    bool Carving_Flag = false;                 // main body: the wreck becomes a navigation obstacle
    eng::Ref<eng::Node> Linked_Transform;      // static-track collider: its static-track piece

    // State.
    bool Live_Flag = true;
    eng::Ref<eng::Node> MainBody_Transform;
    eng::Ref<eng::Node> Parent_Transform;                    // barrel: the grandparent (its cannon base)
    eng::Ref<Cannon_Firing_Part> Cannon_Fire_Script;         // Cannon_Fire_CS
    eng::Ref<Turret_Traverse_Part> Turret_Horizontal_Script; // Turret_Horizontal_CS
    bool Child_Turret_Flag = false;
    eng::Ref<Stabilizer_CS> Stabilizer_Script;
    eng::Ref<eng::SphereCollider> Wheel_SphereCollider;
    eng::Ref<Wheel_Drive_Part> Drive_Wheel_Script; // Drive_Wheel_CS

    static void describe(eng::ClassBuilder<Damage_Control_CS>& c);
    void onStart() override;
    // A joint of this node broke in the simulation: a track piece breaks exactly as if it had been shot;
    // a cannon part runs the same step, which only removes its hinge.
    void onJointBreak(float force) override;

    // The hit energy; true when the hit penetrated.
    bool Breaker(float energy) override;

    // Messages.
    void Complete_Turret();
    void Get_MainBody_Object(eng::Node* body) { MainBody_Transform = body; }
    void Child_Turret() { Child_Turret_Flag = true; }
    void Penetration();
    void Turret_Broken();
    void Reduce_Turret_Number();
    void Turret_Linkage();
    void MainBody_Linkage();
    void Track_Linkage(int side);
    void SubJoint_Linkage(int side);
    void Wheel_Linkage(int side);
    void Wheel_Linkage_for_StaticTrack(int side);
    void Destroy_StaticTrack_Collider(int side);

    // The breaks, by part.
    void Trouble();
    void Turret_Break();
    void MainBody_Break();
    void Track_Break();
    void Wheel_Break();
    void StaticTrack_Break();

private:
    eng::Routine Track_Release();
    void Make_Trouble_Effect();
    // "MainBody": the discovered node, else the tank root's child of that name.
    eng::Node* Main_Body();
};
