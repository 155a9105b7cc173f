// Cannon_Vertical_CS: on a cannon base. Raises and lowers the gun about its local x axis, by hand or
// automatically toward the turret's aim point, along the line of sight or with the ballistic elevation for
// the current shell. For an AI tank it also checks the line of fire and decides when to send `Fire`.
#pragma once
#include "core/tank_pattern.hpp"
#include "platform/core/reflection.hpp"

class Bullet_Generator_CS;
class Cannon_Fire_CS;
class Turret_Horizontal_CS;

class Cannon_Vertical_CS : public eng::ComponentOf<Cannon_Vertical_CS, tank::Tank_Pattern<>> {
public:
    // Settings.
    float Max_Elevation = 13; // relative; the absolute lower limit of the local x angle after set-up
    float Max_Depression = 7; // relative; the absolute upper limit after set-up
    float Speed_Mag = 5;      // degrees per second at full command
    float Buffer_Angle = 5;
    bool Auto_Angle_Flag = true;
    bool Upper_Course = false;
    bool AI_Reference = true;

    // State.
    float Current_Angle = 0; // local x angle; negative is raised
    float Target_Angle = 0;  // positive: the gun must rise
    float Temp_Vertical = 0; // negative rises
    bool Tracking_Flag = false;
    bool Moving_Flag = false;
    bool Fire_Flag = false;
    float Offset_Angle = 0;
    eng::Vec3 Last_Mouse_Pos;
    float Grabity = -9.81f;
    float RayCast_Count = 0;
    float Cannon_Count = 0;
    float Wait_Count = 0;
    eng::Ref<eng::Node> This_Transform;
    eng::Ref<eng::Node> Bullet_Generator_Transform;
    eng::Ref<Bullet_Generator_CS> Bullet_Generator_Script;
    eng::Ref<Turret_Horizontal_CS> Turret_Horizontal_Script;
    eng::Ref<Cannon_Fire_CS> Cannon_Fire_Script;
    eng::Ref<eng::Component> AI_Script; // the tank's AI_CS

    static void describe(eng::ClassBuilder<Cannon_Vertical_CS>& c);
    void onUpdate() override;

    // Messages.
    void Complete_Turret();
    void Get_AI(eng::Component* ai) { AI_Script = ai; }
    void Get_Bullet_Generator(eng::Node* generator);
    void Start_Tracking();
    void Stop_Tracking() { Tracking_Flag = false; }
    void Turret_Linkage();

    // Input handlers and steps.
    void KeyBoard_Input();
    void Stick_Input();
    void Trigger_Input();
    void Mouse_Input();
    void AI_Input();
    void Auto_Turn();
    void Rotate();
    // Touch scheme, sight on: a drag raises or lowers the gun by the degrees it moved the view.
    void Touch_Aim();

    // Wanted elevation (degrees, positive up) along the line of sight to the aim point.
    float Manual_Angle() const;
    // Wanted elevation that lands the current shell on the aim point, compensated for the turret's tilt.
    float Auto_Angle() const;
    // Launch angle (degrees) of a drag-free shell of speed `v` reaching a point `l` away horizontally and
    // `h` higher under gravity `g` (negative); 45 when out of reach.
    static float Ballistic_Angle(float l, float h, float v, float g, bool upperCourse);

private:
    void Cast_Line_Of_Fire();
    void New_Aiming_Offset();

    bool completed_ = false;
    bool touchAiming_ = false; // a touch drag has set where the gun goes
    float touchTarget_ = 0;    // that place, as a local x angle
};
