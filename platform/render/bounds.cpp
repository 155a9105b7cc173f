/*
 * Box tests and growth on a centre and full size. Queries derive the two corners anew each time,
 * and growth goes through fromMinMax so that centre and size stay in step. The comparisons include
 * equality, so boxes that merely touch intersect.
 */
#include "platform/render/bounds.hpp"
#include "platform/render/matrix.hpp"
#include <cmath>

namespace eng {

bool Bounds::contains(const Vec3& p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Vec3 Bounds::closestPoint(const Vec3& p) const {
    return Vec3::min(Vec3::max(p, min()), max());
}

bool Bounds::intersects(const Bounds& o) const {
    const Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

void Bounds::encapsulate(const Vec3& p) {
    *this = fromMinMax(Vec3::min(min(), p), Vec3::max(max(), p));
}

void Bounds::encapsulate(const Bounds& b) {
    *this = fromMinMax(Vec3::min(min(), b.min()), Vec3::max(max(), b.max()));
}

Bounds Bounds::transformed(const Mat4& m) const {
    // Centre moves as a point; the half-size spreads by the absolute values of the linear part.
    const Vec3 c = m.transformPoint(center);
    const Vec3 e = extents();
    Vec3 ne;
    for (int row = 0; row < 3; ++row)
        ne[row] =
            std::fabs(m.at(row, 0)) * e.x + std::fabs(m.at(row, 1)) * e.y + std::fabs(m.at(row, 2)) * e.z;
    // ne is a half-size, hence the doubling. Half-sizes (1, 2, 0) turned 45 degrees about z spread
    // to about (2.12, 2.12, 0).
    return {c, ne * 2.0f};
}

} // namespace eng
