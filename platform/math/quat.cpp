/*
 * Builds, combines and blends rotations held as quaternions, taking degrees and working in
 * half-angle radians. Directions and Euler angles become quaternions here, and eulerAngles() goes
 * back through matrix entries. Since q and -q are the same rotation, angle() and the blends allow
 * for the sign of a dot product first. Products don't renormalise, so rotating a vector counts on
 * a unit-length quaternion.
 */
#include "platform/math/quat.hpp"
#include "platform/math/mathf.hpp"

namespace eng {

using mathf::kDeg2Rad;
using mathf::kRad2Deg;

Quat Quat::angleAxis(float deg, const Vec3& axis) {
    Vec3 n = axis.normalized();
    // A quaternion holds half the angle, so 90 degrees about up gives (0, 0.707, 0, 0.707).
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // About z first, then x, then y: q = qy * qx * qz.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

// The right-hand factor acts first, so operand order matters.
Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * inverse(q) into two cross products, valid for unit q. For 90 degrees about up
// and v = (0, 0, 1), t is (1.414, 0, 0) and the result is (1, 0, 0).
Vec3 Quat::operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

Quat Quat::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

bool Quat::isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

static Quat fromBasis(const Vec3& xa, const Vec3& ya, const Vec3& za) {
    // Columns of the rotation matrix are the rotated x, y and z axes.
    float m00 = xa.x, m01 = ya.x, m02 = za.x;
    float m10 = xa.y, m11 = ya.y, m12 = za.y;
    float m20 = xa.z, m21 = ya.z, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // s is four times the component it yields. Picking w for a positive trace, else the largest of
    // x, y and z, keeps the divisor away from zero: a half turn about up has trace -1 and takes
    // the y branch with s = 4.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vec3 r = Vec3::cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Forward parallel to up: choose a right axis from the rotation that takes +z to forward.
        return fromToRotation(Vec3::forward(), f);
    }
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = Vec3::dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, so a perpendicular axis is
    // picked instead.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // The parts sin and 1 + cos normalise to the half-angle form without trigonometry.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quat::angle(const Quat& a, const Quat& b) {
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    // Rotations within about 0.16 degrees count as equal; rotateTowards() tests for this exact 0
    // before dividing.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Quat::slerp(const Quat& a, const Quat& b, float t) {
    return slerpUnclamped(a, b, mathf::clamp01(t));
}

Quat Quat::slerpUnclamped(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float d = dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) nears zero here, so dividing by it would lose precision.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat Quat::lerp(const Quat& a, const Quat& b0, float t) {
    t = mathf::clamp01(t);
    Quat b = dot(a, b0) < 0 ? Quat{-b0.x, -b0.y, -b0.z, -b0.w} : b0;
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quat Quat::rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 stops overshoot.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

static float wrap360(float deg) {
    float r = mathf::repeat(deg, 360.0f);
    // repeat() can return 360 itself, for instance when a tiny negative angle rounds up.
    return r >= 360.0f ? 0.0f : r;
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix entries needed for the z-x-y decomposition.
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float r20 = 2 * (q.x * q.z - q.w * q.y);
    // Rounding can push this just past 1, where asin gives NaN.
    float sx = mathf::clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // With x at 90 degrees either way, y and z turn about the same axis. z is set to 0 and y
        // takes the whole turn, so euler(90, 30, 10) reads back as about (90, 20, 0).
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

} // namespace eng
