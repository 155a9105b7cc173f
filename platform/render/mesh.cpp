/*
 * Builds triangle meshes from a few sizes and keeps their bounds and version in step with their
 * data. Each shape builder fills a new mesh through addTriangle, directly or by way of the box,
 * cylinder and ring helpers, then passes it to finish, which computes the bounds. Corner order in
 * the builders is free, because addTriangle picks the winding from a facing normal. Adding
 * triangles alone updates neither bounds nor version, so code that calls addTriangle or addQuad
 * itself must end with markChanged, as append does.
 */
#include "platform/render/mesh.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/matrix.hpp"
#include <algorithm>
#include <cmath>
#include <functional>

namespace eng {

namespace {

using mathf::kPi;

// P turns corner signs into points using the half extents h: with centre zero and size (2, 4, 6),
// P(1, -1, 1) is (1, -2, 3). Faces share no vertices, so each keeps its flat normal and the edges
// stay hard.
void addBox(Mesh& m, const Vec3& c, const Vec3& s) {
    const Vec3 h = s * 0.5f;
    auto P = [&](float x, float y, float z) { return c + Vec3{x * h.x, y * h.y, z * h.z}; };
    m.addQuad(P(1, -1, -1), P(1, -1, 1), P(1, 1, 1), P(1, 1, -1), Vec3::right());
    m.addQuad(P(-1, -1, 1), P(-1, -1, -1), P(-1, 1, -1), P(-1, 1, 1), Vec3::left());
    m.addQuad(P(-1, 1, -1), P(1, 1, -1), P(1, 1, 1), P(-1, 1, 1), Vec3::up());
    m.addQuad(P(-1, -1, 1), P(1, -1, 1), P(1, -1, -1), P(-1, -1, -1), Vec3::down());
    m.addQuad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), Vec3::forward());
    m.addQuad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), Vec3::back());
}

// A cylinder about y from y0 to y1, optionally with caps; `map` moves positions and normals into place.
void addCylinder(Mesh& m, float r, float y0, float y1, int seg, bool caps,
                 const std::function<Vec3(Vec3)>& map, float normalSign = 1) {
    // Fewer than three sides would enclose nothing. Since `map` is applied to normals as well as
    // positions, it must not translate or scale.
    seg = std::max(seg, 3);
    for (int i = 0; i < seg; ++i) {
        const float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
        const Vec3 n0{std::sin(a0), 0, std::cos(a0)}, n1{std::sin(a1), 0, std::cos(a1)};
        // The last side ends at u = 1 while the first starts at u = 0; with no shared vertices the
        // texture closes there without a backward smear.
        const float u0 = float(i) / seg, u1 = float(i + 1) / seg;
        Vertex a{map(n0 * r + Vec3{0, y0, 0}), map(n0 * normalSign), {u0, 0}};
        Vertex b{map(n1 * r + Vec3{0, y0, 0}), map(n1 * normalSign), {u1, 0}};
        Vertex c{map(n1 * r + Vec3{0, y1, 0}), map(n1 * normalSign), {u1, 1}};
        Vertex d{map(n0 * r + Vec3{0, y1, 0}), map(n0 * normalSign), {u0, 1}};
        // The facing direction lies midway between the two edge normals. A normalSign of -1 turns
        // it towards the axis, so the wall is seen from inside.
        const Vec3 out = map((n0 + n1) * 0.5f * normalSign);
        m.addTriangle(a, b, c, out);
        m.addTriangle(a, c, d, out);
        if (caps) {
            // Each side adds one wedge to both caps. The wedges reuse the wall's positions with
            // the cap's own normal, which keeps the rim sharp.
            const Vec3 up = map(Vec3::up()), down = map(Vec3::down());
            Vertex ct{map({0, y1, 0}), up, {0.5f, 0.5f}};
            Vertex t0{d.position, up, {0.5f + n0.x * 0.5f, 0.5f + n0.z * 0.5f}};
            Vertex t1{c.position, up, {0.5f + n1.x * 0.5f, 0.5f + n1.z * 0.5f}};
            m.addTriangle(ct, t0, t1, up);
            Vertex cb{map({0, y0, 0}), down, {0.5f, 0.5f}};
            Vertex b0{a.position, down, t0.uv};
            Vertex b1{b.position, down, t1.uv};
            m.addTriangle(cb, b0, b1, down);
        }
    }
}

// A flat ring about y at height y (from inner to outer radius), facing `side` (+1 up, -1 down).
void addAnnulus(Mesh& m, float inner, float outer, float y, float side, int seg,
                const std::function<Vec3(Vec3)>& map) {
    // Unlike addCylinder, this does not raise a low `seg`; the caller passes a usable count.
    const Vec3 n = map(Vec3{0, side, 0});
    for (int i = 0; i < seg; ++i) {
        const float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
        const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        // The uvs are laid out as if the ring were cut from a full disc texture: the outer edge
        // reaches 0 and 1, and an inner radius of 0.72 of the outer one reaches 0.5 + 0.36 = 0.86.
        auto V = [&](const Vec3& d, float r) {
            return Vertex{map(d * r + Vec3{0, y, 0}),
                          n,
                          {0.5f + d.x * r / outer * 0.5f, 0.5f + d.z * r / outer * 0.5f}};
        };
        m.addTriangle(V(d0, inner), V(d1, inner), V(d1, outer), n);
        m.addTriangle(V(d0, inner), V(d1, outer), V(d0, outer), n);
    }
}

