// Keyboard keys by code, and the names game code and input scripts use for them ("a", "left ctrl", "[+]").
#pragma once
#include <string_view>

namespace eng {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod, KeypadEnter,
    Return, Backspace, Space, Tab, Escape, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftControl, RightControl, LeftShift, RightShift, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Comma, Period, Minus, Equals,
    Count  // not a key: the number of codes
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// The code for a key name; names are matched without regard to ASCII case. Unknown names give None.
KeyCode keyFromName(std::string_view name);
// The canonical (lower-case) name of a key; "" for None and out-of-range codes.
const char* keyName(KeyCode key);

} // namespace eng
