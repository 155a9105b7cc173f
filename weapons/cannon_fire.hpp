// Cannon_Fire_CS: on a cannon base next to Cannon_Vertical_CS. Turns a fire order into a shot: checks that
// the gun is loaded, not jammed and permitted by the turret, sends Fire_Linkage with the barrel selector to
// the gun's shell generators and recoil brakes, pushes the main body back and reloads.
#pragma once
#include "core/damage_targets.hpp"
#include "core/tank_pattern.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/rigid_body.hpp"

class Turret_Horizontal_CS;

class Cannon_Fire_CS : public eng::ComponentOf<Cannon_Fire_CS, tank::Tank_Pattern<Cannon_Firing_Part>> {
public:
    // Settings.
    float Reload_Time = 2;
    float Recoil_Force = 5000; // impulse on the main body per shot
    bool Karl_Flag = false;    // send Fire_Linkage from the parent, so every gun of the turret hears it

    // State.
    bool Reload_Flag = true;
    int Switch_LR = 1; // barrel selector of the next shot
    bool Trouble_Flag = false;
    eng::Ref<eng::RigidBody> MainBody_Rigidbody;
    eng::Ref<eng::Node> This_Transform;
    eng::Ref<Turret_Horizontal_CS> Turret_Horizontal_Script;

    static void describe(eng::ClassBuilder<Cannon_Fire_CS>& c);
    void onUpdate() override;

    // Messages.
    void Complete_Turret();
    void Get_MainBody_Object(eng::Node* body);
    void Turret_Linkage();

    // The fire operation: shoots if loaded, not jammed and the turret permits.
    void Fire();
    // Jams the cannon for `seconds`; false (and no effect) while it is already jammed.
    bool Trouble(float seconds) override;

    // Input handlers.
    void KeyBoard_Input();
    void Stick_Input();
    void Trigger_Input();
    void Mouse_Input();

private:
    eng::Routine Reload();
    eng::Routine Trouble_Timer(float seconds);
};
