/*
 * Builds one fixed table of bindings with a small helper for each kind of source, and finds
 * entries in it by name. A binding's position serves as its index elsewhere, so state kept per
 * binding relies on the table staying the same during a run.
 */
#include "platform/input/axis_table.hpp"
#include <limits>

namespace eng {

namespace {

using K = KeyCode;
// Finite, so clamping to this range leaves a finite value as it is.
constexpr float kUnbounded = std::numeric_limits<float>::max();

// The main keys go in slot 0, the only slot hasKeys() looks at; the alternatives fill slot 1.
AxisBinding stick(std::string_view name, K neg, K pos, K negAlt, K posAlt) {
    AxisBinding b;
    b.name = name;
    b.negativeKeys = {neg, negAlt};
    b.positiveKeys = {pos, posAlt};
    return b;
}

AxisBinding deviceAxis(std::string_view name, float lo, float hi) {
    AxisBinding b;
    b.name = name;
    b.deviceMin = lo;
    b.deviceMax = hi;
    return b;
}

AxisBinding pointerAxis(std::string_view name, PointerSource source) {
    AxisBinding b = deviceAxis(name, -kUnbounded, kUnbounded);
    b.pointer = source;
    return b;
}

AxisBinding button(std::string_view name, K key, int mouseButton) {
    AxisBinding b;
    b.name = name;
    b.isButton = true;
    b.positiveKeys = {key, K::None};
    b.mouseButton = mouseButton;
    b.deviceMin = 0;
    return b;
}

const std::array<AxisBinding, 15>& table() {
    static const std::array<AxisBinding, 15> bindings = {
        stick("Horizontal", K::A, K::D, K::LeftArrow, K::RightArrow),
        stick("Vertical", K::S, K::W, K::DownArrow, K::UpArrow),
        deviceAxis("Horizontal2", -1, 1),
        deviceAxis("Vertical2", -1, 1),
        deviceAxis("L_Trigger", 0, 1),
        deviceAxis("R_Trigger", 0, 1),
        button("L_Button", K::None, -1),
        button("R_Button", K::None, -1),
        button("Fire1", K::LeftControl, 0),
        button("Fire2", K::LeftAlt, 1),
        button("Fire3", K::LeftShift, 2),
        button("Jump", K::Space, -1),
        pointerAxis("Mouse ScrollWheel", PointerSource::Scroll),
        pointerAxis("Mouse X", PointerSource::MoveX),
        pointerAxis("Mouse Y", PointerSource::MoveY),
    };
    return bindings;
}

} // namespace

std::span<const AxisBinding> axisBindings() {
    return table();
}

int findAxisBinding(std::string_view name) {
    const auto& t = table();
    // Compares in table order, so if two entries shared a name the first would win.
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace eng
