// Scalar helpers. Interpolations clamp their fraction to 0..1 unless the name says unclamped.
#pragma once
#include <algorithm>
#include <cmath>

namespace eng::mathf {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = INFINITY;
inline constexpr float kEpsilon = 1.401298e-45f;

inline float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float inverseLerp(float a, float b, float v) {
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}
// 1 for zero and positive values, -1 for negative ones.
inline float sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}
// Floating remainder that is always in 0..length.
inline float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2);
    return length - std::fabs(t - length);
}
// Shortest difference from `current` to `target` in degrees, -180..180.
inline float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
inline float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}
inline float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// Critically damped approach of `target`; `velocity` carries state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

} // namespace eng::mathf
