/*
 * Creates the shared palette texture and material on first use and appends painted geometry to
 * indexed meshes. The shape methods end in quad or triangle, which pick the winding from the
 * normal; mesh instead copies vertices and indices from an existing mesh. Colour reaches a vertex
 * only as a uv into the palette. The builder's transform is applied while a piece is added, so it
 * has to be set beforehand. StaticBatch hands out one builder per ground chunk through at, then
 * build turns the filled ones into nodes and discards them all.
 */
#include "content/palette_mesh.hpp"
#include "platform/core/node.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <array>
#include <cmath>

using namespace eng;

namespace content {

namespace {

constexpr int kCells = 16;   // cells per row of the palette texture
constexpr int kCellSize = 4; // pixels per cell side
// A paint with index 256 would land in row 16, past the last row; uvOf and the pixel loop both
// rely on this limit.
static_assert(static_cast<int>(Paint::Count) <= kCells * kCells);

constexpr Color rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            1};
}

// Bright, clean colours that read from far away; shade comes from the lighting.
constexpr std::array<Color, static_cast<size_t>(Paint::Count)> kColours = {
    rgb(78, 82, 92),    // Asphalt
    rgb(66, 70, 80),    // AsphaltPatch
    rgb(238, 238, 232), // LaneWhite
    rgb(246, 196, 48),  // LaneYellow
    rgb(196, 190, 180), // Sidewalk
    rgb(226, 222, 212), // KerbStone
    rgb(216, 202, 180), // PlazaLight
    rgb(184, 162, 138), // PlazaDark
    rgb(112, 178, 74),  // Grass
    rgb(92, 156, 62),   // GrassDark
    rgb(128, 170, 96),  // FarGrass
    rgb(64, 156, 210),  // Water
    rgb(226, 206, 160), // Sand
    rgb(204, 200, 192), // Stone
    rgb(150, 146, 140), // StoneDark
    rgb(240, 226, 196), // Facade0 cream
    rgb(222, 128, 96),  // Facade1 terracotta
    rgb(240, 176, 150), // Facade2 salmon
    rgb(150, 206, 184), // Facade3 mint
    rgb(140, 184, 226), // Facade4 sky
    rgb(246, 214, 120), // Facade5 butter
    rgb(206, 208, 212), // Facade6 concrete
    rgb(178, 92, 76),   // Facade7 brick
    rgb(188, 168, 214), // Facade8 lavender
    rgb(250, 248, 240), // Trim0 white
    rgb(120, 110, 100), // Trim1 umber
    rgb(88, 98, 116),   // Trim2 slate
    rgb(214, 196, 160), // Trim3 sandstone
    rgb(206, 60, 56),   // Awning0 red
    rgb(46, 128, 96),   // Awning1 green
    rgb(44, 96, 170),   // Awning2 blue
    rgb(236, 150, 40),  // Awning3 orange
    rgb(40, 70, 100),   // GlassDark
    rgb(96, 150, 190),  // GlassLight
    rgb(236, 236, 230), // WindowFrame
    rgb(120, 118, 116), // Roof
    rgb(168, 170, 172), // RoofUnit
    rgb(96, 62, 44),    // Door
    rgb(170, 86, 66),   // WallBrick
    rgb(214, 206, 192), // WallCoping
    rgb(150, 168, 190), // Skyline
    rgb(110, 78, 52),   // Trunk
    rgb(70, 150, 58),   // Leaf0
    rgb(96, 172, 60),   // Leaf1
    rgb(52, 124, 64),   // Leaf2
    rgb(58, 66, 72),    // LampPole
    rgb(255, 246, 200), // LampGlow
    rgb(150, 110, 60),  // Bronze
    rgb(196, 58, 46),   // ContainerRed
    rgb(40, 100, 170),  // ContainerBlue
    rgb(56, 140, 86),   // ContainerGreen
    rgb(234, 134, 36),  // ContainerOrange
    rgb(60, 60, 64),    // ContainerRib
    rgb(206, 202, 194), // BarrierConcrete
    rgb(226, 46, 40),   // BarrierStripe
    rgb(188, 140, 84),  // CrateWood
    rgb(140, 98, 56),   // CrateDark
    rgb(200, 48, 40),   // BarrelRed
    rgb(60, 60, 60),    // BarrelBand
    rgb(246, 246, 244), // PoliceWhite
    rgb(28, 64, 150),   // PoliceBlue
    rgb(28, 30, 34),    // PoliceBlack
    rgb(70, 110, 140),  // CarGlass
    rgb(32, 32, 34),    // Tyre
    rgb(180, 184, 190), // Rim
    rgb(210, 214, 220), // Chrome
    rgb(255, 250, 220), // HeadLamp
    rgb(220, 30, 30),   // TailLamp
    rgb(255, 40, 40),   // LensRed
    rgb(40, 90, 255),   // LensBlue
    rgb(44, 40, 38),    // Burnt
    rgb(22, 20, 20),    // BurntDark
    rgb(120, 62, 38),   // Rust
};

