// MainBody_Setting_CS: the main body's solver and layer settings, soft landing and visibility flag.
#pragma once
#include "core/tank_names.hpp"
#include "platform/core/reflection.hpp"

// Holds per-body values, part of which Tank_ID_Control_CS::Send_Settings replaces: when a game
// controller was found, Easy_Culling_Flag, Ray_Distance and Ignore_Distance are overwritten at
// start and again after a respawn, so changing these three here has no lasting effect then.
// Ray_LayerMask starts as tank::kRayMask, which leaves out layers 2 and 10. The assembly
// parameters are plain data.
class MainBody_Setting_CS : public eng::ComponentOf<MainBody_Setting_CS> {
public:
    int SIC = 14;
    bool Soft_Landing_Flag = false;
    float Landing_Drag = 20;
    float Landing_Time = 1.5f;
    float AI_Upper_Offset = 1.5f;
    float AI_Lower_Offset = 0.3f;
    bool Easy_Culling_Flag = true;
    float Ray_Distance = 1000;
    float Ignore_Distance = 50;
    int Ray_LayerMask = tank::kRayMask;
    bool Visible_Flag = false;
    bool Work_Flag = false;
    eng::Ref<eng::Node> This_Transform;
    eng::Ref<eng::Node> This_Root_Transform;

    // Assembly parameters, read by the tank builder.
    float Body_Mass = 2000;
    int Materials_Num = 1;
    bool Convex = true;
    bool Sub_Convex = true;
    bool Infinite_Durability = false;
    float Durability = 150000;
    int Turret_Number = 1;

    static void describe(eng::ClassBuilder<MainBody_Setting_CS>& c);
    void onStart() override;
    void onUpdate() override;
    void onBecameVisible() override;
    void onBecameInvisible() override;

private:
    eng::Routine Soft_Landing();
    void Cast_Visibility_Rays();
};
