// A 2D affine transform for GUI drawing (pixels from the top-left corner, y down).
#pragma once
#include "platform/math/vec.hpp"

namespace eng {

struct GuiMatrix {
    // [a c tx; b d ty]: x' = a x + c y + tx, y' = b x + d y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static GuiMatrix identity() { return {}; }
    static GuiMatrix translation(Vec2 t);
    // Positive angles turn clockwise on screen (y points down).
    static GuiMatrix rotation(float degrees, Vec2 pivot);
    static GuiMatrix scaling(Vec2 s, Vec2 pivot);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This transform applied after `o` (as in `this * o`).
    GuiMatrix operator*(const GuiMatrix& o) const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

} // namespace eng
