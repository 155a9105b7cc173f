// Drive_Wheel_CS: turns the drive orders of Drive_Control_CS into axle torque, a spin cap and a brake
// drag on one road wheel, sprocket or idler. The axle is the wheel's local y axis.
#pragma once
#include "core/damage_targets.hpp"
#include "core/tank_pattern.hpp"
#include "drive/drive_control.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/rigid_body.hpp"

class Drive_Wheel_CS : public eng::ComponentOf<Drive_Wheel_CS, tank::Tank_Pattern<Wheel_Drive_Part>> {
public:
    bool Drive_Flag = true;      // false: the wheel is only braked and capped
    float Radius = 0.3f;         // for the spin cap
    float MaxAngVelocity = 0;    // rad/s at the tank's top speed; derived on Get_Drive_Control
    float Turn_Brake_Drag = 100; // angular drag at brake factor 1; copied on Get_Drive_Control
    bool Turn_Brake_Flag = true; // not below a Steer_Wheel_CS; set on the first frame
    bool Direction = true;       // true: takes the left-side orders; set on the first frame
    eng::Ref<eng::RigidBody> MainBody_Rigidbody;
    eng::Ref<eng::RigidBody> This_Rigidbody;
    eng::Ref<Drive_Control_CS> Control_Script;

    static void describe(eng::ClassBuilder<Drive_Wheel_CS>& c);
    void onStart() override;
    void onFixedUpdate() override;

    void Get_Drive_Control(Drive_Control_CS* control);
    void Get_MainBody_Object(eng::Node* body);
    // Also active on a mouse-driven or AI tank.
    void Receive_Current_ID(int c) {
        Flag = (c == Tank_ID || Input_Type == tank::kInputMouse || Input_Type == tank::kInputAI);
    }
    // Builder setter.
    void Set_Value(float Radius_Value, bool Drive_Value);

    // The wheel's top spin for a top speed: turns per second of the wheel circumference, in rad/s.
    static float maxAngVelocityFor(float maxSpeed, float radius);

private:
    void Constant_Drive(const Drive_Control_CS& ctl, float command, float brake);
    void Acceleration_Drive(const Drive_Control_CS& ctl, float speedRate, float brake, bool forward);
};
