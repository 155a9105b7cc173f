// Small helpers for widgets that paint into a draw list (internal to the interface layer).
#pragma once
#include "platform/math/color.hpp"
#include "platform/math/rect.hpp"

namespace eng::paint {

// A rectangle from lower-left screen pixels to top-left GUI pixels.
inline Rect toTopLeft(const Rect& r, float screenHeight) {
    return {r.x, screenHeight - (r.y + r.height), r.width, r.height};
}

inline Color multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace eng::paint
