// The six planes of a camera's view volume, for visibility tests of world boxes.
#pragma once
#include "platform/render/bounds.hpp"
#include "platform/render/matrix.hpp"

namespace eng {

struct Plane {
    Vec3 normal; // points into the volume
    float d = 0; // dot(normal, p) + d >= 0 inside
    float distance(const Vec3& p) const { return Vec3::dot(normal, p) + d; }
};

struct Frustum {
    Plane planes[6];
    // From a world-to-clip matrix (projection * view).
    static Frustum fromMatrix(const Mat4& viewProjection);
    // True when any part of the box may be inside (conservative near corners).
    bool intersects(const Bounds& b) const;
    bool contains(const Vec3& p) const;
};

} // namespace eng
