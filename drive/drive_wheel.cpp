#include "drive/drive_wheel.hpp"
#include "core/tank_messages.hpp"
#include "drive/steer_wheel.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include <cmath>

using namespace eng;

void Drive_Wheel_CS::describe(ClassBuilder<Drive_Wheel_CS>& c) {
    using D = Drive_Wheel_CS;
    c.field("Drive_Flag", &D::Drive_Flag)
        .field("Radius", &D::Radius)
        .field("MaxAngVelocity", &D::MaxAngVelocity)
        .field("Turn_Brake_Drag", &D::Turn_Brake_Drag)
        .field("Turn_Brake_Flag", &D::Turn_Brake_Flag)
        .field("Direction", &D::Direction)
        .field("MainBody_Rigidbody", &D::MainBody_Rigidbody)
        .field("This_Rigidbody", &D::This_Rigidbody)
        .field("Control_Script", &D::Control_Script);
    tank::describeTankPattern(c);
    c.message<&D::Get_Drive_Control>(tank::msg::Get_Drive_Control)
        .message<&D::Get_MainBody_Object>(tank::msg::Get_MainBody_Object);
}
ENG_COMPONENT_CLASS(Drive_Wheel_CS);

float Drive_Wheel_CS::maxAngVelocityFor(float maxSpeed, float radius) {
    // The kit's own rounding of pi (3.14) is part of the tuned feel of every tank; keep it.
    return maxSpeed / (radius * 2.0f * 3.14f) * 360.0f * 0.017453292f;
}

void Drive_Wheel_CS::Set_Value(float Radius_Value, bool Drive_Value) {
    Radius = Radius_Value;
    Drive_Flag = Drive_Value;
}

void Drive_Wheel_CS::onStart() {
    This_Rigidbody = getComponent<RigidBody>();
    if (!This_Rigidbody)
        Log::warning("Drive_Wheel_CS on '" + node().name() + "' has no Rigidbody. (Varnhold)");
    // Left wheels stand unturned in their running-gear parent, right ones are turned 180 degrees about z.
    // Allow for the rounding a pose picks up when it is re-parented.
    float z = node().localEulerAngles().z;
    Direction = std::fabs(mathf::deltaAngle(0.0f, z)) < 0.01f;
    Turn_Brake_Flag = node().getComponentInParent<Steer_Wheel_CS>() == nullptr;
}

void Drive_Wheel_CS::Get_Drive_Control(Drive_Control_CS* control) {
    Control_Script = control;
    if (!control) return;
    MaxAngVelocity = maxAngVelocityFor(control->Max_Speed, Radius);
    Turn_Brake_Drag = control->Turn_Brake_Drag;
}

void Drive_Wheel_CS::Get_MainBody_Object(Node* body) {
    MainBody_Rigidbody = body ? body->getComponent<RigidBody>() : nullptr;
}

void Drive_Wheel_CS::onFixedUpdate() {
    Drive_Control_CS* ctl = Control_Script.get();
    RigidBody* rb = This_Rigidbody.get();
    if (!ctl || !rb) return;

    if (ctl->Parking_Brake) {
        RigidBody* body = MainBody_Rigidbody.get();
        if (body && body->velocity().magnitude() < 1.0f) {
            rb->setAngularDrag(mathf::kInfinity);
            return;
        }
    }
    if (Direction) {
        if (ctl->Acceleration_Flag)
            Acceleration_Drive(*ctl, ctl->L_Speed_Rate, ctl->L_Brake, ctl->L_Forward_Flag);
        else
            Constant_Drive(*ctl, ctl->L_Temp, ctl->L_Brake);
    } else {
        if (ctl->Acceleration_Flag)
            Acceleration_Drive(*ctl, ctl->R_Speed_Rate, ctl->R_Brake, ctl->R_Forward_Flag);
        else
            Constant_Drive(*ctl, ctl->R_Temp, ctl->R_Brake);
    }
}

void Drive_Wheel_CS::Constant_Drive(const Drive_Control_CS& ctl, float command, float brake) {
    RigidBody& rb = *This_Rigidbody;
    rb.setMaxAngularVelocity(std::fabs(MaxAngVelocity * command));
    if (!Flag) return;
    // The drag is set on undriven wheels too: they are braked like the others, and this is also what
    // releases the parking lock on them once the tank moves off.
    rb.setAngularDrag(brake * Turn_Brake_Drag);
    if (!Drive_Flag) return;
    if (command > 0)
        rb.addRelativeTorque({0, ctl.Torque, 0});
    else if (command < 0)
        rb.addRelativeTorque({0, -ctl.Torque, 0});
}

void Drive_Wheel_CS::Acceleration_Drive(const Drive_Control_CS& ctl, float speedRate, float brake,
                                        bool forward) {
    RigidBody& rb = *This_Rigidbody;
    rb.setMaxAngularVelocity(MaxAngVelocity * speedRate);
    if (!Flag) return;
    rb.setAngularDrag(Turn_Brake_Flag ? brake * Turn_Brake_Drag : 0.05f);
    if (!Drive_Flag) return;
    // Forward is a negative turn on the left axle and a positive one on the right (the axles face apart).
    float t = forward ? ctl.Torque : -ctl.Torque;
    rb.addRelativeTorque({0, Direction ? -t : t, 0});
}
