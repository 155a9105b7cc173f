// What the engine knows of the screen beyond its size: how dense its pixels are, and the insets that
// notches, rounded corners and system bars take from its edges.
#pragma once
#include "platform/math/rect.hpp"

namespace eng {

// Pixels kept clear at each edge of the screen.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

// The part of a width x height screen that lies inside the insets, in pixels from the lower-left corner.
// Insets are taken as 0 or more; insets that would leave less than a pixel are shrunk to leave one.
Rect insetRect(float width, float height, const ScreenInsets& insets);

} // namespace eng
