// The aiming schemes the turret and the gun share: which handler of theirs runs for each input type.
#pragma once
#include "core/input_types.hpp"

namespace tank {

// While active, the handler of the input type runs; while not, a locked target is still followed for the
// automatic (mouse, touch) and AI schemes.
template <class Aimer> void runAimInput(Aimer& a) {
    if (a.Flag) {
        switch (a.Input_Type) {
        case kInputKeyboard:
            a.KeyBoard_Input();
            break;
        case kInputStick:
        case kInputStickTriggers:
            a.Stick_Input();
            break;
        case kInputTriggers:
            a.Trigger_Input();
            break;
        case kInputMouse:
        case kInputTouchJoystick:
            a.Mouse_Input();
            break;
        case kInputAI:
            if (a.Moving_Flag) a.AI_Input();
            break;
        default:
            break;
        }
        return;
    }
    switch (a.Input_Type) {
    case kInputMouse:
    case kInputTouchJoystick:
        if (a.Moving_Flag) a.Auto_Turn();
        break;
    case kInputAI:
        if (a.Moving_Flag) a.AI_Input();
        break;
    default:
        break;
    }
}

} // namespace tank
