/*
 * Turns loose triangles into a walkable polygon mesh and answers path questions on it, using
 * Recast for the voxels and Detour for searching and for carving boxes at run time. bake() sorts
 * the triangles into grid tiles, rasterises each tile into layers held by a tile cache, and builds
 * the mesh tiles from those layers. Obstacles only queue changes in that cache: the mesh shows
 * them once update() has worked them off, and the raised revision tells callers that older results
 * are stale. Path requests run from nearestPoint() or samplePosition(), which give polygon
 * references, through plan() to corners().
 */
#include "platform/navigation/nav_mesh.hpp"
#include "platform/math/mathf.hpp"
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace eng {

// References pass between the two types unconverted, and bake() splits their 32 bits between tile,
// polygon and salt, so a 64-bit Detour build must not compile here.
static_assert(sizeof(NavPolyRef) == sizeof(dtPolyRef), "Detour polygon references are 32 bits here");

namespace {

constexpr int kLayersPerTile = 4; // storeys a tile may hold (ramps over ground, decks)
// The search's node pool. When it runs out, Detour returns the best path found so far, which
// plan() reports as partial.
constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxPathPolys = 1024;
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxTileCacheUpdates = 256; // rebuild steps per update(): far more than one carve needs

// The tile cache keeps its layers as they are: they are small and live in memory only.
struct PassThroughCompressor final : dtTileCacheCompressor {
    // The copy is exactly as long as its source, so a buffer of this size is enough for
    // compress().
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Every walkable polygon of a rebuilt tile can be walked on; carved ones are not built at all.
struct WalkableFlags final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // The cache's own walkable area id becomes area 0. The flag matters more: the filter
            // set up in bake() includes only polygons that carry kWalkableFlag, so one without it
            // could never be found or crossed.
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
            polyFlags[i] = kWalkableFlag;
        }
    }
};

// Rounds up to a power of two by smearing the highest set bit of v - 1 over the bits below it and
// adding one: 400 gives 399, then 511, then 512. A power of two stays as it is, thanks to the
// decrement. Zero wraps round and comes back as zero.
unsigned int nextPow2(unsigned int v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// The position of the highest set bit, which is the logarithm rounded down: 512 gives 9, and both
// 0 and 1 give 0.
unsigned int ilog2(unsigned int v) {
    unsigned int r = 0;
    while (v >>= 1)
        ++r;
    return r;
}

// Frees a Recast object on every way out of a function, so rasteriseTile() can return early at any
// step. Copying is barred because two owners would free the same pointer twice.
template <class T, void (*Free)(T*)> struct Owned {
    T* p;
    explicit Owned(T* q) : p(q) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

} // namespace

void NavTriangles::add(const Vec3& a, const Vec3& b, const Vec3& c) {
    // Indices count from the vertices already present, so boxes and triangles can be added in any
    // order. Each triangle brings its own three vertices; nothing is shared or merged.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// The face table fixes the order of the corners: bit 0 of a corner's index selects +x, bit 1 +y
// and bit 2 +z. Corner 5, for instance, is at +x, -y, +z. Corners in another order would give
// twisted faces.
void NavTriangles::addBox(const Vec3 (&k)[8]) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), std::begin(k), std::end(k));
    // Each face winds so that (b - a) x (c - a) points out of the box.
    static constexpr int kFaces[6][4] = {
        {0, 2, 3, 1}, // -z
        {4, 5, 7, 6}, // +z
        {0, 4, 6, 2}, // -x
        {1, 3, 7, 5}, // +x
        {0, 1, 5, 4}, // -y
        {2, 6, 7, 3}, // +y
    };
    // Each four-cornered face is split along its first diagonal, so a box adds 8 vertices and 12
    // triangles.
    for (const auto& f : kFaces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
        indices.insert(indices.end(), {base + f[0], base + f[2], base + f[3]});
    }
}

