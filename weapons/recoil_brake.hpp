// Recoil_Brake_CS: on a recoiling barrel node. On a shot meant for its barrel it slides the node back along
// its local z axis and returns it to rest.
#pragma once
#include "platform/core/reflection.hpp"

class Recoil_Brake_CS : public eng::ComponentOf<Recoil_Brake_CS> {
public:
    // Settings.
    float Recoil_Time = 0.25f; // backward slide, seconds; 0 turns the recoil off
    float Return_Time = 0.45f;
    float Recoil_Length = 0.2f;

    // State.
    int Barrel_Type = 0; // 0 recoils on every shot, 1 or 2 only on shots with that selector
    float Temp_Time = 0;
    bool Brake_Flag = false;
    bool Return_Flag = false;
    eng::Vec3 Default_Position;

    static void describe(eng::ClassBuilder<Recoil_Brake_CS>& c);
    void onUpdate() override;

    void Complete_Turret() { Default_Position = node().localPosition(); }
    void Set_Barrel_Type(int type) { Barrel_Type = type; }
    void Fire_Linkage(int selector);
    void Turret_Linkage();
};
