// Triangle meshes in the node's own space, with the procedural shapes the game is built from.
// Front faces wind counter-clockwise as seen on screen; the builders orient every triangle by its normal.
#pragma once
#include "platform/math/vec.hpp"
#include "platform/render/bounds.hpp"
#include "platform/render/gpu_handle.hpp"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Mat4;
class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    ~Mesh();
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh&) = delete;

    // --- procedural shapes, centred on the origin ---
    static MeshPtr box(const Vec3& size = Vec3::one());
    static MeshPtr cylinder(float radius = 0.5f, float height = 2, int segments = 24); // axis y
    static MeshPtr sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static MeshPtr capsule(float radius = 0.5f, float height = 2, int segments = 24); // axis y, total height
    // A road wheel: a tyre turning about x, with a raised hub on both faces.
    static MeshPtr wheel(float radius = 0.5f, float width = 0.3f, int segments = 24);
    // One track link: a flat plate (x across the track, z along it) with a grouser bar under it.
    static MeshPtr trackPiece(float width = 0.6f, float length = 0.18f, float thickness = 0.04f,
                              float grouserHeight = 0.04f);
    // A flat square in the xz plane facing +y; uvTiling repeats the texture across it.
    static MeshPtr plane(float width = 10, float depth = 10, float uvTiling = 1);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // --- data; call markChanged after editing it directly ---
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    void markChanged();
    uint32_t version() const { return version_; }

    const Bounds& bounds() const { return bounds_; }
    void recalculateBounds();

    // --- building ---
    // A triangle, wound so that it faces along `normal`; the vertices keep their own normals.
    void addTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Vec3& normal);
    // A quad a-b-c-d (in order around its edge) with one flat normal and uvs (0,0) (1,0) (1,1) (0,1).
    void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal);
    // Adds another mesh moved by a matrix (normals follow the rotation).
    void append(const Mesh& other, const Mat4& transform);

    GpuHandle& gpuHandle() const { return gpu_; }

private:
    std::string name_;
    Bounds bounds_;
    uint32_t version_ = 1;
    mutable GpuHandle gpu_;
};

} // namespace eng
