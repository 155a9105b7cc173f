// Steer_Wheel_CS: on the steering node above steered wheels; turns steering input into the target angle
// of that node's hinge spring.
#pragma once
#include "core/tank_pattern.hpp"
#include "platform/core/reflection.hpp"

class Steer_Wheel_CS : public eng::ComponentOf<Steer_Wheel_CS, tank::Tank_Pattern<>> {
public:
    float Max_Angle = 35;      // degrees at full input
    float Rotation_Speed = 45; // degrees per second
    float Vertical = 0;
    float Horizontal = 0;
    float Current = 0;                  // the steering angle now, degrees
    eng::Ref<eng::Component> AI_Script; // the tank's AI_CS

    static void describe(eng::ClassBuilder<Steer_Wheel_CS>& c);
    void onUpdate() override;

    // Also active on an AI tank, whose orders it carries out.
    void Receive_Current_ID(int c) { Flag = (c == Tank_ID || Input_Type == tank::kInputAI); }
    void Get_AI(eng::Component* ai) { AI_Script = ai; }
    void MainBody_Linkage();
    // Builder setter.
    void Set_Value(float Temp_Angle, float Temp_Speed);

    void KeyBoard_Input();
    void Stick_Input();
    void Trigger_Input();
    void Stick_Trigger_Input();
    void Mouse_Input();
    void AI_Input();
    // Moves Current toward Max_Angle x Horizontal and hands it to the hinge spring.
    void Steer();

private:
    void Base_Input();
    bool warnedNoHinge_ = false;
};