struct NavMesh::Impl {
    NavMeshSettings settings;
    PassThroughCompressor compressor;
    WalkableFlags process;
    dtTileCacheAlloc alloc;
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Starts at 1, so a cache whose stored revision is still 0 does not match a fresh mesh.
    uint64_t revision = 1;
    // True while the tile cache holds queued changes that the mesh does not show yet; update()
    // does nothing without it.
    bool pending = false;
    std::unordered_map<uint32_t, std::vector<dtObstacleRef>> obstacles; // pieces of each carve
    // Ids start at 1 because addBoxObstacle() returns 0 for failure.
    uint32_t nextObstacle = 1;

    ~Impl() {
        // The query points into the mesh, and the cache points at alloc, compressor and process,
        // so all three go here, before the members are destroyed. Detour's free functions accept
        // null, which lets bake() drop a half-built Impl on any error.
        dtFreeNavMeshQuery(query);
        dtFreeTileCache(cache);
        dtFreeNavMesh(mesh);
    }
};

namespace {

// The geometry, and which triangles reach into each tile (with its border).
struct TileBuckets {
    int tilesX = 0, tilesZ = 0;
    std::vector<std::vector<int>> triangles;
};

// Lists for each tile the triangles whose bounding rectangle, widened by the border, touches it; a
// triangle near an edge therefore lands in several lists. With tiles 14.4 wide and a border of
// 1.5, one spanning x 13.5 to 14 from the origin widens to 12 to 15.5 and goes to tiles 0 and 1.
// The lists are stored row by row, at z * tilesX + x, and bake() reads them with the same formula.
TileBuckets bucketTriangles(const NavTriangles& tris, const float* bmin, float tileWorld, float border,
                            int tilesX, int tilesZ) {
    TileBuckets b;
    b.tilesX = tilesX;
    b.tilesZ = tilesZ;
    b.triangles.resize(static_cast<size_t>(tilesX * tilesZ));
    const size_t count = tris.indices.size() / 3;
    for (size_t t = 0; t < count; ++t) {
        const Vec3& a = tris.vertices[static_cast<size_t>(tris.indices[t * 3])];
        const Vec3& c1 = tris.vertices[static_cast<size_t>(tris.indices[t * 3 + 1])];
        const Vec3& c2 = tris.vertices[static_cast<size_t>(tris.indices[t * 3 + 2])];
        const float minX = std::min({a.x, c1.x, c2.x}) - border, maxX = std::max({a.x, c1.x, c2.x}) + border;
        const float minZ = std::min({a.z, c1.z, c2.z}) - border, maxZ = std::max({a.z, c1.z, c2.z}) + border;
        // Widening by the border can reach past the grid, so the tile range is clamped to it on
        // both ends.
        const int x0 = std::max(0, static_cast<int>(std::floor((minX - bmin[0]) / tileWorld)));
        const int x1 = std::min(tilesX - 1, static_cast<int>(std::floor((maxX - bmin[0]) / tileWorld)));
        const int z0 = std::max(0, static_cast<int>(std::floor((minZ - bmin[2]) / tileWorld)));
        const int z1 = std::min(tilesZ - 1, static_cast<int>(std::floor((maxZ - bmin[2]) / tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                b.triangles[static_cast<size_t>(z * tilesX + x)].push_back(static_cast<int>(t));
    }
    return b;
}

// A triangle is walked on when it is flat enough, whichever way it winds: meshes from different tools
// disagree on their winding, and a downward face under a solid column never ends up on top of a span.
std::vector<unsigned char> walkableAreas(const NavTriangles& tris, const std::vector<int>& subset,
                                         float maxSlopeDeg) {
    // The upward part of a unit normal is the cosine of its slope, so a limit of 45 degrees means
    // at least about 0.707. The result has one entry per subset triangle, in the same order as the
    // indices that rasteriseTile() passes along.
    const float minUp = std::cos(maxSlopeDeg * mathf::kDeg2Rad);
    std::vector<unsigned char> areas(subset.size(), RC_NULL_AREA);
    for (size_t i = 0; i < subset.size(); ++i) {
        const size_t t = static_cast<size_t>(subset[i]) * 3;
        const Vec3& a = tris.vertices[static_cast<size_t>(tris.indices[t])];
        const Vec3& b = tris.vertices[static_cast<size_t>(tris.indices[t + 1])];
        const Vec3& c = tris.vertices[static_cast<size_t>(tris.indices[t + 2])];
        const Vec3 n = Vec3::cross(b - a, c - a);
        const float len = n.magnitude();
        // A triangle without area has no normal; the length test keeps it unwalkable and avoids
        // dividing by zero.
        if (len > 0 && std::fabs(n.y) / len >= minUp) areas[i] = RC_WALKABLE_AREA;
    }
    return areas;
}

// Voxelises one tile and hands its walkable layers to the tile cache.
bool rasteriseTile(rcContext& ctx, const rcConfig& base, const NavTriangles& tris,
                   const std::vector<int>& subset, int tx, int tz, dtTileCache& cache,
                   dtTileCacheCompressor& compressor) {
    // A tile that no triangle reaches is simply left out of the cache; that is not a failure.
    if (subset.empty()) return true;
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = base.bmin[0] + static_cast<float>(tx) * tileWorld;
    cfg.bmin[2] = base.bmin[2] + static_cast<float>(tz) * tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld;
    cfg.bmax[2] = cfg.bmin[2] + tileWorld;
    // The tile is voxelised with a margin of its neighbours' geometry. Without it, erosion and the
    // ledge filter would take the tile's edge for the end of the ground and leave gaps along each
    // seam.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    std::vector<int> indices;
    indices.reserve(subset.size() * 3);
    for (int t : subset)
        indices.insert(indices.end(), {tris.indices[static_cast<size_t>(t) * 3],
                                       tris.indices[static_cast<size_t>(t) * 3 + 1],
                                       tris.indices[static_cast<size_t>(t) * 3 + 2]});
    const int nt = static_cast<int>(subset.size());
    // The whole vertex array is handed over because the indices refer to it. This reads Vec3 as
    // three packed floats, so adding a field to Vec3 would break it.
    const float* verts = &tris.vertices[0].x;
    const int nv = static_cast<int>(tris.vertices.size());
    std::vector<unsigned char> areas = walkableAreas(tris, subset, cfg.walkableSlopeAngle);
    if (!rcRasterizeTriangles(&ctx, verts, nv, indices.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return false;
    // The filters correct the walkable marks on the solid spans and must run before the compact
    // field is built, which keeps only walkable spans. The first lets the agent step onto low
    // obstacles within its climb, the second removes ledges with too deep a drop, and the third
    // removes floors with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return false;
    // Shrinks the floor by the agent's radius, so that an agent whose centre is on the mesh does
    // not reach into a wall. The cached layers are already shrunk this way, and later carves are
    // not eroded again.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    Owned<rcHeightfieldLayerSet, rcFreeHeightfieldLayerSet> layers(rcAllocHeightfieldLayerSet());
    if (!rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *layers)) return false;

    // Layers are storeys that overlap in plan. Those past the fourth are not stored, since the
    // cache and the mesh are sized for kLayersPerTile per tile.
    for (int i = 0; i < std::min(layers->nlayers, kLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = tz;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // A rasterised span is at least one cell tall, so every surface reads up to a cell high: the mesh
        // is laid a cell lower, onto the surfaces (exactly onto those on a cell boundary).
        header.bmin[1] -= cfg.ch;
        // Both ends move together, so the layer keeps its thickness. With cells 0.2 high, flat
        // ground at height 0 fills the cell from 0 to 0.2, reads as 0.2, and comes back to 0 here.
        header.bmax[1] -= cfg.ch;
        // These sizes are stored in single bytes, which hold them because bake() refuses tiles of
        // more than 255 cells, border included.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                 &data, &size)))
            return false;
        // On success the flag makes the cache the owner of the data and it frees it later. On
        // failure the data still belongs to this function.
        if (dtStatusFailed(cache.addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            return false;
        }
    }
    return true;
}

// The box around every vertex; false when a coordinate is not finite.
bool boundsOf(const NavTriangles& tris, float (&bmin)[3], float (&bmax)[3]) {
    // The first vertex seeds the box, so the list must not be empty; bake() turns empty input away
    // before it calls this.
    const Vec3& first = tris.vertices[0];
    bmin[0] = bmax[0] = first.x;
    bmin[1] = bmax[1] = first.y;
    bmin[2] = bmax[2] = first.z;
    for (const Vec3& v : tris.vertices) {
        const float p[3] = {v.x, v.y, v.z};
        dtVmin(bmin, p);
        dtVmax(bmax, p);
    }
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(bmin[i]) || !std::isfinite(bmax[i])) return false;
    return true;
}

// Recast's settings for tiles of the settings' size over the given box.
rcConfig recastConfig(const NavMeshSettings& s, const float (&bmin)[3], const float (&bmax)[3]) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // World sizes become whole cells, rounded against the agent: headroom and radius go up, climb
    // goes down. With cells 0.3 wide and 0.2 high, a height of 1.9 takes 10 cells, a step of 0.5
    // only 2, and a radius of 0.5 takes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // The border covers the erosion plus three cells of padding. A radius of 2 cells gives a
    // border of 5, so a tile of 48 cells is rasterised as 58 by 58.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    cfg.bmax[1] += s.agentHeight; // room above the highest surface
    return cfg;
}

} // namespace

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::bake(const NavTriangles& tris, const NavMeshSettings& s,
                                       std::string& error) {
    if (tris.empty()) {
        error = "there is no geometry to bake";
        return nullptr;
    }
    // The comparisons are written as negations so that a NaN setting fails them too.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentRadius >= 0) || !(s.agentHeight > 0) ||
        s.tileSize < 8) {
        error = "the settings are out of range";
        return nullptr;
    }
    float bmin[3], bmax[3];
    if (!boundsOf(tris, bmin, bmax)) {
        error = "the geometry is not finite";
        return nullptr;
    }
    // Heights are whole cells above the grid's floor: a floor on a cell boundary of the world keeps a
    // ground at such a height (y = 0, say) exactly where it is.
    bmin[1] = std::floor(bmin[1] / s.cellHeight) * s.cellHeight;
    const rcConfig cfg = recastConfig(s, bmin, bmax);
    if (cfg.width > 255) {
        error = "the tiles are too large for the agent radius (tile size plus border over 255 cells)";
        return nullptr;
    }

    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    // Rounding up covers the far edge: 100 units over tiles of 14.4 need 7. The minimum of one
    // keeps a grid for geometry with no extent along an axis.
    const int tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
    const int tilesZ = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld)));

