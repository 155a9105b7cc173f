// A half-line in world space, as made by cameras from screen points and used by ray casts.
#pragma once
#include "platform/math/vec.hpp"

namespace eng {

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1}; // unit length

    Ray() = default;
    Ray(const Vec3& o, const Vec3& dir) : origin(o), direction(dir.normalized()) {}
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace eng
