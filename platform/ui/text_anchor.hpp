// Where a text sits in its box (or, for screen texts, which point of the text is at the position).
#pragma once
#include "platform/math/rect.hpp"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left, 0.5 centre, 1 right.
float anchorX(TextAnchor a);
// 0 bottom, 0.5 middle, 1 top.
float anchorY(TextAnchor a);

} // namespace eng
