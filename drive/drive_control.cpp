/*
 * Turns the selected input into one signed command per side (L_Temp, R_Temp) plus a brake amount
 * per side. Forward is negative on the left and positive on the right, so equal values turn the
 * tank and opposite values drive it straight. Each frame one input handler writes the commands,
 * then the optional ramp moves the forward and backward rates towards them, and the optional slope
 * limit scales Torque last. The handlers share these fields, so whatever one does not write keeps
 * its earlier value.
 */
#include "drive/drive_control.hpp"
#include "core/ai_operations.hpp"
#include "core/hud_links.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include <cmath>

using namespace eng;

void Drive_Control_CS::describe(ClassBuilder<Drive_Control_CS>& c) {
    using D = Drive_Control_CS;
    c.field("Torque", &D::Torque)
        .field("Max_Speed", &D::Max_Speed)
        .field("Turn_Brake_Drag", &D::Turn_Brake_Drag)
        .field("Acceleration_Flag", &D::Acceleration_Flag)
        .field("Acceleration_Time", &D::Acceleration_Time)
        .field("Deceleration_Time", &D::Deceleration_Time)
        .field("Lost_Drag_Rate", &D::Lost_Drag_Rate)
        .field("Lost_Speed_Rate", &D::Lost_Speed_Rate)
        .field("Torque_Limitter", &D::Torque_Limitter)
        .field("Max_Slope_Angle", &D::Max_Slope_Angle)
        .field("Parking_Brake", &D::Parking_Brake)
        .field("L_Temp", &D::L_Temp)
        .field("R_Temp", &D::R_Temp)
        .field("L_Brake", &D::L_Brake)
        .field("R_Brake", &D::R_Brake)
        .field("L_Speed_Rate", &D::L_Speed_Rate)
        .field("R_Speed_Rate", &D::R_Speed_Rate)
        .field("L_Forward_Flag", &D::L_Forward_Flag)
        .field("R_Forward_Flag", &D::R_Forward_Flag)
        .field("L_Forward_Rate", &D::L_Forward_Rate)
        .field("L_Backward_Rate", &D::L_Backward_Rate)
        .field("R_Forward_Rate", &D::R_Forward_Rate)
        .field("R_Backward_Rate", &D::R_Backward_Rate)
        .field("Turn_Type", &D::Turn_Type)
        .field("Vertical", &D::Vertical)
        .field("Horizontal", &D::Horizontal)
        .field("Speed_Step", &D::Speed_Step)
        .field("Turn_Step", &D::Turn_Step)
        .field("Default_Torque", &D::Default_Torque)
        .field("Acceleration_Rate", &D::Acceleration_Rate)
        .field("Deceleration_Rate", &D::Deceleration_Rate)
        .field("Stored_Deceleration_Rate", &D::Stored_Deceleration_Rate)
        .field("AI_Script", &D::AI_Script);
    tank::describeTankPattern(c);
    c.message<&D::Set_Turn_Type>(tank::msg::Set_Turn_Type)
        .message<&D::Get_AI>(tank::msg::Get_AI)
        .message<&D::MainBody_Linkage>(tank::msg::MainBody_Linkage);
}
ENG_COMPONENT_CLASS(Drive_Control_CS);

void Drive_Control_CS::onStart() {
    // Limit_Torque works from this stored value each frame; scaling Torque itself would compound
    // the reduction.
    Default_Torque = Torque;
    if (Acceleration_Flag) {
        // Rates are the share of full speed gained or lost per second: an Acceleration_Time of 4
        // gives 0.25, so 0 to 1 takes four seconds.
        Acceleration_Rate = 1.0f / Acceleration_Time;
        Deceleration_Rate = Stored_Deceleration_Rate = 1.0f / Deceleration_Time;
    }
    node().broadcast(tank::msg::Get_Drive_Control, static_cast<Component*>(this));
}

void Drive_Control_CS::MainBody_Linkage() {
    Destroy(this);
}

void Drive_Control_CS::onUpdate() {
    // Flag gates only the reading of input. Without it the last commands stand, and the ramp and
    // torque limit go on working with them.
    if (Flag) {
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
            Mouse_Input();
            break;
        case tank::kInputTouchJoystick:
            Mouse_Input_Easy();
            break;
        case tank::kInputAI:
            AI_Input();
            break;
        default:
            break;
        }
    }
    if (Acceleration_Flag) Acceleration_Step();
    if (Torque_Limitter) Limit_Torque();
}

