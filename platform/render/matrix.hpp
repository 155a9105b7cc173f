// 4x4 matrices for the renderer: column-major (OpenGL layout), acting on column vectors.
// View space is left-handed like the world: x right, y up, z forward (into the screen).
#pragma once
#include "platform/math/quat.hpp"

namespace eng {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // m[col * 4 + row]

    static Mat4 identity() { return {}; }
    static Mat4 translation(const Vec3& t);
    static Mat4 scale(const Vec3& s);
    static Mat4 rotation(const Quat& q);
    static Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s);
    // Perspective projection of a left-handed view onto GL clip space (depth -1 at near, +1 at far).
    static Mat4 perspective(float fovYDeg, float aspect, float nearClip, float farClip);
    static Mat4 orthographic(float halfHeight, float aspect, float nearClip, float farClip);
    static Mat4 orthographicBox(float left, float right, float bottom, float top, float nearClip,
                                float farClip);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(const Vec3& p) const;     // affine part only
    Vec3 transformDirection(const Vec3& d) const; // no translation
    // x, y, z, w of the product with (p, 1).
    void transform4(const Vec3& p, float out[4]) const;
    Mat4 inverse() const; // a singular matrix gives the identity
    Mat4 transposed() const;
};

} // namespace eng
