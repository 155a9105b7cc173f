// A tiled navigation mesh baked with Recast from a triangle soup, kept in a tile cache so that obstacles can
// carve it at run time, with path queries through Detour. Knows nothing of scenes: the navigation system
// gathers the triangles and owns one of these.
#pragma once
#include "platform/math/vec.hpp"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace eng {

struct NavMeshSettings {
    float agentRadius = 0.5f; // the mesh keeps this far from walls
    float agentHeight = 2;    // clearance under overhangs
    float maxSlope = 45;      // degrees; steeper surfaces are not walkable
    float stepHeight = 0.4f;  // ledges up to this high are climbed
    float cellSize = 0.3f;    // voxel size across; about a third of the radius keeps gaps honest
    float cellHeight = 0.2f;  // voxel size upward
    int tileSize = 48;        // cells per tile side
    int layerMask = -1;       // layers whose static colliders are baked
    int maxObstacles = 256;   // carving obstacles at one time
};

// Triangles in world space, three indices per triangle.
struct NavTriangles {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    void add(const Vec3& a, const Vec3& b, const Vec3& c);
    // A box from its eight corners in the order of the bits (x, y, z): corner i has +x when i & 1, etc.
    void addBox(const Vec3 (&corners)[8]);
    bool empty() const { return indices.empty(); }
};

enum class NavPathStatus { Complete, Partial, Invalid };

using NavPolyRef = uint32_t;

struct NavPlan {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<NavPolyRef> polys; // from the start polygon to the last reachable one
    Vec3 start;                    // the start, on the mesh
    Vec3 end;                      // the reachable end: the destination, or the nearest point to it
};

class NavMesh {
public:
    // Bakes a mesh; null (and `error` says why) when nothing walkable came of the triangles.
    static std::unique_ptr<NavMesh> bake(const NavTriangles& triangles, const NavMeshSettings& settings,
                                         std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshSettings& settings() const;
    int tileCount() const;
    int polyCount() const;

    // The nearest point of the mesh within `halfExtents` of `p`; false when there is none.
    bool nearestPoint(const Vec3& p, const Vec3& halfExtents, Vec3& out, NavPolyRef* ref = nullptr) const;
    // The point of the mesh nearest to `p` within `maxDistance` across (and a step more up or down);
    // false when none is.
    bool samplePosition(const Vec3& p, float maxDistance, Vec3& out, NavPolyRef* ref = nullptr) const;
    // A corridor of polygons from `from` to `to` (both already on the mesh, with their polygons). When `to`
    // cannot be reached the plan is partial and ends at the reachable point nearest to it.
    NavPlan plan(NavPolyRef fromRef, const Vec3& from, NavPolyRef toRef, const Vec3& to) const;
    // The straight path of corner points through a corridor, starting at `from` (included).
    std::vector<Vec3> corners(const NavPlan& plan, int maxCorners = 64) const;

    // Carving: a box turned `yawDeg` about the vertical, cut out of the mesh together with a strip of
    // `agentRadius` round it, as walls keep agents that far off. Applied by update(); 0 when full.
    uint32_t addBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawDeg);
    void removeObstacle(uint32_t id);
    // Rebuilds the tiles that obstacles touch; true when the mesh changed.
    bool update();
    // Bumped whenever tiles are rebuilt: paths planned before then may cross carved ground.
    uint64_t revision() const;

    // The walkable surface as triangles (three points each), for drawing.
    std::vector<Vec3> surfaceTriangles() const;

    dtNavMesh* detourMesh() const;
    dtNavMeshQuery* query() const;
    const dtQueryFilter& filter() const;

private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