// Leaves the brakes and the speed rates alone: callers that want the brakes released clear them
// afterwards, and Acceleration_Step runs the rates down.
void Drive_Control_CS::Parking() {
    Parking_Brake = true;
    L_Temp = R_Temp = 0;
}

void Drive_Control_CS::Basic_Drive(float v, float h) {
    Vertical = v;
    Horizontal = h;
    if (v == 0 && h == 0) return Parking();
    Parking_Brake = false;
    // Steers by braking the inner side while both sides keep the same drive: v = 1, h = -0.5 gives
    // L_Temp -1, R_Temp 1, L_Brake 0.5 and R_Brake 0.
    auto classic = [&] {
        L_Temp = -v;
        R_Temp = v;
        if (h < 0) {
            L_Brake = -h;
            R_Brake = 0;
        } else {
            L_Brake = 0;
            R_Brake = h > 0 ? h : 0;
        }
    };
    if (Turn_Type == tank::kTurnClassic) {
        classic();
    } else if (Turn_Type == tank::kTurnEasy) {
        if (v != 0) {
            classic();
        } else {
            // Pivot on the spot: positive h runs the left side forward and the right side backward.
            L_Brake = R_Brake = 0;
            L_Temp = R_Temp = -h;
        }
    }
}

void Drive_Control_CS::KeyBoard_Input() {
    if (Input::getKey("z") || Input::getKey("c")) return Parking();
    Basic_Drive(Input::getAxis("Vertical"), Input::getAxis("Horizontal"));
}

void Drive_Control_CS::Stick_Input() {
    if (Input::getButton("Jump")) return Parking();
    Basic_Drive(Input::getAxis("Vertical"), Input::getAxis("Horizontal"));
}

// Each side has a trigger for forward and a button for backward. The forward command is always
// full and the brake does the metering: a left trigger at 0.7 gives L_Temp -1 with L_Brake 0.3.
void Drive_Control_CS::Trigger_Input() {
    float lt = Input::getAxis("L_Trigger"), rt = Input::getAxis("R_Trigger");
    float lb = Input::getAxis("L_Button"), rb = Input::getAxis("R_Button");
    if (lt <= 0 && rt <= 0 && lb <= 0 && rb <= 0) {
        Parking();
        L_Brake = R_Brake = 0;
        return;
    }
    Parking_Brake = false;
    if (lt <= 0 && lb > 0) {
        L_Temp = lb;
        L_Brake = 1 - lb;
    } else if (lt > 0 && lb == 0) {
        L_Temp = -1;
        L_Brake = 1 - lt;
    } else {
        // When neither case above fits, for example with trigger and button both held, the side
        // copies the other's command under full brake. The left side is settled first, so it reads
        // the R_Temp from before this call, while the right side reads the L_Temp just set.
        L_Temp = R_Temp;
        L_Brake = 1;
    }
    if (rt <= 0 && rb > 0) {
        R_Temp = -rb;
        R_Brake = 1 - rb;
    } else if (rt > 0 && rb == 0) {
        R_Temp = 1;
        R_Brake = 1 - rt;
    } else {
        R_Temp = L_Temp;
        R_Brake = 1;
    }
}

void Drive_Control_CS::Stick_Trigger_Input() {
    if (!Input::getButton("Jump")) {
        // The triggers subtract, so 0.8 right and 0.3 left give 0.5 forward. Equal triggers with
        // no steering cancel out and fall through to parking.
        float v = Input::getAxis("R_Trigger") - Input::getAxis("L_Trigger");
        float h = Input::getAxis("Horizontal");
        if (v != 0 || h != 0) {
            Parking_Brake = false;
            L_Temp = -v;
            R_Temp = v;
            if (h < 0) {
                L_Brake = -h;
                R_Brake = 0;
            } else {
                L_Brake = 0;
                R_Brake = h > 0 ? h : 0;
            }
            return;
        }
    }
    Parking();
    L_Brake = R_Brake = 0;
}

