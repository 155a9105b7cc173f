// Turret_Horizontal_CS: on "Turret_Base". Traverses the turret about its local vertical axis, by hand or
// automatically toward the aim point `Target_Pos`, which follows a locked target node. Owns the permission
// flags of the player's cannon (`OpenFire_Flag`) and of the AI's firing logic (`Fire_Flag`).
#pragma once
#include "core/damage_targets.hpp"
#include "core/tank_pattern.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/camera.hpp"

class Turret_Horizontal_CS
    : public eng::ComponentOf<Turret_Horizontal_CS, tank::Tank_Pattern<Turret_Traverse_Part>> {
public:
    // Settings.
    bool Limit_Flag = false;
    float Max_Right = 170; // relative to the initial heading; absolute limits after Complete_Turret
    float Max_Left = 170;
    float Speed_Mag = 10; // degrees per second at full command
    float Buffer_Angle = 5;
    float OpenFire_Angle = 180;
    eng::Ref<eng::Node> Marker_Prefab; // template of the marker nodes

    // State.
    bool Fire_Flag = false;
    eng::Vec3 Target_Pos;
    bool Free_Aim_Flag = false;
    eng::Vec3 Target_Offset; // in the target's own axes
    bool Marker_Flag = false;
    bool OpenFire_Flag = true;
    float Current_Angle = 0;
    float Target_Angle = 0;
    float Temp_Horizontal = 0;
    bool Tracking_Flag = false;
    eng::Ref<eng::Node> Target_Transform;
    bool Moving_Flag = false;
    eng::Ref<eng::Node> Marker_Object;
    eng::Ref<eng::Node> Sub_Marker_Object;
    float Offset_Angle = 0;
    eng::Vec3 Last_Mouse_Pos;
    bool Trouble_Flag = false;
    eng::Ref<eng::Node> This_Transform;
    eng::Ref<eng::Node> Parent_Transform;
    eng::Ref<eng::Camera> Main_Camera;
    eng::Ref<eng::Camera> Gun_Camera;
    eng::Ref<eng::Component> AI_Script; // the tank's AI_CS

    static void describe(eng::ClassBuilder<Turret_Horizontal_CS>& c);
    void onUpdate() override;

    // Messages.
    void Complete_Turret();
    void Receive_Current_ID(int c);
    void Get_AI(eng::Component* ai) { AI_Script = ai; }
    void Get_Main_Camera(eng::Camera* camera) { Main_Camera = camera; }
    void Get_Gun_Camera(eng::Camera* camera) { Gun_Camera = camera; }
    void Set_Lock_On(eng::Node* target);
    void Reset_Lock_On();
    void Turret_Linkage();

    // Jams the turret for `seconds`; false (and no effect) while it is already jammed.
    bool Trouble(float seconds) override;

    // Input handlers and steps.
    void KeyBoard_Input();
    void Stick_Input();
    void Trigger_Input();
    void Mouse_Input();
    void AI_Input();
    void Auto_Turn();
    void Rotate();
    // Touch scheme, sight on: a drag turns the turret by the degrees it moved the view.
    void Touch_Aim();
    // Free aim: the aim point is what lies under the pointer in the view the player sees (the sight, else
    // the orbit view), or a point far along that line.
    void Aim_At_Pointer();
    static constexpr float kFreeAimRange = 500;

private:
    eng::Routine Trouble_Timer(float seconds);
    eng::Node* Create_Marker(bool main);

    bool completed_ = false;   // Complete_Turret has been handled (a second one would shift the limits)
    float initialAngle_ = 0;   // the heading the limits are measured from
    bool touchAiming_ = false; // a touch drag has set where the turret goes
    float touchTarget_ = 0;    // that heading, as a local yaw on Current_Angle's branch
};