// Index 17 falls in column 1, row 1, giving 1.5 / 16 = 0.09375 on both axes. The added half aims
// at the middle of the cell, away from neighbouring colours.
Vec2 uvOf(Paint p) {
    const int i = static_cast<int>(p);
    const float cell = 1.0f / kCells;
    return {(static_cast<float>(i % kCells) + 0.5f) * cell, (static_cast<float>(i / kCells) + 0.5f) * cell};
}

} // namespace

// The enum value is the table index, so kColours must follow the order of Paint. An entry left out
// would still compile and shift the colours after it. The lookup is unchecked: p must be below
// Paint::Count.
Color paintColor(Paint p) {
    return kColours[static_cast<size_t>(p)];
}

const TexturePtr& paletteTexture() {
    static const TexturePtr t = [] {
        const int side = kCells * kCellSize;
        // Four bytes per pixel at 64 by 64 pixels make 16384 bytes. Filling with 255 leaves spare
        // cells white and sets the alpha byte, which the loop never writes.
        std::vector<uint8_t> px(static_cast<size_t>(side * side * 4), 255);
        for (int i = 0; i < static_cast<int>(Paint::Count); ++i) {
            const Color c = kColours[static_cast<size_t>(i)];
            const int cx = (i % kCells) * kCellSize, cy = (i / kCells) * kCellSize;
            for (int y = cy; y < cy + kCellSize; ++y)
                for (int x = cx; x < cx + kCellSize; ++x) {
                    // Index 17 starts at pixel (4, 4), so its first byte is (4 * 64 + 4) * 4 =
                    // 1040.
                    uint8_t* q = &px[static_cast<size_t>((y * side + x) * 4)];
                    // In float, n / 255 * 255 can come out just under n, and a plain cast would
                    // then lose a whole step.
                    q[0] = static_cast<uint8_t>(std::lround(c.r * 255));
                    q[1] = static_cast<uint8_t>(std::lround(c.g * 255));
                    q[2] = static_cast<uint8_t>(std::lround(c.b * 255));
                }
        }
        auto tex = std::make_shared<Texture>(side, side, std::move(px), "Palette");
        tex->filter = TextureFilter::Point; // every face reads exactly its cell's colour
        return tex;
    }();
    return t;
}

// Callers share one material, so a change made to it shows on everything built with it.
const MaterialPtr& paletteMaterial() {
    static const MaterialPtr m = [] {
        auto mat = Material::make(Color::white(), paletteTexture());
        mat->name = "Palette";
        return mat;
    }();
    return m;
}

// Normals take the inverse transpose so that they stay perpendicular to their faces under uneven
// scaling. Pieces already added keep their place, and finish does not reset the transform.
void PaletteMeshBuilder::setTransform(const Mat4& m) {
    transform_ = m;
    normalTransform_ = m.inverse().transposed();
    // The comparison is exact: setting the identity clears the flag, and later pieces skip the
    // matrix work.
    moved_ = false;
    for (int i = 0; i < 16; ++i)
        moved_ = moved_ || m.m[i] != Mat4::identity().m[i];
}

