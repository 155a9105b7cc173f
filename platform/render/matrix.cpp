/*
 * Builds and combines 4x4 transforms for column vectors: the translation sits in column 3, and in
 * a * b the right-hand matrix acts first. The builders start from a default matrix and write only
 * the entries that differ, so they depend on that default being the identity. Both kinds of
 * projection look along +z and map near and far to depths -1 and 1, the OpenGL clip range.
 */
#include "platform/render/matrix.hpp"
#include "platform/math/mathf.hpp"
#include <cmath>

namespace eng {

Mat4 Mat4::translation(const Vec3& t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::scale(const Vec3& s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 Mat4::rotation(const Quat& q) {
    // Columns are the rotated axes, which keeps this in step with Quat * Vec3 whatever its convention.
    Mat4 r;
    // Column c is the image of axis c, since multiplying a matrix by a unit axis picks out that
    // column.
    const Vec3 cols[3] = {q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = cols[c].x;
        r.at(1, c) = cols[c].y;
        r.at(2, c) = cols[c].z;
    }
    return r;
}

// Gives the same result as translation * rotation * scale without the two full products: a point
// is scaled first, then rotated, then moved.
Mat4 Mat4::trs(const Vec3& t, const Quat& q, const Vec3& s) {
    Mat4 r = rotation(q);
    for (int row = 0; row < 3; ++row) {
        // Scales whole columns, not rows, so the scale acts along the object's own axes before
        // rotation.
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// Needs n and f to differ and aspect to be non-zero. With n = 1 and f = 3 the depth row is 2z - 3:
// z = 1 gives -1 over w = 1, and z = 3 gives 3 over w = 3, so depths -1 and 1.
Mat4 Mat4::perspective(float fovYDeg, float aspect, float n, float f) {
    const float t = 1.0f / std::tan(fovYDeg * mathf::kDeg2Rad * 0.5f);
    Mat4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2.0f * f * n / (f - n);
    // Copies view z into w, so the later divide by w shrinks distant things; the default 1 in the
    // corner must be cleared for w to be z alone.
    r.at(3, 2) = 1;
    r.at(3, 3) = 0;
    return r;
}

Mat4 Mat4::orthographic(float halfHeight, float aspect, float n, float f) {
    // A half height of 5 at aspect 2 spans x from -10 to 10.
    const float hw = halfHeight * aspect;
    return orthographicBox(-hw, hw, -halfHeight, halfHeight, n, f);
}

// Each axis is scaled to a length of 2 and then centred, so opposite bounds must differ. With l =
// 0 and rgt = 4, x becomes 0.5x - 1, taking 0 to -1 and 4 to 1.
Mat4 Mat4::orthographicBox(float l, float rgt, float b, float t, float n, float f) {
    Mat4 r;
    r.at(0, 0) = 2.0f / (rgt - l);
    r.at(1, 1) = 2.0f / (t - b);
    r.at(2, 2) = 2.0f / (f - n);
    r.at(0, 3) = -(rgt + l) / (rgt - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    // Filled apart from both operands, so assigning the product back to one of them is fine.
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// Takes w as 1 and leaves out the bottom row, so it suits affine matrices; a projection needs
// transform4 and a divide by w.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out column 3, so translation has no effect. Scale still does: the result is not
// normalised.
Vec3 Mat4::transformDirection(const Vec3& d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

// Keeps w in out[3] and does not divide, leaving the caller to handle points where w is zero or
// negative.
void Mat4::transform4(const Vec3& p, float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
}

Mat4 Mat4::transposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.at(row, c) = at(c, row);
    return r;
}

// Works for any invertible matrix, projections included, by dividing the transposed cofactors by
// the determinant.
Mat4 Mat4::inverse() const {
    // Cofactor expansion (column-major layout, as in the common GLU routine).
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the cofactors already computed: the first column of the inverse holds those of the
    // first row, a[0] to a[3] being matching factors.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A zero, infinite or NaN determinant yields the default matrix instead of spreading bad
    // values. Only exact zero is caught, so a nearly singular matrix still gets divided and may
    // give huge entries.
    if (det == 0 || !std::isfinite(det)) return {};
    Mat4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

} // namespace eng