// Clears the rates directly, so the stop does not wait for the deceleration ramp.
void Drive_Control_CS::Full_Stop() {
    Speed_Step = 0;
    L_Temp = R_Temp = 0;
    L_Brake = R_Brake = 1;
    L_Forward_Rate = L_Backward_Rate = R_Forward_Rate = R_Backward_Rate = 0;
}

void Drive_Control_CS::Mouse_Input() {
    if (Input::anyKey()) {
        // Speed_Step moves once per key press and persists after release, whereas Turn_Step
        // follows held keys and drops back to 0.
        if (Input::getKeyDown("w")) {
            ++Speed_Step;
        } else if (Input::getKeyDown("s")) {
            --Speed_Step;
            Log::debug("moving back");
        } else if (Input::getKey("x")) {
            // Returning here skips Speed_Turn_Control, which could otherwise release the full
            // brakes just set.
            return Full_Stop();
        }
        // With 0.25 per step this range means half speed backward up to full speed forward.
        Speed_Step = mathf::clamp(Speed_Step, -2, 4);
        if (Input::getKey("q"))
            Turn_Step = 1;
        else if (Input::getKey("e"))
            Turn_Step = 2;
        else if (Input::getKey("a"))
            Turn_Step = 3, Log::debug("moving left");
        else if (Input::getKey("d"))
            Turn_Step = 4, Log::debug("moving right");
        else if (Input::getKey("z"))
            Turn_Step = 5;
        else if (Input::getKey("c"))
            Turn_Step = 6;
        else
            Turn_Step = 0;
    } else {
        Turn_Step = 0;
    }
    Speed_Turn_Control();
}

void Drive_Control_CS::Speed_Turn_Control() {
    if (Speed_Step == 0 && Turn_Step == 0) return Parking();
    Parking_Brake = false;
    float d = Speed_Step * 0.25f;
    float dt = Time::deltaTime();
    L_Temp = -d;
    R_Temp = d;
    L_Brake = R_Brake = 0;
    switch (Turn_Step) {
    case 1:
        L_Brake = 0.2f;
        break;
    case 2:
        R_Brake = 0.2f;
        break;
    case 3: {
        // The brake eases as the side runs faster: Lost_Drag_Rate 0.5 at L_Speed_Rate 0.8 gives
        // 0.6. The speed rate is the one stored by the last Acceleration_Step, which runs after
        // input.
        L_Brake = 1 - Lost_Drag_Rate * L_Speed_Rate;
        float rate = L_Forward_Flag ? L_Forward_Rate : L_Backward_Rate;
        // Sheds a share of the speed per second and gives both sides the result, so the turn
        // itself comes from the brake and not from unequal rates.
        rate -= Lost_Speed_Rate * dt * rate;
        (L_Forward_Flag ? L_Forward_Rate : L_Backward_Rate) = rate;
        (L_Forward_Flag ? R_Forward_Rate : R_Backward_Rate) = rate;
        break;
    }
    case 4: {
        R_Brake = 1 - Lost_Drag_Rate * R_Speed_Rate;
        // Mirror of the left turn: the right side's direction and rate now decide what both sides
        // get.
        float rate = R_Forward_Flag ? R_Forward_Rate : R_Backward_Rate;
        rate -= Lost_Speed_Rate * dt * rate;
        (R_Forward_Flag ? L_Forward_Rate : L_Backward_Rate) = rate;
        (R_Forward_Flag ? R_Forward_Rate : R_Backward_Rate) = rate;
        break;
    }
    case 5:
        // Equal signs run the left side backward and the right forward, replacing the command from
        // Speed_Step.
        L_Temp = R_Temp = 0.5f;
        break;
    case 6:
        L_Temp = R_Temp = -0.5f;
        break;
    default:
        break;
    }
}

void Drive_Control_CS::Mouse_Input_Easy() {
    // Any deflection counts as full: a joystick at 0.1 drives like one at 1.
    auto signOf = [](float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); };
    Basic_Drive(signOf(Tank_Joystick_Link::position.y), signOf(Tank_Joystick_Link::position.x));
}

