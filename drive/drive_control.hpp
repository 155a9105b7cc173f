// Drive_Control_CS: turns the operator's controls or the AI's orders into per-side drive orders that the
// drive wheels apply. Forward is a negative command on the left side and a positive one on the right.
#pragma once
#include "core/input_types.hpp"
#include "core/tank_pattern.hpp"
#include "platform/core/reflection.hpp"

class Drive_Control_CS : public eng::ComponentOf<Drive_Control_CS, tank::Tank_Pattern<>> {
public:
    // Settings.
    float Torque = 400;
    float Max_Speed = 10;
    float Turn_Brake_Drag = 100;
    bool Acceleration_Flag = false;
    float Acceleration_Time = 4;
    float Deceleration_Time = 2;
    float Lost_Drag_Rate = 0.85f;
    float Lost_Speed_Rate = 0.3f;
    bool Torque_Limitter = false;
    float Max_Slope_Angle = 35;

    // Drive orders and state.
    bool Parking_Brake = false;
    float L_Temp = 0, R_Temp = 0;
    float L_Brake = 0, R_Brake = 0;
    float L_Speed_Rate = 0, R_Speed_Rate = 0;
    bool L_Forward_Flag = false, R_Forward_Flag = false;
    float L_Forward_Rate = 0, L_Backward_Rate = 0, R_Forward_Rate = 0, R_Backward_Rate = 0;
    int Turn_Type = tank::kTurnEasy;
    float Vertical = 0, Horizontal = 0;
    int Speed_Step = 0;
    int Turn_Step = 0;
    float Default_Torque = 0;
    float Acceleration_Rate = 0, Deceleration_Rate = 0, Stored_Deceleration_Rate = 0;
    eng::Ref<eng::Component> AI_Script; // the tank's AI_CS

    static void describe(eng::ClassBuilder<Drive_Control_CS>& c);
    void onStart() override;
    void onUpdate() override;

    void Set_Turn_Type(int v) { Turn_Type = v; }
    // Also active on an AI tank, whose orders it carries out.
    void Receive_Current_ID(int c) { Flag = (c == Tank_ID || Input_Type == tank::kInputAI); }
    void Get_AI(eng::Component* ai) { AI_Script = ai; }
    void MainBody_Linkage();

    void KeyBoard_Input();
    void Stick_Input();
    void Trigger_Input();
    void Stick_Trigger_Input();
    void Mouse_Input();
    void Mouse_Input_Easy();
    void AI_Input();
    void Basic_Drive(float v, float h);
    void Speed_Turn_Control();
    void Acceleration_Step();
    void Limit_Torque();

private:
    void Parking();
    void Full_Stop();
    float CSR(float rate, float target) const;
};
