// Two- and three-component float vectors. x right, y up, z forward (left-handed).
#pragma once
#include <cmath>

namespace eng {

// A plain value passed by copy. Default construction gives the zero vector, which normalized()
// returns for input too short to normalise.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Zero is not checked for and gives infinity or NaN, so test a length before dividing by it.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares components exactly, so values that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root; compare it with a squared limit, as clampMagnitude() does. (3, 4)
    // gives 25 for a length of 5.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vec2 normalized() const;
    // Positive when the angle between is under 90 degrees, zero at a right angle, negative beyond;
    // for unit vectors it is the cosine.
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    // Unsigned angle in degrees, 0..180.
    static float angle(Vec2 from, Vec2 to);
    static Vec2 lerp(Vec2 a, Vec2 b, float t);
    static Vec2 clampMagnitude(Vec2 v, float maxLength);
};

// Directions, rotation axes and Euler angles in degrees all use this type, so what the components
// mean depends on the function taking them.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    // The six named directions are unit length; Quat::euler() turns about up, right and forward.
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    // 0 is x, 1 is y and every other index reads z, with no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    // Returns a reference, so v[1] = 2 writes y. Keep the index mapping equal to the reading
    // version.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Components beyond about 1.8e19 overflow to infinity when squared.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector, or zero for vectors too short to normalise.
    Vec3 normalized() const;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs and zero when they are parallel, which Quat::lookRotation()
    // tests for. Order sets the sign: cross(right, up) is forward, cross(up, right) is back.
    static constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }
    // Unsigned angle between two directions in degrees, 0..180.
    static float angle(const Vec3& from, const Vec3& to);
    // Angle from `from` to `to` in degrees, -180..180, signed by the turn about `axis`.
    static float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
    static Vec3 lerp(const Vec3& a, const Vec3& b, float t);
    // t outside 0..1 extrapolates: 1.5 goes half the distance beyond b.
    static Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t);
    // Interpolates direction along the arc and magnitude linearly; t clamped to 0..1.
    static Vec3 slerp(const Vec3& a, const Vec3& b, float t);
    // For a maxDelta of zero or more, repeated calls land exactly on target without overshoot.
    static Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
    static Vec3 project(const Vec3& v, const Vec3& onNormal);
    static Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal);
    static Vec3 clampMagnitude(const Vec3& v, float maxLength);
    // Works per component, so the result can be neither input: (1, 5, 0) and (2, 3, 0) give (1, 3,
    // 0).
    static Vec3 min(const Vec3& a, const Vec3& b);
    static Vec3 max(const Vec3& a, const Vec3& b);
};

// Lets the scalar come first; both orders give the same result.
inline constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

} // namespace eng