    // From here on the Impl owns whatever Detour allocates, so each early return below frees it.
    auto impl = std::make_unique<Impl>();
    impl->settings = s;
    impl->filter.setIncludeFlags(kWalkableFlag);
    impl->filter.setExcludeFlags(0);

    dtTileCacheParams tc{};
    rcVcopy(tc.orig, bmin);
    tc.cs = cfg.cs;
    tc.ch = cfg.ch;
    tc.width = cfg.tileSize;
    tc.height = cfg.tileSize;
    tc.walkableHeight = s.agentHeight;
    tc.walkableRadius = s.agentRadius;
    tc.walkableClimb = s.stepHeight;
    tc.maxSimplificationError = cfg.maxSimplificationError;
    tc.maxTiles = tilesX * tilesZ * kLayersPerTile;
    tc.maxObstacles = std::max(1, s.maxObstacles);
    impl->cache = dtAllocTileCache();
    if (!impl->cache ||
        dtStatusFailed(impl->cache->init(&tc, &impl->alloc, &impl->compressor, &impl->process))) {
        error = "the tile cache could not be set up";
        return nullptr;
    }

    // A reference has 32 bits, of which Detour wants at least 10 for the salt that exposes
    // outdated references; tile and polygon share the other 22. A grid of 10 by 10 tiles has 400
    // layer slots, rounded to 512, which takes 9 bits and leaves 13, or 8192 polygons per tile.
    // The cap of 14 tile bits always leaves 8 for polygons.
    const unsigned int tileBits =
        std::min(ilog2(nextPow2(static_cast<unsigned>(tilesX * tilesZ * kLayersPerTile))), 14u);
    const unsigned int polyBits = 22 - tileBits;
    dtNavMeshParams mp{};
    rcVcopy(mp.orig, bmin);
    mp.tileWidth = tileWorld;
    mp.tileHeight = tileWorld;
    mp.maxTiles = 1 << tileBits;
    mp.maxPolys = 1 << polyBits;
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(&mp))) {
        error = "the navigation mesh could not be set up";
        return nullptr;
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kMaxQueryNodes))) {
        error = "the path query could not be set up";
        return nullptr;
    }

    rcContext ctx(false);
    const TileBuckets buckets =
        bucketTriangles(tris, bmin, tileWorld, static_cast<float>(cfg.borderSize) * cfg.cs, tilesX, tilesZ);
    for (int z = 0; z < tilesZ; ++z)
        for (int x = 0; x < tilesX; ++x)
            if (!rasteriseTile(ctx, cfg, tris, buckets.triangles[static_cast<size_t>(z * tilesX + x)], x, z,
                               *impl->cache, impl->compressor)) {
                error = "tile " + std::to_string(x) + ", " + std::to_string(z) + " could not be built";
                return nullptr;
            }
    // Builds the mesh from the cached layers, the same step that update() later repeats for the
    // tiles a carve touches.
    for (int z = 0; z < tilesZ; ++z)
        for (int x = 0; x < tilesX; ++x)
            impl->cache->buildNavMeshTilesAt(x, z, impl->mesh);

    std::unique_ptr<NavMesh> out(new NavMesh(std::move(impl)));
    if (out->polyCount() == 0) {
        error = "no surface is walkable for the agent's size and slope";
        return nullptr;
    }
    return out;
}

