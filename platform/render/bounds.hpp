// An axis-aligned box: mesh bounds in the mesh's own space, renderer bounds in world space.
#pragma once
#include "platform/math/vec.hpp"

namespace eng {

struct Mat4;

struct Bounds {
    Vec3 center;
    Vec3 size;

    Bounds() = default;
    Bounds(const Vec3& c, const Vec3& s) : center(c), size(s) {}
    static Bounds fromMinMax(const Vec3& min, const Vec3& max) { return {(min + max) * 0.5f, max - min}; }

    Vec3 extents() const { return size * 0.5f; }
    Vec3 min() const { return center - extents(); }
    Vec3 max() const { return center + extents(); }
    bool contains(const Vec3& p) const;
    // The point of the box nearest to p (p itself when inside).
    Vec3 closestPoint(const Vec3& p) const;
    bool intersects(const Bounds& o) const;
    // Grows the box to take in a point or another box.
    void encapsulate(const Vec3& p);
    void encapsulate(const Bounds& b);
    // The axis-aligned box around this box after a transform (the eight corners, moved).
    Bounds transformed(const Mat4& m) const;
    bool operator==(const Bounds&) const = default;
};

} // namespace eng
