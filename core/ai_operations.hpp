// What the game controller and the tank's components read and ask of its AI. The tank AI component
// derives from it.
#pragma once
#include "platform/core/node.hpp"

class MainBody_Setting_CS;

class AI_Operations {
public:
    virtual ~AI_Operations() = default;

    bool Fire_Flag = false;        // the gun has a clear line of fire on the current target
    float Visibility_Radius = 300; // how far the AI looks for targets
    float Speed_Order = 0;         // drive orders read by Drive_Control_CS for input type 10
    float Turn_Order = 0;
    bool Brake_Flag = false;
    int Bullet_Type = 0; // the shell kind the AI asks its guns for

    // What the gun and the turret read to aim and to decide on a shot.
    bool Direct_Fire = true;  // fire permission from a line-of-fire ray instead of Detect_Flag alone
    bool Detect_Flag = false; // the last search saw the target
    bool Near_Flag = false;   // attacking and close
    float Fire_Angle = 2;     // aim error allowed for a shot, degrees
    float Fire_Count = 3;     // aim settle time before a shot, seconds
    eng::Ref<eng::Node> Target_Root_Transform;
    float AI_Upper_Offset = 0; // aim scatter above and below the target, from its MainBody_Setting_CS
    float AI_Lower_Offset = 0;

    // True when a ray from the AI's eye toward the target, within Visibility_Radius, first hits the
    // target's own tank.
    virtual bool RayCast_Check(eng::Node* targetBody, MainBody_Setting_CS* targetSettings) = 0;
    virtual void Set_Target(eng::Node* targetBody, MainBody_Setting_CS* targetSettings) = 0;
    virtual void Lost_Target() = 0;
};
