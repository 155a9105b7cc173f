/*
 * Builds the six clip planes of a view-projection matrix and tests world boxes and points against
 * them, rejecting only what lies wholly outside at least one plane.
 */
#include "platform/render/frustum.hpp"
#include <array>
#include <cmath>

namespace eng {

Frustum Frustum::fromMatrix(const Mat4& vp) {
    // Rows of the clip matrix combine into the planes (-w <= x, y, z <= w).
    auto row = [&](int r) {
        return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)};
    };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    const std::array<float, 4> raw[6] = {
        {r3[0] + r0[0], r3[1] + r0[1], r3[2] + r0[2], r3[3] + r0[3]}, // left
        {r3[0] - r0[0], r3[1] - r0[1], r3[2] - r0[2], r3[3] - r0[3]}, // right
        {r3[0] + r1[0], r3[1] + r1[1], r3[2] + r1[2], r3[3] + r1[3]}, // bottom
        {r3[0] - r1[0], r3[1] - r1[1], r3[2] - r1[2], r3[3] - r1[3]}, // top
        {r3[0] + r2[0], r3[1] + r2[1], r3[2] + r2[2], r3[3] + r2[3]}, // near
        {r3[0] - r2[0], r3[1] - r2[1], r3[2] - r2[2], r3[3] - r2[3]}, // far
    };
    for (int i = 0; i < 6; ++i) {
        Vec3 n{raw[i][0], raw[i][1], raw[i][2]};
        float len = n.magnitude();
        // A row combination without an xyz part keeps a length of 1, which avoids a division by
        // zero.
        if (len <= 0) len = 1;
        f.planes[i].normal = n / len;
        f.planes[i].d = raw[i][3] / len;
    }
    return f;
}

bool Frustum::intersects(const Bounds& b) const {
    const Vec3 c = b.center, e = b.extents();
    for (const Plane& p : planes) {
        // The box's half-size along the normal: extents (1, 2, 3) against normal (0, -1, 0) give
        // 2, so a box whose centre is 1.5 outside still passes.
        const float r =
            e.x * std::fabs(p.normal.x) + e.y * std::fabs(p.normal.y) + e.z * std::fabs(p.normal.z);
        if (p.distance(c) + r < 0) return false;
    }
    return true;
}

// A point exactly on a plane counts as inside.
bool Frustum::contains(const Vec3& p) const {
    for (const Plane& pl : planes)
        if (pl.distance(p) < 0) return false;
    return true;
}

} // namespace eng
