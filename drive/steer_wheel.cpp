/*
 * Turns player input or an AI's orders into a steering angle for the hinge spring on this node.
 * Each frame onUpdate picks one reader by Input_Type; the reader fills Horizontal and, unless it
 * finds nothing to do, calls Steer, which moves Current toward its target and writes it to the
 * spring. A reader that returns early leaves the spring target alone, so the wheels hold their
 * angle.
 */
#include "drive/steer_wheel.hpp"
#include "core/ai_operations.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics.hpp"
#include <cmath>

using namespace eng;

void Steer_Wheel_CS::describe(ClassBuilder<Steer_Wheel_CS>& c) {
    using S = Steer_Wheel_CS;
    c.field("Max_Angle", &S::Max_Angle)
        .field("Rotation_Speed", &S::Rotation_Speed)
        .field("Vertical", &S::Vertical)
        .field("Horizontal", &S::Horizontal)
        .field("Current", &S::Current)
        .field("AI_Script", &S::AI_Script);
    tank::describeTankPattern(c);
    c.message<&S::Get_AI>(tank::msg::Get_AI).message<&S::MainBody_Linkage>(tank::msg::MainBody_Linkage);
}
ENG_COMPONENT_CLASS(Steer_Wheel_CS);

void Steer_Wheel_CS::Set_Value(float Temp_Angle, float Temp_Speed) {
    Max_Angle = Temp_Angle;
    Rotation_Speed = Temp_Speed;
}

void Steer_Wheel_CS::MainBody_Linkage() {
    Destroy(this);
}

void Steer_Wheel_CS::onUpdate() {
    if (!Flag) return;
    switch (Input_Type) {
    case tank::kInputKeyboard:
        KeyBoard_Input();
        break;
    case tank::kInputStick:
        Stick_Input();
        break;
    case tank::kInputTriggers:
        Trigger_Input();
        break;
    case tank::kInputStickTriggers:
        Stick_Trigger_Input();
        break;
    case tank::kInputMouse:
    case tank::kInputTouchJoystick:
        Mouse_Input();
        break;
    case tank::kInputAI:
        AI_Input();
        break;
    default:
        break;
    }
}

void Steer_Wheel_CS::Base_Input() {
    // Vertical does not enter the angle, but driving straight on (Vertical 1, Horizontal 0) still
    // reaches Steer, which brings the wheels back to centre.
    Vertical = Input::getAxis("Vertical");
    Horizontal = Input::getAxis("Horizontal");
    // No input at all leaves the wheels where they are.
    if (Vertical != 0 || Horizontal != 0) Steer();
}

void Steer_Wheel_CS::KeyBoard_Input() {
    if (Input::getKey("z") || Input::getKey("c")) return;
    Base_Input();
}

void Steer_Wheel_CS::Stick_Input() {
    if (Input::getButton("Jump")) return;
    Base_Input();
}

void Steer_Wheel_CS::Trigger_Input() {
    // Each side is its trigger minus its button. If either is positive, h is l - r; otherwise the
    // order swaps, so l = -1, r = 0 gives h = 1. The difference can pass full input: l = 1, r = -1
    // gives 2, which the clamp below cuts to 1.
    float l = Input::getAxis("L_Trigger") - Input::getAxis("L_Button");
    float r = Input::getAxis("R_Trigger") - Input::getAxis("R_Button");
    float h;
    if (l > 0 || r > 0)
        h = l - r;
    else if (l < 0 || r < 0)
        h = r - l;
    else
        return;
    Horizontal = mathf::clamp(h, -1.0f, 1.0f);
    Steer();
}

void Steer_Wheel_CS::Stick_Trigger_Input() {
    if (Input::getButton("Jump")) return;
    Horizontal = Input::getAxis("Horizontal");
    // A pulled trigger with a centred stick still goes on to Steer, which straightens the wheels.
    if (Input::getAxis("R_Trigger") == 0 && Input::getAxis("L_Trigger") == 0 && Horizontal == 0) return;
    Steer();
}

void Steer_Wheel_CS::Mouse_Input() {
    // The right-hand keys set a positive share and the left-hand keys subtract theirs, so opposite
    // keys mix: d with q gives 1 - 0.3 = 0.7, and d with a cancels to 0.
    float a = 0;
    if (Input::getKey("e"))
        a = 0.3f;
    else if (Input::getKey("d") || Input::getKey("c"))
        a = 1;
    if (Input::getKey("q"))
        Horizontal = a - 0.3f;
    else if (Input::getKey("a") || Input::getKey("z"))
        Horizontal = a - 1;
    else
        Horizontal = a;
    // Always steer, so the wheels come back to straight once the keys are let go.
    Steer();
}

void Steer_Wheel_CS::AI_Input() {
    auto* ai = dynamic_cast<AI_Operations*>(AI_Script.get());
    if (!ai) return;
    Vertical = ai->Speed_Order;
    Horizontal = ai->Turn_Order;
    if (Vertical != 0 || Horizontal != 0) Steer();
}

void Steer_Wheel_CS::Steer() {
    float target = Max_Angle * Horizontal;
    // Within half a degree Current snaps to the target: 34.6 becomes 35 at once. Larger gaps close
    // at Rotation_Speed, whatever the frame rate.
    if (std::fabs(target - Current) < 0.5f)
        Current = target;
    else
        Current = mathf::moveTowards(Current, target, Rotation_Speed * Time::deltaTime());

    HingeJoint* hinge = getComponent<HingeJoint>();
    if (!hinge) {
        if (!warnedNoHinge_)
            Log::warning("Steer_Wheel_CS on '" + node().name() + "' has no HingeJoint to steer. (Varnhold)");
        warnedNoHinge_ = true;
        return;
    }
    // The spring is edited as a local copy, which keeps its other settings; the new target takes
    // effect through setSpring.
    JointSpring s = hinge->spring();
    s.targetPosition = Current;
    hinge->setSpring(s);
}
