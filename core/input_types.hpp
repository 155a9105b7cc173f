// Input-type and turn-type codes carried by Set_Input_Type and Set_Turn_Type.
#pragma once

namespace tank {

enum InputType : int {
    kInputKeyboard = 0,
    kInputStick = 1,
    kInputTriggers = 2,
    kInputStickTriggers = 3,
    kInputMouse = 4,
    kInputTouchJoystick = 5,
    kInputAI = 10,
};

enum TurnType : int {
    kTurnEasy = 0,
    kTurnClassic = 1,
};

// The schemes whose drive step reads the turn type.
constexpr bool usesTurnType(int inputType) {
    return inputType == kInputKeyboard || inputType == kInputStick || inputType == kInputTouchJoystick;
}

} // namespace tank
