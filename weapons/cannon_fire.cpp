/*
 * Takes fire orders from player input, polled each frame, or from a Fire message, and passes both
 * through the same checks in Fire. A shot clears Reload_Flag and starts the Reload routine, which
 * sets it again and switches the barrel selector. Jams use their own flag and timer, so a reload
 * carries on while the cannon is jammed. The static links in Game_Manager_Links carry the touch
 * fire order in and the reload state out.
 */
#include "weapons/cannon_fire.hpp"
#include "core/hud_links.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "weapons/turret_horizontal.hpp"

using namespace eng;

void Cannon_Fire_CS::describe(ClassBuilder<Cannon_Fire_CS>& c) {
    using T = Cannon_Fire_CS;
    c.field("Reload_Time", &T::Reload_Time)
        .field("Recoil_Force", &T::Recoil_Force)
        .field("Karl_Flag", &T::Karl_Flag)
        .field("Reload_Flag", &T::Reload_Flag)
        .field("Switch_LR", &T::Switch_LR)
        .field("Trouble_Flag", &T::Trouble_Flag)
        .field("MainBody_Rigidbody", &T::MainBody_Rigidbody)
        .field("This_Transform", &T::This_Transform)
        .field("Turret_Horizontal_Script", &T::Turret_Horizontal_Script);
    tank::describeTankPattern(c);
    c.message<&T::Complete_Turret>(tank::msg::Complete_Turret)
        .message<&T::Get_MainBody_Object>(tank::msg::Get_MainBody_Object)
        .message<&T::Fire>(tank::msg::Fire)
        .message<&T::Turret_Linkage>(tank::msg::Turret_Linkage);
}
ENG_COMPONENT_CLASS(Cannon_Fire_CS);

void Cannon_Fire_CS::Complete_Turret() {
    This_Transform = &node();
    // May stay null when no turret is found above; Fire then skips the turret's permission.
    Turret_Horizontal_Script = node().getComponentInParent<Turret_Horizontal_CS>();
}

void Cannon_Fire_CS::Get_MainBody_Object(Node* body) {
    MainBody_Rigidbody = body ? body->getComponent<RigidBody>() : nullptr;
}

void Cannon_Fire_CS::Turret_Linkage() {
    Destroy(this);
}

void Cannon_Fire_CS::onUpdate() {
    if (!Flag || going()) return; // Fire messages from the gun's AI still arrive while inactive
    switch (Input_Type) {
    case tank::kInputKeyboard:
        KeyBoard_Input();
        break;
    case tank::kInputStick:
    case tank::kInputStickTriggers:
        Stick_Input();
        break;
    case tank::kInputTriggers:
        Trigger_Input();
        break;
    case tank::kInputMouse:
    case tank::kInputTouchJoystick:
        Mouse_Input();
        break;
    default:
        break;
    }
}

void Cannon_Fire_CS::KeyBoard_Input() {
    // Holding the key fires again as soon as each reload ends, whereas the F key in Mouse_Input
    // needs a new press for every shot.
    if (Input::getKey("x")) Fire();
}

void Cannon_Fire_CS::Stick_Input() {
    if (Input::getButton("R_Button")) Fire();
}

void Cannon_Fire_CS::Trigger_Input() {
    if (Input::getButton("Fire3")) Fire();
}

void Cannon_Fire_CS::Mouse_Input() {
    if (Input::getKeyDown("f")) Fire();
    if (Game_Manager_Links::fireLink) {
        Fire();
        Game_Manager_Links::fireLink = false; // taken, whether or not the shot happened
    }
    // A touch order this cannon refused started no reload, and nothing else would tell the fire button
    // that the loaded gun is ready again; keep saying so while it is.
    if (Reload_Flag && !Trouble_Flag) Game_Manager_Links::reloadTime = true;
}

void Cannon_Fire_CS::Fire() {
    const Turret_Horizontal_CS* turret = Turret_Horizontal_Script.get();
    if (going() || !Reload_Flag || Trouble_Flag || (turret && !turret->OpenFire_Flag)) return;
    Node* from = &node();
    if (Karl_Flag && node().parent()) from = node().parent();
    from->broadcast(tank::msg::Fire_Linkage, Switch_LR);
    // The push acts at the gun's position, not at the centre of mass, so it can tilt the body as
    // well as drive it back.
    if (RigidBody* body = MainBody_Rigidbody.get())
        body->addForceAtPosition(-node().forward() * Recoil_Force, node().position(), ForceMode::Impulse);
    // Cleared before the routine starts, so a second order in the same frame is refused, such as F
    // and the touch link together in Mouse_Input.
    Reload_Flag = false;
    startRoutine(Reload());
}

Routine Cannon_Fire_CS::Reload() {
    co_await Wait::Seconds(Reload_Time);
    Game_Manager_Links::reloadTime = true;
    Reload_Flag = true;
    // The selector changes when the reload ends, not at the shot, and runs 1, 2, 1, 2. A gun with
    // two generators of Barrel_Type 1 and 2 therefore fires them in turn.
    Switch_LR = Switch_LR == 1 ? 2 : 1;
}

bool Cannon_Fire_CS::Trouble(float seconds) {
    // A further jam neither extends nor restarts the running one, so there is a single timer to
    // clear the flag.
    if (Trouble_Flag) return false;
    Trouble_Flag = true;
    startRoutine(Trouble_Timer(seconds));
    return true;
}

Routine Cannon_Fire_CS::Trouble_Timer(float seconds) {
    co_await Wait::Seconds(seconds);
    Trouble_Flag = false;
}
