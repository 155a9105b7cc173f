// Sound_Control_CS: a tank's mechanical sounds, played through the sound source on the same node. Type
// picks the role: the engine (pitch and volume follow the rim speed of two reference road wheels), the hull
// impact (a one-shot when the main body's vertical speed jumps), and the turret and gun motors (volume
// follows how fast the node actually turns; only for the operated tank).
#pragma once
#include "core/tank_pattern.hpp"
#include "drive/static_track.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "platform/physics/rigid_body.hpp"

class Sound_Control_CS : public eng::ComponentOf<Sound_Control_CS, tank::Tank_Pattern<>> {
public:
    static constexpr int kEngine = 0;
    static constexpr int kImpact = 1;
    static constexpr int kTurretMotor = 2;
    static constexpr int kCannonMotor = 3;

    int Type = kEngine;

    // Engine.
    float Min_Engine_Pitch = 1, Max_Engine_Pitch = 2;
    float Min_Engine_Volume = 0.1f, Max_Engine_Volume = 0.3f;
    float Max_Velocity = 7; // rim speed that counts as full rate
    eng::Ref<eng::Node> Wheel_Transform_L, Wheel_Transform_R;
    eng::Ref<eng::RigidBody> Wheel_RigidBody_L, Wheel_RigidBody_R;
    eng::Ref<Static_Track_CS> Static_Track_Script;
    float Circumference_L = 0, Circumference_R = 0;
    float Engine_Rate = 0; // smoothed, 0 = rest, 1 = full

    // Impact.
    float Min_Impact = 0.25f, Max_Impact = 0.5f; // change of vertical speed: threshold / full strength
    float Min_Impact_Pitch = 0.3f, Max_Impact_Pitch = 1;
    float Min_Impact_Volume = 0.1f, Max_Impact_Volume = 0.5f;
    float Interval = 0.25f; // least time between two impact sounds
    float Last_Velocity = 0;
    bool Interval_Flag = true;
    eng::Ref<eng::RigidBody> MainBody_RigidBody;

    // Turret and gun motors.
    float Max_Motor_Volume = 0.5f;
    float Rotation_Speed = 10; // degrees per second at full turning speed
    float Last_Angle = 0; // local yaw (turret) or pitch (gun) in the last operated frame; 0 before the first

    eng::Ref<eng::AudioSource> This_AudioSource;

    static void describe(eng::ClassBuilder<Sound_Control_CS>& c);
    void onCreate() override;
    void onStart() override;
    void onLateUpdate() override;

    // Messages.
    void Get_Static_Track(Static_Track_CS* track);
    void Turret_Linkage();
    void MainBody_Linkage();

private:
    void Find_Reference_Wheels();
    void Take_Reference_Wheels(eng::Node* left, eng::Node* right);
    void Engine_Sound(eng::AudioSource& source);
    void Impact_Sound(eng::AudioSource& source);
    void Motor_Sound(eng::AudioSource& source);
    float Rim_Speed(const eng::Ref<eng::Node>& wheel, const eng::Ref<eng::RigidBody>& body,
                    float circumference) const;
    float Current_Angle() const;
    void Stop_And_Remove();
    eng::Routine Interval_Timer();

    bool started_ = false;
};
