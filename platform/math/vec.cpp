/*
 * Implements the longer vector operations, plus colour blending and the damped scalar follow
 * declared in mathf.hpp. Results depend on the arguments alone; smoothDamp() also carries velocity
 * between calls through its reference. Near-zero lengths are caught before dividing by them, so
 * such vectors give zero or a plain blend.
 */
#include "platform/math/vec.hpp"
#include "platform/math/color.hpp"
#include "platform/math/mathf.hpp"

namespace eng {

Vec2 Vec2::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vec2{};
}

float Vec2::angle(Vec2 from, Vec2 to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0;
    // Rounding can take the ratio just past 1, where acos gives NaN.
    return std::acos(mathf::clamp(dot(from, to) / d, -1.0f, 1.0f)) * mathf::kRad2Deg;
}

Vec2 Vec2::lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * mathf::clamp01(t);
}

Vec2 Vec2::clampMagnitude(Vec2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
}

Vec3 Vec3::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vec3{};
}

float Vec3::angle(const Vec3& from, const Vec3& to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0;
    return std::acos(mathf::clamp(dot(from, to) / d, -1.0f, 1.0f)) * mathf::kRad2Deg;
}

float Vec3::signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = angle(from, to);
    // From forward to right about up reads +90, and from right to forward -90.
    return dot(axis, cross(from, to)) < 0 ? -a : a;
}

Vec3 Vec3::lerp(const Vec3& a, const Vec3& b, float t) {
    return lerpUnclamped(a, b, mathf::clamp01(t));
}
Vec3 Vec3::lerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

Vec3 Vec3::slerp(const Vec3& a, const Vec3& b, float t) {
    t = mathf::clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return lerpUnclamped(a, b, t);
    Vec3 na = a / ma, nb = b / mb;
    float d = mathf::clamp(dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d) * t;
    // What is left of nb after removing its part along na; normalised, it is the direction to turn
    // towards. From (2, 0, 0) to (0, 4, 0) at t = 0.5, dir is (0.707, 0.707, 0) and the length 3.
    Vec3 rel = nb - na * d;
    if (rel.sqrMagnitude() < 1e-12f) {
        // Parallel or opposite: pick any perpendicular to turn through.
        rel = std::fabs(na.x) < 0.9f ? cross(na, right()) : cross(na, up());
    }
    rel = rel.normalized();
    Vec3 dir = na * std::cos(theta) + rel * std::sin(theta);
    // For nearly equal directions rel is mostly rounding error, or arbitrary, so a straight blend
    // replaces the arc.
    if (d > 0.9999f) dir = lerpUnclamped(na, nb, t).normalized();
    return dir * mathf::lerpUnclamped(ma, mb, t);
}

Vec3 Vec3::moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0) return target;
    return current + d / m * maxDelta;
}

Vec3 Vec3::project(const Vec3& v, const Vec3& n) {
    float sq = n.sqrMagnitude();
    // Dividing by the squared length lets n have any length. A zero n gives zero, so
    // projectOnPlane() then returns v unchanged.
    return sq < 1e-15f ? Vec3{} : n * (dot(v, n) / sq);
}

Vec3 Vec3::projectOnPlane(const Vec3& v, const Vec3& n) {
    return v - project(v, n);
}

Vec3 Vec3::clampMagnitude(const Vec3& v, float maxLength) {
    float sq = v.sqrMagnitude();
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
}

Vec3 Vec3::min(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Vec3::max(const Vec3& a, const Vec3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Color Color::lerp(const Color& a, const Color& b, float t) {
    t = mathf::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float mathf::smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling exp.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits the gap, and so the speed: with smoothTime 0.5 and maxSpeed 10, a gap of 100 is
    // treated as 5 and target is moved to match.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step would carry out past the real target, from whichever side; original was
    // saved because target may have been moved.
    if ((original - current > 0) == (out > original)) {
        out = original;
        velocity = (out - original) / deltaTime;
    }
    return out;
}

} // namespace eng
