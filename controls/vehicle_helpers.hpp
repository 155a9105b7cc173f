// Helpers for vehicles on suspension wheels and for the end of a game. TController steers two front
// wheels by the keyboard, less the faster it goes; T2TController drives, brakes and steers a four-wheel
// vehicle; TankTiltController sets the main body's centre of mass and answers device tilt; stopTank stops
// the player's tank once its GameOver flag is set; RigidBodyConstraints freezes a body on request.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/suspension_wheel.hpp"

class TController : public eng::ComponentOf<TController> {
public:
    eng::Ref<eng::SuspensionWheel> FrontLeftWheelCollider, FrontRightWheelCollider; // (scene)
    float lowSpeedSteerAngel = 10;                                                  // degrees at standstill
    float highSpeedSteerAngel = 1; // degrees from lowestSteerAtSpeed on
    float lowestSteerAtSpeed = 5;  // units per second
    float speedFactor = 0;
    float currentSteerAngel = 0;
    eng::Ref<eng::RigidBody> rb;

    static void describe(eng::ClassBuilder<TController>& c);
    void onStart() override;
    void onUpdate() override;
};

class T2TController : public eng::ComponentOf<T2TController> {
public:
    eng::Ref<eng::SuspensionWheel> FR, FL, RR, RL; // (scene)
    float speed = 10;                              // motor torque at full throttle
    float breaking = 20;                           // brake torque while Space is held
    float turning = 20;                            // steer angle at full deflection

    static void describe(eng::ClassBuilder<T2TController>& c);
    void onUpdate() override;
};

class TankTiltController : public eng::ComponentOf<TankTiltController> {
public:
    static constexpr float kTiltStep = 0.5f; // units along world -z per 1/60 s of tilt

    eng::Vec3 com;               // the main body's centre of mass (scene)
    eng::Ref<eng::RigidBody> rb; // of the child "MainBody"

    static void describe(eng::ClassBuilder<TankTiltController>& c);
    void onStart() override;
    void onUpdate() override;
};

class stopTank : public eng::ComponentOf<stopTank> {
public:
    bool GameOver = false;        // set by the scene
    static eng::Ref<stopTank> st; // the first instance created
    static void resetClassWideState() { st.reset(); }

    static void describe(eng::ClassBuilder<stopTank>& c);
    void onCreate() override;
    void onUpdate() override;
    // Switches off the tank's drive, settings, controls, sound, health and speedometer on this node and
    // makes its body kinematic.
    void StopTank();
};

class RigidBodyConstraints : public eng::ComponentOf<RigidBodyConstraints> {
public:
    eng::Ref<eng::RigidBody> rb;
    static eng::Ref<RigidBodyConstraints> RBC; // the first instance created
    static void resetClassWideState() { RBC.reset(); }

    static void describe(eng::ClassBuilder<RigidBodyConstraints>& c);
    void onCreate() override;
    void onStart() override;
    // Freezes every position and rotation axis of the body.
    void rbc2();
};

namespace vehicle_helpers {
void resetClassWideState();
}