MeshPtr finish(MeshPtr m) {
    m->recalculateBounds();
    return m;
}

} // namespace

// The version and GPU handle are left out on purpose of ownership: the copy starts with its own
// handle, since each mesh releases its handle when destroyed.
Mesh::Mesh(const Mesh& o) : vertices(o.vertices), indices(o.indices), name_(o.name_), bounds_(o.bounds_) {}

Mesh::~Mesh() {
    gpu::release(GpuKind::Mesh, gpu_);
}

void Mesh::markChanged() {
    recalculateBounds();
}

// The version rises before the early return, so emptying a mesh is noticed as well. An empty mesh
// gets default bounds.
void Mesh::recalculateBounds() {
    ++version_; // whatever holds the mesh's bounds or its uploaded copy must look again
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = vertices[0].position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = Vec3::min(lo, v.position);
        hi = Vec3::max(hi, v.position);
    }
    bounds_ = Bounds::fromMinMax(lo, hi);
}

// Adds three new vertices and never reuses old ones. For a = (0,0,0), b = (1,0,0), c = (1,0,1) and
// an upward normal, the cross product is (0,-1,0) and the dot product -1, so the order stays a, b,
// c; with b and c exchanged it would be +1 and they would be swapped back. A triangle without area
// gives 0 and keeps its order.
void Mesh::addTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Vec3& normal) {
    // Seen from the side the normal points to, a front face runs counter-clockwise on screen; in this
    // left-handed world that is when cross(b - a, c - a) points away from the viewer.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    if (Vec3::dot(Vec3::cross(b.position - a.position, c.position - a.position), normal) <= 0) {
        vertices.push_back(b);
        vertices.push_back(c);
    } else {
        vertices.push_back(c);
        vertices.push_back(b);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal) {
    const Vertex va{a, normal, {0, 0}}, vb{b, normal, {1, 0}}, vc{c, normal, {1, 1}}, vd{d, normal, {0, 1}};
    addTriangle(va, vb, vc, normal);
    addTriangle(va, vc, vd, normal);
}

// The other mesh's indices count from its own first vertex, so `base`, the vertex count before the
// copy, is added to each.
void Mesh::append(const Mesh& other, const Mat4& t) {
    const auto base = static_cast<uint32_t>(vertices.size());
    for (const Vertex& v : other.vertices)
        vertices.push_back({t.transformPoint(v.position), t.transformDirection(v.normal).normalized(), v.uv});
    // A mirroring transform would turn faces inside out; swap the winding back.
    const Vec3 x = t.transformDirection(Vec3::right()), y = t.transformDirection(Vec3::up()),
               z = t.transformDirection(Vec3::forward());
    // The sign tells whether the axes keep their handedness. A scale of (-1, 1, 1) gives cross(x,
    // y) = (0, 0, -1) and a dot product of -1, so indices 0, 1, 2 are stored as 0, 2, 1.
    const bool mirrored = Vec3::dot(Vec3::cross(x, y), z) < 0;
    // Writing the bound as i + 2 avoids unsigned wrap-around on an empty list and skips an
    // incomplete last triangle.
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[i + (mirrored ? 2 : 1)]);
        indices.push_back(base + other.indices[i + (mirrored ? 1 : 2)]);
    }
    markChanged();
}

MeshPtr Mesh::box(const Vec3& size) {
    auto m = std::make_shared<Mesh>("Box");
    addBox(*m, Vec3::zero(), size);
    return finish(m);
}

MeshPtr Mesh::cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>("Cylinder");
    addCylinder(*m, radius, -height * 0.5f, height * 0.5f, segments, true, [](Vec3 v) { return v; });
    return finish(m);
}

MeshPtr Mesh::sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>("Sphere");
    segments = std::max(segments, 3);
    // With a single ring both pole tests below would drop their triangle and leave the sphere
    // empty.
    rings = std::max(rings, 2);
    auto P = [&](int i, int j) {
        const float lat = kPi * (float(j) / rings - 0.5f), lon = 2 * kPi * i / segments;
        const Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
        return Vertex{n * radius, n, {float(i) / segments, float(j) / rings}};
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            Vertex a = P(i, j), b = P(i + 1, j), c = P(i + 1, j + 1), d = P(i, j + 1);
            const Vec3 out = (a.normal + b.normal + c.normal + d.normal).normalized();
            // At the bottom pole a and b coincide, and at the top pole c and d do, so the triangle
            // that would collapse is left out. The defaults give 24 * (2 * 16 - 2) = 720
            // triangles.
            if (j > 0) m->addTriangle(a, b, c, out);
            if (j < rings - 1) m->addTriangle(a, c, d, out);
        }
    return finish(m);
}

