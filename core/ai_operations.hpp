// What the game controller and the tank's components read and ask of its AI. The tank AI component
// derives from it.
#pragma once
#include "platform/core/node.hpp"

class MainBody_Setting_CS;

class AI_Operations {
public:
    virtual ~AI_Operations() = default;

    bool Fire_Flag = false;          // the gun has a clear line of fire on the current target
    float Visibility_Radius = 512;   // how far the AI looks for targets
    float Speed_Order = 0;           // drive orders read by Drive_Control_CS for input type 10
    float Turn_Order = 0;
    bool Brake_Flag = false;

    // True when a ray from the AI's eye toward the target, within Visibility_Radius, first hits the
    // target's own tank.
    virtual bool RayCast_Check(eng::Node* targetBody, MainBody_Setting_CS* targetSettings) = 0;
    virtual void Set_Target(eng::Node* targetBody, MainBody_Setting_CS* targetSettings) = 0;
    virtual void Lost_Target() = 0;
};