const NavMeshSettings& NavMesh::settings() const {
    return impl_->settings;
}

int NavMesh::tileCount() const {
    int n = 0;
    const dtNavMesh& m = *impl_->mesh;
    // The mesh has a fixed number of tile slots, and an unused one has no header.
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) ++n;
    return n;
}

int NavMesh::polyCount() const {
    int n = 0;
    const dtNavMesh& m = *impl_->mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

bool NavMesh::nearestPoint(const Vec3& p, const Vec3& halfExtents, Vec3& out, NavPolyRef* ref) const {
    const float pos[3] = {p.x, p.y, p.z};
    const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef found = 0;
    float nearest[3];
    // Detour also reports success when the box holds no polygon, leaving the reference at zero, so
    // both are tested. On failure out and ref stay untouched.
    if (dtStatusFailed(impl_->query->findNearestPoly(pos, ext, &impl_->filter, &found, nearest)) || !found)
        return false;
    out = {nearest[0], nearest[1], nearest[2]};
    if (ref) *ref = found;
    return true;
}

bool NavMesh::samplePosition(const Vec3& p, float maxDistance, Vec3& out, NavPolyRef* ref) const {
    // Turns away a negative distance and NaN alike.
    if (!(maxDistance >= 0)) return false;
    // The mesh lies on its voxels' tops, a little off the geometry: up and down it may be a step further.
    const float up = maxDistance + settings().stepHeight;
    Vec3 found;
    NavPolyRef poly = 0;
    if (!nearestPoint(p, {maxDistance, up, maxDistance}, found, &poly)) return false;
    // The search area is a box, so its corners lie beyond the allowed distance. With a limit of 1,
    // a point 0.9 off in both x and z is found but is about 1.27 away, and is refused.
    if (std::hypot(found.x - p.x, found.z - p.z) > maxDistance || std::fabs(found.y - p.y) > up) return false;
    out = found;
    if (ref) *ref = poly;
    return true;
}

// Finds the chain of polygons between two points whose references come from nearestPoint() or
// samplePosition(). A zero reference or a failed search returns a plan without polygons, for which
// corners() gives an empty list.
NavPlan NavMesh::plan(NavPolyRef fromRef, const Vec3& from, NavPolyRef toRef, const Vec3& to) const {
    NavPlan out;
    out.start = from;
    out.end = to;
    if (!fromRef || !toRef) return out;
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    dtPolyRef path[kMaxPathPolys];
    int n = 0;
    const dtStatus st = impl_->query->findPath(fromRef, toRef, a, b, &impl_->filter, path, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return out;
    out.polys.assign(path, path + n);
    out.status = NavPathStatus::Complete;
    // If the target cannot be reached, Detour returns the way to the polygon nearest to it, and a
    // chain longer than kMaxPathPolys is cut short. Either way the last polygon is not the target,
    // and the plan's end moves onto that last polygon so that the corners stop where the chain
    // does.
    if (path[n - 1] != toRef || dtStatusDetail(st, DT_PARTIAL_RESULT)) {
        out.status = NavPathStatus::Partial;
        float nearest[3];
        bool overPoly = false;
        if (dtStatusSucceed(impl_->query->closestPointOnPoly(path[n - 1], b, nearest, &overPoly)))
            out.end = {nearest[0], nearest[1], nearest[2]};
    }
    return out;
}

// Pulls the polygon chain tight into the points where the path turns, with start and end included.
// When there are more than maxCorners, the ones nearest the start are kept.
std::vector<Vec3> NavMesh::corners(const NavPlan& plan, int maxCorners) const {
    std::vector<Vec3> out;
    if (plan.polys.empty() || maxCorners <= 0) return out;
    const float a[3] = {plan.start.x, plan.start.y, plan.start.z};
    const float b[3] = {plan.end.x, plan.end.y, plan.end.z};
    std::vector<float> verts(static_cast<size_t>(maxCorners) * 3);
    int n = 0;
    if (dtStatusFailed(impl_->query->findStraightPath(a, b, plan.polys.data(),
                                                      static_cast<int>(plan.polys.size()), verts.data(),
                                                      nullptr, nullptr, &n, maxCorners)))
        return out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back({verts[static_cast<size_t>(i) * 3], verts[static_cast<size_t>(i) * 3 + 1],
                       verts[static_cast<size_t>(i) * 3 + 2]});
    return out;
}

uint32_t NavMesh::addBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawDeg) {
    Impl& m = *impl_;
    const float r = m.settings.agentRadius;
    // The box grows sideways by the agent's radius because carving happens after erosion: a
    // half-extent of 1 with a radius of 0.5 cuts out 1.5. The height is left alone.
    const float hx = halfExtents.x + r, hz = halfExtents.z + r;
    // The tile cache rebuilds at most eight tiles per obstacle, found from a circle round the box: a box
    // wider than a tile is carved as a grid of pieces that each stay within four tiles.
    const float tileWorld = static_cast<float>(m.settings.tileSize) * m.settings.cellSize;
    // The cache's circle has a radius of about 1.41 times the longer half-extent, so a piece
    // within this reach has a circle no wider than a tile, touching two tiles at most along each
    // axis. Tiles of 14.4 give about 5.07, and a grown half-extent of 12 is then cut into 3 pieces
    // of 4 each.
    const float reach = tileWorld / (2 * 1.42f);
    const int nx = std::clamp(static_cast<int>(std::ceil(hx / reach)), 1, 16);
    const int nz = std::clamp(static_cast<int>(std::ceil(hz / reach)), 1, 16);
    const float yaw = yawDeg * mathf::kDeg2Rad, c = std::cos(yaw), s = std::sin(yaw);
    std::vector<dtObstacleRef> pieces;
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            // The centre of the piece in the box's own axes, before turning: for hx = 12 and nx =
            // 3 the centres lie at -8, 0 and 8.
            const float lx = -hx + hx * (2 * static_cast<float>(i) + 1) / static_cast<float>(nx);
            const float lz = -hz + hz * (2 * static_cast<float>(k) + 1) / static_cast<float>(nz);
            // Turns the piece's offset about the box's centre. At a yaw of 90 degrees an offset of
            // 2 along x becomes -2 along z.
            const float pc[3] = {center.x + lx * c + lz * s, center.y, center.z - lx * s + lz * c};
            const float ph[3] = {hx / static_cast<float>(nx), halfExtents.y, hz / static_cast<float>(nz)};
            dtObstacleRef ref = 0;
            dtStatus st = m.cache->addBoxObstacle(pc, ph, yaw, &ref);
            if (dtStatusFailed(st) && dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
                update(); // the request queue is full: work it off and ask again
                st = m.cache->addBoxObstacle(pc, ph, yaw, &ref);
            }
            if (dtStatusFailed(st)) {
                for (dtObstacleRef p : pieces)
                    m.cache->removeObstacle(p);
                return 0;
            }
            pieces.push_back(ref);
        }
    m.pending = true;
    const uint32_t id = m.nextObstacle++;
    m.obstacles[id] = std::move(pieces);
    return id;
}