void Drive_Control_CS::AI_Input() {
    auto* ai = dynamic_cast<AI_Operations*>(AI_Script.get());
    if (!ai) return;
    float v = ai->Speed_Order, h = ai->Turn_Order;
    if (v != 0 || h != 0) {
        Parking_Brake = false;
        // Steers by unequal commands instead of brakes: v = 1, h = 0.5 gives L_Temp -1 after
        // clamping and R_Temp 0.5, a right turn.
        L_Temp = mathf::clamp(-v - h, -1.0f, 1.0f);
        R_Temp = mathf::clamp(v - h, -1.0f, 1.0f);
    } else {
        Parking();
    }
    // At 10 per second a full rate is gone in a tenth of a second. The stored rate returns as soon
    // as Brake_Flag is off.
    Deceleration_Rate = ai->Brake_Flag ? 10.0f : Stored_Deceleration_Rate;
}

// Rates are magnitudes, so the command's sign is dropped. The min and max stop a long frame from
// overshooting the target.
float Drive_Control_CS::CSR(float rate, float target) const {
    target = std::fabs(target);
    float dt = Time::deltaTime();
    if (rate < target) return std::min(rate + Acceleration_Rate * dt, target);
    if (rate > target) return std::max(rate - Deceleration_Rate * dt, target);
    return rate;
}

void Drive_Control_CS::Acceleration_Step() {
    // Taken before the rates move, so these hold the result of the previous step.
    L_Speed_Rate = L_Forward_Flag ? L_Forward_Rate : L_Backward_Rate;
    R_Speed_Rate = R_Forward_Flag ? R_Forward_Rate : R_Backward_Rate;

    // One side: `forward` is the sign of a forward command on that side.
    auto side = [&](float c, float forward, float& fwdRate, float& backRate, bool& fwdFlag) {
        if (c * forward > 0) {
            // A reversal first runs the old direction down to zero, and the flag keeps showing
            // that direction until then. Only afterwards does the new direction's rate start to
            // rise.
            if (backRate != 0) {
                backRate = CSR(backRate, 0);
                fwdFlag = false;
            } else {
                fwdRate = CSR(fwdRate, c);
                fwdFlag = true;
            }
        } else if (c * forward < 0) {
            if (fwdRate != 0) {
                fwdRate = CSR(fwdRate, 0);
                fwdFlag = true;
            } else {
                backRate = CSR(backRate, c);
                fwdFlag = false;
            }
        } else {
            // With no command both rates run down, and the flag keeps the last direction so the
            // coasting speed is still read from the right rate.
            if (fwdRate != 0) fwdRate = CSR(fwdRate, 0);
            if (backRate != 0) backRate = CSR(backRate, 0);
        }
    };
    side(R_Temp, 1, R_Forward_Rate, R_Backward_Rate, R_Forward_Flag);
    side(L_Temp, -1, L_Forward_Rate, L_Backward_Rate, L_Forward_Flag);

    // Driving straight (or standing): both sides keep one speed.
    if (std::fabs(L_Temp + R_Temp) < 0.1f && L_Speed_Rate != R_Speed_Rate) {
        // Averaging removes a difference left over from a turn: 0.6 and 0.8 both become 0.7.
        L_Speed_Rate = R_Speed_Rate = (L_Speed_Rate + R_Speed_Rate) * 0.5f;
        if (L_Forward_Rate != R_Forward_Rate)
            L_Forward_Rate = R_Forward_Rate = (L_Forward_Rate + R_Forward_Rate) * 0.5f;
        if (L_Backward_Rate != R_Backward_Rate)
            L_Backward_Rate = R_Backward_Rate = (L_Backward_Rate + R_Backward_Rate) * 0.5f;
    }
}

void Drive_Control_CS::Limit_Torque() {
    // Positive when the front is raised.
    float p = mathf::deltaAngle(node().eulerAngles().x, 0);
    float t = p / Max_Slope_Angle;
    // Unless both sides are commanded forward, a raised rear counts as the climb, as when backing
    // uphill.
    if (!(L_Temp < 0 && R_Temp > 0)) t = -t;
    // With Max_Slope_Angle 40, a 10 degree climb leaves 75 percent of the torque. Downhill t is
    // negative and clamps to 0, which keeps full torque.
    Torque = Default_Torque * (1 - mathf::clamp01(t));
    // Reached once the climb is at least Max_Slope_Angle. This runs after the ramp, so the cleared
    // commands and rates stand until the next update.
    if (Torque == 0) {
        L_Temp = R_Temp = 0;
        L_Forward_Rate = L_Backward_Rate = R_Forward_Rate = R_Backward_Rate = 0;
    }
}
