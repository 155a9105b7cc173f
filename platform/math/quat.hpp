// Rotations. Euler angles (x, y, z) in degrees mean: about z, then x, then y, all about fixed world axes.
#pragma once
#include "platform/math/vec.hpp"

namespace eng {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }
    static Quat angleAxis(float deg, const Vec3& axis);
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    static Quat fromToRotation(const Vec3& from, const Vec3& to);
    static Quat inverse(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle between two rotations in degrees, 0..180.
    static float angle(const Quat& a, const Quat& b);
    static Quat slerp(const Quat& a, const Quat& b, float t);
    static Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
    static Quat lerp(const Quat& a, const Quat& b, float t);
    static Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);

    // Euler angles in degrees, each in 0..360.
    Vec3 eulerAngles() const;
    Quat normalized() const;
    bool isFinite() const;

    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const;
    constexpr bool operator==(const Quat&) const = default;
};

} // namespace eng