// Expects points and normal that are already transformed, unlike quad, which transforms its own.
void PaletteMeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n, Vec2 uv) {
    auto& v = mesh_->vertices;
    auto& idx = mesh_->indices;
    const auto base = static_cast<uint32_t>(v.size());
    v.push_back({a, n, uv});
    // Front faces run counter-clockwise seen from the side the normal points to (left-handed world).
    const bool keep = Vec3::dot(Vec3::cross(b - a, c - a), n) <= 0;
    v.push_back({keep ? b : c, n, uv});
    v.push_back({keep ? c : b, n, uv});
    idx.insert(idx.end(), {base, base + 1, base + 2});
}

void PaletteMeshBuilder::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                              Paint p) {
    const Vec2 uv = uvOf(p);
    Vec3 A = a, B = b, C = c, D = d, n = normal;
    if (moved_) {
        A = transform_.transformPoint(a), B = transform_.transformPoint(b), C = transform_.transformPoint(c),
        D = transform_.transformPoint(d);
        n = normalTransform_.transformDirection(normal).normalized();
    }
    // Four shared corners: two triangles, wound by the normal.
    auto& v = mesh_->vertices;
    auto& idx = mesh_->indices;
    const auto base = static_cast<uint32_t>(v.size());
    for (const Vec3& q : {A, B, C, D})
        v.push_back({q, n, uv});
    // With B - A = (2, 0, 0) and C - A = (2, 0, 2) the cross product is (0, -4, 0); against an up
    // normal that gives -4, so the order is kept. Testing after the transform also corrects the
    // winding under a mirroring matrix. D is not tested, so it must follow C round the edge.
    const bool keep = Vec3::dot(Vec3::cross(B - A, C - A), n) <= 0;
    if (keep)
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void PaletteMeshBuilder::box(const Vec3& c, const Vec3& s, Paint p, float yawDeg, unsigned faces) {
    const Vec3 h = s * 0.5f;
    const float a = yawDeg * mathf::kDeg2Rad, co = std::cos(a), si = std::sin(a);
    // Positive yaw turns +z toward +x.
    auto R = [&](float x, float z) { return Vec3{x * co + z * si, 0, -x * si + z * co}; };
    // Arguments of -1 or 1 pick a corner: with size (2, 4, 6) and no yaw, P(1, -1, -1) is c + (1,
    // -2, -3).
    auto P = [&](float x, float y, float z) {
        const Vec3 r = R(x * h.x, z * h.z);
        return c + Vec3{r.x, y * h.y, r.z};
    };
    // The side normals turn through the same R as the corners, so they stay square to their faces;
    // yaw leaves up and down alone.
    const Vec3 right = R(1, 0), fwd = R(0, 1);
    if (faces & kRight) quad(P(1, -1, -1), P(1, -1, 1), P(1, 1, 1), P(1, 1, -1), right, p);
    if (faces & kLeft) quad(P(-1, -1, 1), P(-1, -1, -1), P(-1, 1, -1), P(-1, 1, 1), right * -1, p);
    if (faces & kTop) quad(P(-1, 1, -1), P(1, 1, -1), P(1, 1, 1), P(-1, 1, 1), Vec3::up(), p);
    if (faces & kBottom) quad(P(-1, -1, 1), P(1, -1, 1), P(1, -1, -1), P(-1, -1, -1), Vec3::down(), p);
    if (faces & kFront) quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), fwd, p);
    if (faces & kBack) quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), fwd * -1, p);
}

// The up normal settles the winding, so swapped minimum and maximum values still give a face seen
// from above.
void PaletteMeshBuilder::flat(float minX, float minZ, float maxX, float maxZ, float y, Paint p) {
    quad({minX, y, minZ}, {maxX, y, minZ}, {maxX, y, maxZ}, {minX, y, maxZ}, Vec3::up(), p);
}