MeshPtr Mesh::capsule(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>("Capsule");
    segments = std::max(segments, 3);
    const int half = std::max(segments / 4, 2); // rings per hemisphere
    // This is half the straight part: height 2 and radius 0.5 give 0.5, so the ends lie at 0.5 +
    // 0.5 = 1 from the centre. A height below the diameter gives 0, and the shape becomes a sphere
    // of the full radius.
    const float straight = std::max(height - 2 * radius, 0.0f) * 0.5f;
    // Latitude rings from the bottom pole to the top pole; the two equators are split by the straight part.
    std::vector<std::pair<float, float>> ringsLatY;
    for (int j = 0; j <= half; ++j)
        ringsLatY.push_back({-kPi / 2 + kPi / 2 * j / half, -straight});
    // The equator appears in both loops, at -straight and +straight, and the band between those
    // two rows forms the cylinder wall. With 24 segments there are 7 + 7 = 14 rows.
    for (int j = 0; j <= half; ++j)
        ringsLatY.push_back({kPi / 2 * j / half, straight});
    const int rows = static_cast<int>(ringsLatY.size());
    auto P = [&](int i, int j) {
        const auto [lat, y] = ringsLatY[static_cast<size_t>(j)];
        const float lon = 2 * kPi * i / segments;
        const Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
        return Vertex{n * radius + Vec3{0, y, 0}, n, {float(i) / segments, float(j) / (rows - 1)}};
    };
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i < segments; ++i) {
            Vertex a = P(i, j), b = P(i + 1, j), c = P(i + 1, j + 1), d = P(i, j + 1);
            const Vec3 out = (a.normal + b.normal + c.normal + d.normal).normalized();
            // Rows at a pole shrink to a point, but the cosine of a rounded quarter turn is not
            // exactly zero, hence a small tolerance instead of an equality test.
            if ((a.position - b.position).sqrMagnitude() > 1e-12f) m->addTriangle(a, b, c, out);
            if ((c.position - d.position).sqrMagnitude() > 1e-12f) m->addTriangle(a, c, d, out);
        }
    return finish(m);
}

MeshPtr Mesh::wheel(float radius, float width, int segments) {
    auto m = std::make_shared<Mesh>("Wheel");
    // Raised here so that every part uses the same count and the edges of walls and rings meet.
    segments = std::max(segments, 6);
    // Built about y, then y becomes x.
    auto toX = [](Vec3 v) { return Vec3{v.y, v.x, v.z}; };
    const float hw = width * 0.5f;
    const float rimInner = radius * 0.72f;
    const float hubR = radius * 0.32f;
    const float hubOut = hw + width * 0.12f;
    // Exchanging x and y is a mirroring, yet no winding needs correcting, because addTriangle
    // compares positions and normals after both have been mapped.
    addCylinder(*m, radius, -hw, hw, segments, false, toX); // tread
    addAnnulus(*m, rimInner, radius, hw, 1, segments, toX); // outer sidewalls
    addAnnulus(*m, rimInner, radius, -hw, -1, segments, toX);
    addAnnulus(*m, hubR, rimInner, hw * 0.7f, 1, segments, toX); // recessed discs
    addAnnulus(*m, hubR, rimInner, -hw * 0.7f, -1, segments, toX);
    // The lips close the step between sidewall and recessed disc: at the default size they run
    // from 0.105 to 0.15 along the axle, at radius 0.36.
    addCylinder(*m, rimInner, hw * 0.7f, hw, segments, false, toX, -1); // rim lips, facing in
    addCylinder(*m, rimInner, -hw, -hw * 0.7f, segments, false, toX, -1);
    addCylinder(*m, hubR, -hubOut, hubOut, segments, true, toX); // hub through the middle
    return finish(m);
}

MeshPtr Mesh::trackPiece(float width, float length, float thickness, float grouserHeight) {
    auto m = std::make_shared<Mesh>("TrackPiece");
    addBox(*m, Vec3::zero(), {width, thickness, length});
    // The grouser bar sits on the ground side (-y), across the link.
    addBox(*m, {0, -(thickness + grouserHeight) * 0.5f, 0}, {width * 0.94f, grouserHeight, length * 0.3f});
    // Guide horn in the middle on the wheel side.
    addBox(*m, {0, thickness * 0.5f + grouserHeight * 0.6f, 0},
           {width * 0.12f, grouserHeight * 1.2f, length * 0.45f});
    return finish(m);
}

// Has a single upward face, so it shows nothing from below when back faces are culled.
MeshPtr Mesh::plane(float width, float depth, float uvTiling) {
    auto m = std::make_shared<Mesh>("Plane");
    const float hx = width * 0.5f, hz = depth * 0.5f;
    const Vec3 n = Vec3::up();
    Vertex a{{-hx, 0, -hz}, n, {0, 0}}, b{{hx, 0, -hz}, n, {uvTiling, 0}},
        c{{hx, 0, hz}, n, {uvTiling, uvTiling}}, d{{-hx, 0, hz}, n, {0, uvTiling}};
    m->addTriangle(a, b, c, n);
    m->addTriangle(a, c, d, n);
    return finish(m);
}

} // namespace eng