void NavMesh::removeObstacle(uint32_t id) {
    auto it = impl_->obstacles.find(id);
    // An unknown id, including the 0 of a failed carve, is ignored.
    if (it == impl_->obstacles.end()) return;
    for (dtObstacleRef p : it->second) {
        dtStatus st = impl_->cache->removeObstacle(p);
        if (dtStatusFailed(st) && dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
            update();
            impl_->cache->removeObstacle(p);
        }
    }
    impl_->obstacles.erase(it);
    impl_->pending = true;
}

// Works off the queued carves and removals, and returns false when there were none. Each cache
// step rebuilds at most one tile, so the loop runs until the cache reports that it is up to date.
// If the step limit or an error ends it sooner, pending stays set and the next call carries on.
// The revision rises in either case, since some tiles may have changed.
bool NavMesh::update() {
    if (!impl_->pending) return false;
    bool upToDate = false;
    for (int i = 0; i < kMaxTileCacheUpdates && !upToDate; ++i)
        if (dtStatusFailed(impl_->cache->update(0, impl_->mesh, &upToDate))) break;
    impl_->pending = !upToDate;
    ++impl_->revision;
    return true;
}

uint64_t NavMesh::revision() const {
    return impl_->revision;
}

std::vector<Vec3> NavMesh::surfaceTriangles() const {
    std::vector<Vec3> out;
    const dtNavMesh& m = *impl_->mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links between two points and have no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (unsigned j = 0; j < pd.triCount; ++j) {
                // A detail triangle takes four bytes: three corner indices and one of edge flags,
                // which is not needed here.
                const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount mean the polygon's own corners, and higher ones the
                    // extra height points of the detail mesh. With 4 corners and a vertBase of 10,
                    // index 5 reads detail vertex 11.
                    const float* v = t[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[t[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    out.push_back({v[0], v[1], v[2]});
                }
            }
        }
    }
    return out;
}

// The mesh stays owned by this object and is freed with it, so the pointer must not be kept
// longer.
dtNavMesh* NavMesh::detourMesh() const {
    return impl_->mesh;
}

// Searches write to the query's node pool even through const methods, and this object's own
// lookups share it, so two threads must not use it at once.
dtNavMeshQuery* NavMesh::query() const {
    return impl_->query;
}

// Outside queries that pass this filter accept the same polygons as plan() and nearestPoint().
const dtQueryFilter& NavMesh::filter() const {
    return impl_->filter;
}

} // namespace eng