// Angles start at +z and run toward +x. Each side has its own corners and a single normal, so it
// is shaded flat. No bottom is added.
void PaletteMeshBuilder::cylinder(const Vec3& base, float r, float height, int seg, Paint p, bool top) {
    // With two sides d0 and d1 would be opposite and sum to about zero, leaving n without a
    // direction.
    seg = std::max(seg, 3);
    for (int i = 0; i < seg; ++i) {
        const float a0 = 2 * mathf::kPi * static_cast<float>(i) / static_cast<float>(seg);
        const float a1 = 2 * mathf::kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
        const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        const Vec3 n = (d0 + d1).normalized();
        const Vec3 up{0, height, 0};
        quad(base + d0 * r, base + d1 * r, base + d1 * r + up, base + d0 * r + up, n, p);
        if (top) {
            const Vec3 t = base + up;
            // triangle does not apply the transform, so the cap is moved here; otherwise it would
            // stay behind while the walls move.
            Vec3 A = t, B = t + d0 * r, C = t + d1 * r, N = Vec3::up();
            if (moved_) {
                A = transform_.transformPoint(A), B = transform_.transformPoint(B),
                C = transform_.transformPoint(C);
                N = normalTransform_.transformDirection(N).normalized();
            }
            triangle(A, B, C, N, uvOf(p));
        }
    }
}

// Zero height collapses the walls to no area, yet they are still appended: 12 segments count as 36
// triangles, 12 of them the disc itself.
void PaletteMeshBuilder::disc(const Vec3& centre, float r, int seg, Paint p) {
    cylinder(centre, r, 0, seg, p, true);
}

void PaletteMeshBuilder::mesh(const Mesh& other, const Mat4& m, Paint p) {
    const Mat4 t = moved_ ? transform_ * m : m;
    const Mat4 nt = t.inverse().transposed();
    const Vec2 uv = uvOf(p);
    auto& v = mesh_->vertices;
    auto& idx = mesh_->indices;
    // Incoming indices count from the other mesh's first vertex, so they are shifted: with 100
    // vertices present, index 3 becomes 103. Their order is copied unchanged.
    const auto base = static_cast<uint32_t>(v.size());
    for (const Vertex& q : other.vertices)
        v.push_back({t.transformPoint(q.position), nt.transformDirection(q.normal).normalized(), uv});
    for (uint32_t i : other.indices)
        idx.push_back(base + i);
}

// Swapping in a new Mesh keeps later pieces out of the one handed back.
MeshPtr PaletteMeshBuilder::finish(const std::string& name) {
    MeshPtr out = mesh_;
    out->setName(name);
    out->markChanged();
    mesh_ = std::make_shared<Mesh>();
    return out;
}

// floor keeps chunks equal across zero: at chunk size 50, x = -10 gives -1, where truncation would
// give 0 and merge both sides. The first request creates the builder. The reference survives
// further calls to at, but not build.
PaletteMeshBuilder& StaticBatch::at(float x, float z) {
    const int i = static_cast<int>(std::floor(x / chunkSize_)),
              j = static_cast<int>(std::floor(z / chunkSize_));
    return chunks_[{i, j}];
}

size_t StaticBatch::build(Node& parent, const std::string& prefix, bool castShadows) {
    size_t triangles = 0;
    for (auto& [key, builder] : chunks_) {
        if (builder.empty()) continue;
        // Must be read before finish, which leaves the builder with an empty mesh.
        triangles += builder.triangleCount();
        const std::string name = prefix + "_" + std::to_string(key.first) + "_" + std::to_string(key.second);
        Node* n = parent.createChild(name);
        auto* r = n->addComponent<MeshRenderer>(builder.finish(name), paletteMaterial());
        r->castShadows = castShadows;
    }
    // A second build therefore adds only pieces placed since this one.
    chunks_.clear();
    return triangles;
}

} // namespace content
