// The named axes and buttons game code reads ("Horizontal", "Fire1", ...) and what feeds each of them.
// This is the one place that binds keys, mouse and pad sources to names.
#pragma once
#include "platform/input/key_codes.hpp"
#include <array>
#include <span>
#include <string_view>

namespace eng {

// Pointer-driven sources of an axis.
enum class PointerSource { None, MoveX, MoveY, Scroll };

struct AxisBinding {
    std::string_view name;
    // A button reads 0 or 1 and is pressed by its positive keys, its mouse button or a pad button event.
    // An axis combines its keys (smoothed), a held device value and a pointer source; the largest wins.
    bool isButton = false;
    std::array<KeyCode, 2> negativeKeys{KeyCode::None, KeyCode::None};
    std::array<KeyCode, 2> positiveKeys{KeyCode::None, KeyCode::None};
    int mouseButton = -1;
    PointerSource pointer = PointerSource::None;
    // Device values are clamped into this range; the scroll wheel and pointer axes are unbounded.
    float deviceMin = -1;
    float deviceMax = 1;

    bool hasKeys() const { return negativeKeys[0] != KeyCode::None || positiveKeys[0] != KeyCode::None; }
};

// Keyboard axes move toward their target at this rate per second (and back to 0 at the same rate).
inline constexpr float kKeyAxisSpeed = 3.0f;
// Pointer movement in pixels is scaled by this for "Mouse X" and "Mouse Y".
inline constexpr float kMouseAxisScale = 0.1f;

std::span<const AxisBinding> axisBindings();
// Index into axisBindings(), or -1 for unknown names (matched exactly).
int findAxisBinding(std::string_view name);

} // namespace eng
