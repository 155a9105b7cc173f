/*
 * Builds affine transforms for GUI drawing, with a pivot that stays in place under rotation and
 * scaling, and multiplies them so that the right operand acts first.
 */
#include "platform/ui/gui_matrix.hpp"
#include "platform/math/mathf.hpp"
#include <cmath>

namespace eng {

GuiMatrix GuiMatrix::translation(Vec2 t) {
    GuiMatrix m;
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

GuiMatrix GuiMatrix::rotation(float degrees, Vec2 pivot) {
    // With y pointing down, the usual rotation matrix turns clockwise on screen.
    const float r = degrees * mathf::kDeg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    GuiMatrix m;
    m.a = cs;
    m.b = sn;
    m.c = -sn;
    m.d = cs;
    // The shift is the pivot minus its turned position: at 90 degrees, (10, 0) turns to (0, 10),
    // so the shift (10, -10) brings it back.
    m.tx = pivot.x - (cs * pivot.x - sn * pivot.y);
    m.ty = pivot.y - (sn * pivot.x + cs * pivot.y);
    return m;
}

GuiMatrix GuiMatrix::scaling(Vec2 s, Vec2 pivot) {
    GuiMatrix m;
    m.a = s.x;
    m.d = s.y;
    m.tx = pivot.x - s.x * pivot.x;
    m.ty = pivot.y - s.y * pivot.y;
    return m;
}

GuiMatrix GuiMatrix::operator*(const GuiMatrix& o) const {
    GuiMatrix r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

} // namespace eng
