#include "content/city.hpp"
#include "content/city_layout.hpp"
#include "content/city_props.hpp"
#include "content/palette_mesh.hpp"
#include "content/proving_ground.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace eng;

namespace content {

namespace {

using city::Area;
using city::Block;
using city::BlockKind;
using city::Building;
using city::Layout;
using city::Street;

constexpr float kChunk = 80;     // ground chunk side for the batched scenery
constexpr float kMark = 0.015f;  // road markings lie this far above the asphalt
constexpr float kInlay = 0.012f; // plaza tiles, paths and lawns above the sidewalk slab
constexpr float kWallHeight = 4.5f;
constexpr float kWallThickness = 1.2f;
constexpr float kFarGround = 700;   // the land beyond the walls reaches this far
constexpr float kWindowOut = 0.07f; // glass stands proud of the wall by this much (no depth fighting)

// A small stable hash of a position, for variety that does not depend on build order.
uint32_t hashOf(float x, float z) {
    // Unsigned arithmetic: it wraps by definition.
    uint32_t h = static_cast<uint32_t>(std::lround(x * 10)) * 73856093u ^
                 static_cast<uint32_t>(std::lround(z * 10)) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

Paint facadePaint(int i) {
    return static_cast<Paint>(static_cast<int>(Paint::Facade0) + i % 9);
}
Paint trimPaint(int i) {
    return static_cast<Paint>(static_cast<int>(Paint::Trim0) + i % 4);
}
Paint awningPaint(int i) {
    return static_cast<Paint>(static_cast<int>(Paint::Awning0) + i % 4);
}

Node* staticBox(Node& parent, const std::string& name, const Vec3& centre, const Vec3& size, float yaw = 0) {
    Node* n = parent.createChild(name);
    n->setLayer(kCityLayer);
    n->setLocalPosition(centre);
    if (yaw != 0) n->setLocalEulerAngles({0, yaw, 0});
    n->addComponent<BoxCollider>()->setSize(size);
    return n;
}

// The solid boxes of the city that stand on the ground (buildings, lamp posts, tree trunks, fountains), as
// one static triangle mesh per ground chunk: a few dozen colliders for the physics to keep track of instead
// of hundreds, with the same shapes for shells, tanks and the navigation bake.
class SolidBatch {
public:
    void box(const std::string& what, const Vec3& centre, const Vec3& size) {
        (void)what; // named at the call for the reader; the mesh does not keep names
        const int i = static_cast<int>(std::floor(centre.x / kChunk)),
                  j = static_cast<int>(std::floor(centre.z / kChunk));
        Part& part = parts_[{i, j}];
        const auto base = static_cast<int>(part.vertices.size());
        const Vec3 h = size * 0.5f;
        for (int k = 0; k < 8; ++k)
            part.vertices.push_back(centre +
                                    Vec3{k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z});
        // Two triangles on each face (-x, +x, -y, +y, -z, +z), wound so that (b - a) x (c - a) points out:
        // the ray queries skip faces seen from behind.
        static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                             {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
        for (const auto& f : kFaces)
            part.triangles.insert(part.triangles.end(), {base + f[0], base + f[1], base + f[2], base + f[0],
                                                         base + f[2], base + f[3]});
    }
    void build(Node& parent) {
        for (auto& [key, part] : parts_) {
            Node* n =
                parent.createChild("Solids_" + std::to_string(key.first) + "_" + std::to_string(key.second));
            n->setLayer(kCityLayer);
            n->addComponent<MeshCollider>()->setMesh(std::move(part.vertices), std::move(part.triangles));
        }
        parts_.clear();
    }

private:
    struct Part {
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
    };
    std::map<std::pair<int, int>, Part> parts_;
};

// A sidewalk slab's collision: its top edges bevelled down to the road, so tracks and wheels roll up the
// kerb instead of butting against a sheer step (a bevel this narrow does not show under the kerb stones).
Node* slabCollider(Node& parent, const std::string& name, const Area& a, float kerb) {
    constexpr float kBevel = 0.45f;
    Node* n = parent.createChild(name);
    n->setLayer(kCityLayer);
    const Area t = a.grown(-kBevel);
    std::vector<Vec3> v = {{a.minX, 0, a.minZ},    {a.maxX, 0, a.minZ},    {a.maxX, 0, a.maxZ},
                           {a.minX, 0, a.maxZ},    {t.minX, kerb, t.minZ}, {t.maxX, kerb, t.minZ},
                           {t.maxX, kerb, t.maxZ}, {t.minX, kerb, t.maxZ}};
    std::vector<int> tris = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                             1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    auto* c = n->addComponent<MeshCollider>();
    c->setConvex(true);
    c->setMesh(std::move(v), std::move(tris));
    return n;
}

// ---------------- streets ----------------

// Dashes along a line from a to b (ground points), `width` across, lying on the road.
void dashes(PaletteMeshBuilder& b, Vec2 a, Vec2 c, float width, float dash, float gap, Paint p) {
    const float length = Vec2::distance(a, c);
    const Vec2 d = (c - a) * (1 / length);
    const Vec2 side{d.y * width * 0.5f, -d.x * width * 0.5f};
    const float step = dash + gap;
    const int count = std::max(1, static_cast<int>((length + gap) / step));
    const float lead = (length - (static_cast<float>(count) * step - gap)) * 0.5f;
    for (int i = 0; i < count; ++i) {
        const Vec2 s = a + d * (lead + static_cast<float>(i) * step), e = s + d * dash;
        b.quad({s.x - side.x, kMark, s.y - side.y}, {s.x + side.x, kMark, s.y + side.y},
               {e.x + side.x, kMark, e.y + side.y}, {e.x - side.x, kMark, e.y - side.y}, Vec3::up(), p);
    }
}

// A zebra crossing across a street of `width`, in the band `from`..`to` along it.
void zebra(PaletteMeshBuilder& b, const Street& s, float from, float to) {
    const float h = s.width * 0.5f - 0.8f;
    for (float t = -h; t + 0.55f <= h + 0.01f; t += 1.1f) {
        if (s.alongZ)
            b.flat(s.centre + t, std::min(from, to), s.centre + t + 0.55f, std::max(from, to), kMark,
                   Paint::LaneWhite);
        else
            b.flat(std::min(from, to), s.centre + t, std::max(from, to), s.centre + t + 0.55f, kMark,
                   Paint::LaneWhite);
    }
}

// One street between two junctions: asphalt, lane markings, crossings at both ends.
void streetSegment(StaticBatch& batch, const Street& s, float from, float to) {
    const float mid = (from + to) * 0.5f;
    PaletteMeshBuilder& b = s.alongZ ? batch.at(s.centre, mid) : batch.at(mid, s.centre);
    const float h = s.width * 0.5f;
    if (s.alongZ)
        b.flat(s.centre - h, from, s.centre + h, to, 0, Paint::Asphalt);
    else
        b.flat(from, s.centre - h, to, s.centre + h, 0, Paint::Asphalt);
    auto at = [&](float across, float along) {
        return s.alongZ ? Vec2{s.centre + across, along} : Vec2{along, s.centre + across};
    };
    const float a = from + 5, c = to - 5; // markings stop short of the crossings
    if (s.width > 16) {
        // Boulevard: a double yellow centre line, dashed white lane lines.
        for (float off : {-0.22f, 0.22f})
            dashes(b, at(off, a), at(off, c), 0.16f, c - a, 0, Paint::LaneYellow);
        for (float off : {-h * 0.5f, h * 0.5f})
            dashes(b, at(off, a), at(off, c), 0.15f, 3, 4, Paint::LaneWhite);
    } else {
        dashes(b, at(0, a), at(0, c), 0.15f, 3, 3.5f, Paint::LaneWhite);
    }
    zebra(b, s, from + 0.8f, from + 3.8f);
    zebra(b, s, to - 0.8f, to - 3.8f);
}

void addStreets(StaticBatch& batch, const Layout& m) {
    for (const Street& s : m.streets) {
        // The crossings along this street, in order: the other direction's junction bands.
        std::vector<std::pair<float, float>> cuts;
        for (const Street& o : m.streets)
            if (o.alongZ != s.alongZ) cuts.push_back({o.centre - o.width * 0.5f, o.centre + o.width * 0.5f});
        std::sort(cuts.begin(), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            streetSegment(batch, s, cuts[i].second, cuts[i + 1].first);
    }
    for (const Area& j : m.junctions) {
        const Vec2 c = j.center();
        batch.at(c.x, c.y).flat(j.minX, j.minZ, j.maxX, j.maxZ, 0, Paint::Asphalt);
    }
}

// ---------------- blocks ----------------

// A sidewalk slab with kerb stones round its edge; `top` paints the rest of its surface.
void slab(PaletteMeshBuilder& b, const Area& a, float kerb, Paint top) {
    const Vec2 c = a.center();
    b.box({c.x, kerb * 0.5f, c.y}, {a.width(), kerb, a.depth()}, Paint::KerbStone, 0,
          PaletteMeshBuilder::kNoBottom & ~unsigned(PaletteMeshBuilder::kTop));
    b.flat(a.minX, a.minZ, a.maxX, a.maxZ, kerb, top);
    const float k = 0.35f, y = kerb + 0.004f;
    b.flat(a.minX, a.minZ, a.maxX, a.minZ + k, y, Paint::KerbStone);
    b.flat(a.minX, a.maxZ - k, a.maxX, a.maxZ, y, Paint::KerbStone);
    b.flat(a.minX, a.minZ + k, a.minX + k, a.maxZ - k, y, Paint::KerbStone);
    b.flat(a.maxX - k, a.minZ + k, a.maxX, a.maxZ - k, y, Paint::KerbStone);
}

void squareInlay(PaletteMeshBuilder& b, const Area& lot, float kerb) {
    const float y = kerb + kInlay, tile = 3;
    b.flat(lot.minX, lot.minZ, lot.maxX, lot.maxZ, y - 0.004f, Paint::PlazaDark); // the border
    const Area in = lot.grown(-1.2f);
    const int nx = std::max(1, static_cast<int>(std::round(in.width() / tile)));
    const int nz = std::max(1, static_cast<int>(std::round(in.depth() / tile)));
    const float tx = in.width() / static_cast<float>(nx), tz = in.depth() / static_cast<float>(nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j)
            b.flat(in.minX + tx * static_cast<float>(i), in.minZ + tz * static_cast<float>(j),
                   in.minX + tx * static_cast<float>(i + 1), in.minZ + tz * static_cast<float>(j + 1), y,
                   (i + j) % 2 ? Paint::PlazaDark : Paint::PlazaLight);
}

void parkInlay(PaletteMeshBuilder& b, const Area& lot, float kerb) {
    const float y = kerb + kInlay;
    b.flat(lot.minX, lot.minZ, lot.maxX, lot.maxZ, y, Paint::Grass);
    const Vec2 c = lot.center();
    // Darker lawns in the four quarters, sand paths crossing in the middle.
    const float p = 2;
    b.flat(lot.minX + 2, lot.minZ + 2, c.x - p - 2, c.y - p - 2, y + 0.003f, Paint::GrassDark);
    b.flat(c.x + p + 2, c.y + p + 2, lot.maxX - 2, lot.maxZ - 2, y + 0.003f, Paint::GrassDark);
    b.flat(c.x - p, lot.minZ, c.x + p, lot.maxZ, y + 0.006f, Paint::Sand);
    b.flat(lot.minX, c.y - p, lot.maxX, c.y + p, y + 0.007f, Paint::Sand);
    // The pond: a stone rim round the water.
    b.cylinder({c.x, y, c.y}, 9.6f, 0.35f, 28, Paint::Stone);
    b.disc({c.x, y + 0.38f, c.y}, 9.0f, 28, Paint::Water);
}

// ---------------- buildings ----------------

// Windows, and on the ground floor a shop front or a door, on one outside wall. `o` is the wall's outward
// normal (a unit x or z), `a`..`c` its bottom edge.
void facadeDetails(PaletteMeshBuilder& solid, PaletteMeshBuilder& b, const Building& k, Vec3 a, Vec3 c,
                   Vec3 o, float y0, const Layout& m) {
    const Vec3 along = c - a;
    const float length = along.magnitude();
    const Vec3 d = along * (1 / length);
    const int bays = std::max(1, static_cast<int>(std::floor((length - 1.2f) / 3.2f)));
    const float bay = length / static_cast<float>(bays);
    const float ww = std::min(1.6f, bay * 0.55f);
    const Paint glass = (k.facade + k.trim) % 3 == 0 ? Paint::GlassLight : Paint::GlassDark;
    auto pane = [&](float u, float lo, float hi, float halfWidth, float out, Paint p) {
        const Vec3 s = a + d * (u - halfWidth) + o * out, e = a + d * (u + halfWidth) + o * out;
        b.quad(s + Vec3{0, lo, 0}, e + Vec3{0, lo, 0}, e + Vec3{0, hi, 0}, s + Vec3{0, hi, 0}, o, p);
    };
    // Upper floors.
    for (int f = 0; f < k.floors; ++f) {
        const float base = y0 + m.groundFloorHeight + m.floorHeight * static_cast<float>(f);
        for (int i = 0; i < bays; ++i) {
            const float u = bay * (static_cast<float>(i) + 0.5f);
            pane(u, base + 0.75f, base + 2.55f, ww * 0.5f + 0.12f, kWindowOut * 0.5f, Paint::WindowFrame);
            pane(u, base + 0.87f, base + 2.43f, ww * 0.5f, kWindowOut, glass);
        }
    }
    // A band over the ground floor.
    const Vec3 mid = (a + c) * 0.5f;
    const float bandY = y0 + m.groundFloorHeight - 0.15f;
    const bool alongX = std::fabs(d.x) > 0.5f;
    solid.box(mid + o * 0.1f + Vec3{0, bandY, 0},
              alongX ? Vec3{length, 0.3f, 0.2f} : Vec3{0.2f, 0.3f, length}, trimPaint(k.trim));
    // Ground floor.
    if (k.shopFront) {
        for (int i = 0; i < bays; ++i) {
            const float u = bay * (static_cast<float>(i) + 0.5f);
            pane(u, y0 + 0.45f, y0 + 3.1f, bay * 0.5f - 0.45f, kWindowOut, glass);
        }
        const float depth = 1.3f;
        solid.box(mid + o * (depth * 0.5f) + Vec3{0, y0 + 3.35f, 0},
                  alongX ? Vec3{length - 1.0f, 0.18f, depth} : Vec3{depth, 0.18f, length - 1.0f},
                  awningPaint(k.facade + k.floors));
    } else {
        for (int i = 0; i < bays; ++i) {
            const float u = bay * (static_cast<float>(i) + 0.5f);
            if (i == bays / 2)
                pane(u, y0, y0 + 2.5f, 0.8f, kWindowOut, Paint::Door);
            else
                pane(u, y0 + 1.0f, y0 + 2.7f, ww * 0.5f, kWindowOut, glass);
        }
    }
}

void building(PaletteMeshBuilder& b, PaletteMeshBuilder& surface, const Building& k, const Area& lot,
              const Layout& m) {
    const Area& f = k.footprint;
    const float y0 = m.kerbHeight, top = y0 + k.height;
    const Vec2 c = f.center();
    const Paint wall = facadePaint(k.facade), trim = trimPaint(k.trim);
    // Walls and roof.
    b.box({c.x, (y0 + top) * 0.5f, c.y}, {f.width(), k.height, f.depth()}, wall, 0,
          PaletteMeshBuilder::kNoBottom & ~unsigned(PaletteMeshBuilder::kTop));
    b.flat(f.minX, f.minZ, f.maxX, f.maxZ, top, Paint::Roof);
    // A parapet whose outer lip makes the cornice.
    const float t = 0.45f, lip = 0.18f, ph = 1.3f, py = top - 0.5f + ph * 0.5f;
    b.box({c.x, py, f.minZ + t * 0.5f - lip}, {f.width() + 2 * lip, ph, t}, trim);
    b.box({c.x, py, f.maxZ - t * 0.5f + lip}, {f.width() + 2 * lip, ph, t}, trim);
    b.box({f.minX + t * 0.5f - lip, py, c.y}, {t, ph, f.depth() - 2 * t + 2 * lip}, trim);
    b.box({f.maxX - t * 0.5f + lip, py, c.y}, {t, ph, f.depth() - 2 * t + 2 * lip}, trim);
    // Details on the walls that face the street (those on the lot's edge).
    constexpr float kOnEdge = 0.05f;
    if (std::fabs(f.minZ - lot.minZ) < kOnEdge)
        facadeDetails(b, surface, k, {f.minX, 0, f.minZ}, {f.maxX, 0, f.minZ}, {0, 0, -1}, y0, m);
    if (std::fabs(f.maxZ - lot.maxZ) < kOnEdge)
        facadeDetails(b, surface, k, {f.maxX, 0, f.maxZ}, {f.minX, 0, f.maxZ}, {0, 0, 1}, y0, m);
    if (std::fabs(f.minX - lot.minX) < kOnEdge)
        facadeDetails(b, surface, k, {f.minX, 0, f.maxZ}, {f.minX, 0, f.minZ}, {-1, 0, 0}, y0, m);
    if (std::fabs(f.maxX - lot.maxX) < kOnEdge)
        facadeDetails(b, surface, k, {f.maxX, 0, f.minZ}, {f.maxX, 0, f.maxZ}, {1, 0, 0}, y0, m);
    // Plant on the roof.
    if (k.flatRoofUnits && f.width() > 9 && f.depth() > 9) {
        const uint32_t h = hashOf(c.x, c.y);
        const float ox = static_cast<float>(h % 7) - 3, oz = static_cast<float>((h >> 3) % 7) - 3;
        b.box({c.x + ox, top + 1.2f, c.y + oz}, {3.2f, 2.4f, 3.0f}, Paint::RoofUnit, 0,
              PaletteMeshBuilder::kNoBottom);
        b.box({c.x - ox * 0.5f - 2, top + 0.6f, c.y - oz * 0.5f + 2}, {2.2f, 1.2f, 1.6f}, Paint::RoofUnit, 0,
              PaletteMeshBuilder::kNoBottom);
        if (h % 3 == 0) {
            const Vec3 base{c.x - ox - 1, top, c.y - oz + 1};
            b.cylinder(base, 1.3f, 0.9f, 10, Paint::StoneDark);
            b.cylinder(base + Vec3{0, 0.9f, 0}, 1.5f, 2.0f, 12, Paint::Trunk);
        }
    }
}

// ---------------- furniture and nature ----------------

void lamp(PaletteMeshBuilder& b, const Vec3& foot, float heading) {
    const float a = heading * 0.017453293f;
    const Vec3 out{std::sin(a), 0, std::cos(a)};
    const float height = 6.2f, reach = 1.8f;
    b.box(foot + Vec3{0, 0.3f, 0}, {0.34f, 0.6f, 0.34f}, Paint::LampPole, heading,
          PaletteMeshBuilder::kNoBottom);
    b.box(foot + Vec3{0, height * 0.5f, 0}, {0.16f, height, 0.16f}, Paint::LampPole, heading,
          PaletteMeshBuilder::kNoBottom);
    b.box(foot + out * (reach * 0.5f) + Vec3{0, height - 0.1f, 0}, {0.1f, 0.1f, reach}, Paint::LampPole,
          heading);
    const Vec3 head = foot + out * reach + Vec3{0, height - 0.2f, 0};
    b.box(head, {0.42f, 0.16f, 0.7f}, Paint::LampPole, heading);
    b.box(head + Vec3{0, -0.11f, 0}, {0.32f, 0.06f, 0.56f}, Paint::LampGlow, heading);
}

void tree(PaletteMeshBuilder& b, const Vec3& foot) {
    static const MeshPtr crown = Mesh::sphere(1, 9, 6);
    const uint32_t h = hashOf(foot.x, foot.z);
    const float s = 0.85f + static_cast<float>(h % 100) / 250.0f;
    const Paint leaf = static_cast<Paint>(static_cast<int>(Paint::Leaf0) + static_cast<int>((h >> 8) % 3));
    b.cylinder(foot, 0.22f * s, 2.6f * s, 7, Paint::Trunk, false);
    b.mesh(*crown,
           Mat4::trs(foot + Vec3{0, 3.6f * s, 0}, Quat::euler(0, static_cast<float>(h % 360), 0),
                     Vec3{2.1f, 1.8f, 2.1f} * s),
           leaf);
    const float ox = (static_cast<float>((h >> 4) % 10) - 5) * 0.08f;
    b.mesh(*crown, Mat4::trs(foot + Vec3{ox, 5.0f * s, -ox}, Quat::identity(), Vec3{1.4f, 1.3f, 1.4f} * s),
           leaf);
}

void fountain(PaletteMeshBuilder& b, const Vec3& c) {
    b.cylinder(c, 5.2f, 0.7f, 24, Paint::Stone);
    b.disc(c + Vec3{0, 0.6f, 0}, 4.7f, 24, Paint::Water);
    b.cylinder(c + Vec3{0, 0.6f, 0}, 0.55f, 2.0f, 10, Paint::StoneDark);
    b.cylinder(c + Vec3{0, 2.5f, 0}, 1.7f, 0.35f, 16, Paint::Stone);
    b.disc(c + Vec3{0, 2.86f, 0}, 1.45f, 16, Paint::Water);
    b.cylinder(c + Vec3{0, 2.85f, 0}, 0.3f, 1.1f, 8, Paint::Bronze);
}

// ---------------- edge ----------------

void edge(StaticBatch& batch, StaticBatch& surface, Node& colliders, const Layout& m) {
    const float w = m.wallInner, t = kWallThickness, hgt = kWallHeight, k = m.kerbHeight;
    const float ringIn = 187; // the outer streets' far kerbs
    for (int side = 0; side < 4; ++side) {
        // 0 south, 1 north, 2 west, 3 east.
        const bool alongX = side < 2;
        const float s = side % 2 ? 1.0f : -1.0f;
        const float len = 2 * (w + t);
        const Vec3 centre =
            alongX ? Vec3{0, hgt * 0.5f, s * (w + t * 0.5f)} : Vec3{s * (w + t * 0.5f), hgt * 0.5f, 0};
        const Vec3 size = alongX ? Vec3{len, hgt, t} : Vec3{t, hgt, len};
        staticBox(colliders, "Edge_Wall", centre, size);
        // The wall, in pieces so each chunk gets its own part.
        for (float u = -w - t; u < w + t - 1; u += kChunk * 0.5f) {
            const float e = std::min(u + kChunk * 0.5f, w + t), mid = (u + e) * 0.5f, l = e - u;
            PaletteMeshBuilder& b = alongX ? batch.at(mid, centre.z) : batch.at(centre.x, mid);
            const Vec3 c = alongX ? Vec3{mid, hgt * 0.5f, centre.z} : Vec3{centre.x, hgt * 0.5f, mid};
            b.box(c, alongX ? Vec3{l, hgt, t} : Vec3{t, hgt, l}, Paint::WallBrick, 0,
                  PaletteMeshBuilder::kNoBottom);
            b.box(c + Vec3{0, hgt * 0.5f + 0.12f, 0},
                  alongX ? Vec3{l, 0.24f, t + 0.3f} : Vec3{t + 0.3f, 0.24f, l}, Paint::WallCoping);
            for (float p = u + 6; p < e - 1; p += 12) {
                const Vec3 pc = alongX ? Vec3{p, hgt * 0.5f, centre.z - s * (t * 0.5f + 0.15f)}
                                       : Vec3{centre.x - s * (t * 0.5f + 0.15f), hgt * 0.5f, p};
                b.box(pc, {0.8f, hgt, 0.8f}, Paint::WallCoping, 0, PaletteMeshBuilder::kNoBottom);
            }
        }
        // The sidewalk ring between the outer street and the wall.
        const Area ring =
            alongX ? (s < 0 ? Area{-w, -w, w, -ringIn} : Area{-w, ringIn, w, w})
                   : (s < 0 ? Area{-w, -ringIn, -ringIn, ringIn} : Area{ringIn, -ringIn, w, ringIn});
        for (float u = alongX ? ring.minX : ring.minZ; u < (alongX ? ring.maxX : ring.maxZ) - 0.5f;
             u += kChunk) {
            const float e = std::min(u + kChunk, alongX ? ring.maxX : ring.maxZ);
            const Area part = alongX ? Area{u, ring.minZ, e, ring.maxZ} : Area{ring.minX, u, ring.maxX, e};
            const Vec2 pc = part.center();
            slab(surface.at(pc.x, pc.y), part, k, Paint::Sidewalk);
        }
        slabCollider(colliders, "Outer_Sidewalk", ring, k);
    }
}

// Land beyond the walls and a hazy skyline of further blocks, no shadows, no collision.
void beyond(StaticBatch& batch, const Layout& m) {
    const float w = m.wallInner + kWallThickness, f = kFarGround;
    const Area parts[4] = {{-f, -f, f, -w}, {-f, w, f, f}, {-f, -w, -w, w}, {w, -w, f, w}};
    for (const Area& a : parts) {
        const Vec2 c = a.center();
        batch.at(c.x, c.y).flat(a.minX, a.minZ, a.maxX, a.maxZ, -0.01f, Paint::FarGrass);
    }
    uint32_t h = 0x5EED;
    for (int i = 0; i < 70; ++i) {
        h = h * 1664525u + 1013904223u;
        const float angle =
            static_cast<float>(i) / 70.0f * 6.2831853f + static_cast<float>(h % 100) * 0.0008f;
        const float r = 250 + static_cast<float>((h >> 8) % 90);
        const Vec3 c{std::sin(angle) * r, 0, std::cos(angle) * r};
        // Keep them square to the map, inside the far land.
        const float size = 16 + static_cast<float>((h >> 4) % 14);
        const float height = 18 + static_cast<float>((h >> 12) % 56);
        batch.at(c.x, c.z).box(c + Vec3{0, height * 0.5f, 0}, {size, height, size}, Paint::Skyline, 0,
                               PaletteMeshBuilder::kNoBottom);
    }
}

} // namespace

CityNodes buildCity(Engine& engine) {
    const Layout& m = city::layout();
    CityNodes out;
    out.root = engine.createNode("City");
    out.scenery = out.root->createChild("Scenery");
    out.colliders = out.root->createChild("Colliders");
    out.props = out.root->createChild("Props");
    Node& col = *out.colliders;

    // The ground under everything: roads lie on its top face.
    staticBox(col, "Ground", {0, -0.5f, 0}, {2 * m.halfSize, 1, 2 * m.halfSize});

    // What stands up casts shadows; what lies flat on the ground or on a wall only receives them.
    StaticBatch batch(kChunk), surface(kChunk);
    SolidBatch solids;
    addStreets(surface, m);
    for (const Block& k : m.blocks) {
        const Vec2 c = k.area.center();
        PaletteMeshBuilder& b = surface.at(c.x, c.y);
        slab(b, k.area, m.kerbHeight, Paint::Sidewalk);
        slabCollider(col, "Sidewalk", k.area, m.kerbHeight);
        if (k.kind == BlockKind::Square) squareInlay(b, k.lot, m.kerbHeight);
        if (k.kind == BlockKind::Park) parkInlay(b, k.lot, m.kerbHeight);
    }
    for (const Building& k : m.buildings) {
        const Vec2 c = k.footprint.center();
        const Block* owner = nullptr;
        for (const Block& bl : m.blocks)
            if (bl.lot.contains(c)) owner = &bl;
        building(batch.at(c.x, c.y), surface.at(c.x, c.y), k, owner ? owner->lot : k.footprint, m);
        solids.box("Building", {c.x, m.kerbHeight + (k.height + 0.8f) * 0.5f, c.y},
                   {k.footprint.width(), k.height + 0.8f, k.footprint.depth()});
    }
    for (size_t i = 0; i < m.lamps.size(); ++i) {
        const Vec3& p = m.lamps[i];
        lamp(batch.at(p.x, p.z), p, m.lampHeadings[i]);
        solids.box("Lamp_Post", p + Vec3{0, 3.1f, 0}, {0.3f, 6.2f, 0.3f});
    }
    for (const Vec3& p : m.trees) {
        tree(batch.at(p.x, p.z), p);
        solids.box("Tree_Trunk", p + Vec3{0, 1.4f, 0}, {0.5f, 2.8f, 0.5f});
    }
    for (const Vec3& p : m.monuments) {
        fountain(batch.at(p.x, p.z), p);
        solids.box("Fountain", p + Vec3{0, 0.35f, 0}, {7.4f, 0.7f, 7.4f});
        solids.box("Fountain_Column", p + Vec3{0, 1.9f, 0}, {1.1f, 3.8f, 1.1f});
    }
    solids.build(col);
    edge(batch, surface, col, m);
    out.triangles = batch.build(*out.scenery, "Solid", true);
    out.triangles += surface.build(*out.scenery, "Surface", false);
    StaticBatch far(kChunk * 3);
    beyond(far, m);
    out.triangles += far.build(*out.scenery, "Far", false);

    for (const city::PropSpot& p : m.props)
        spawnProp(engine, p, out.props);
    addSunlight(engine);
    return out;
}

} // namespace content
