// Police car behaviours. AIPoliceCar chases: within 25 units it turns toward its target, within 15 it also
// drives ahead. CarController drives a four-wheel car on suspension wheels from the input axes, with a
// torque curve over the rear wheel's rpm, anti-roll bars and a speed readout.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/physics/suspension_wheel.hpp"
#include "platform/ui/ui_text.hpp"

class AIPoliceCar : public eng::ComponentOf<AIPoliceCar> {
public:
    eng::Ref<eng::Node> target;        // the node to face (scene)
    eng::Ref<eng::Node> player, enamy; // their distance decides the behaviour (scene)
    float Distance = 0;                // the last measured distance
    float lookAtDistance = 25;
    float attackRange = 15;
    float moveSpeed = 5; // units per second
    float Damping = 6;   // turn rate: fraction frame time x Damping of the way per frame

    static void describe(eng::ClassBuilder<AIPoliceCar>& c);
    void onUpdate() override;
    // Turns a step toward facing the target, upright.
    void lookAt();
    // Drives along the car's own forward axis.
    void attack();
};

class CarController : public eng::ComponentOf<CarController> {
public:
    enum DriveMode : int { Front = 0, Rear = 1, All = 2 };

    float idealRPM = 500;
    float maxRPM = 1000;
    int driveMode = Rear; // a DriveMode
    float turnRadius = 6; // the largest steer angle, degrees
    float torque = 25;
    float brakeTorque = 100;
    float AntiRoll = 20000;

    eng::Ref<eng::Node> centerOfGravity; // (scene)
    eng::Ref<eng::SuspensionWheel> wheelFR, wheelFL, wheelRR, wheelRL;
    eng::Ref<eng::UiText> speedText; // optional

    static void describe(eng::ClassBuilder<CarController>& c);
    void onStart() override;
    void onFixedUpdate() override;

    // Ground speed in km/h from the rear right wheel's rim.
    float Speed() const;
    // The rear left wheel's rpm.
    float Rpm() const;
    // Motor torque for throttle v (axis x torque) at wheel rpm r: rises from v/10 at rest to v at
    // idealRPM, then falls to 0 at maxRPM.
    float Drive_Torque(float v, float r) const;

private:
    void Anti_Roll(eng::SuspensionWheel* left, eng::SuspensionWheel* right);
};
