// Meshes painted from one shared palette: every face takes its colour from a cell of a small palette texture
// (through its uvs), so whole streets of buildings, trees and lamps share a single material and draw in one
// call per mesh. The builder writes indexed vertices straight into a Mesh; StaticBatch sorts pieces of
// scenery into ground chunks, so the renderer can leave out the chunks outside the view.
#pragma once
#include "platform/render/material.hpp"
#include "platform/render/matrix.hpp"
#include "platform/render/mesh.hpp"
#include <cstdint>
#include <map>
#include <string>

namespace eng {
class Node;
class Engine;
} // namespace eng

namespace content {

enum class Paint : uint8_t {
    // ground
    Asphalt,
    AsphaltPatch,
    LaneWhite,
    LaneYellow,
    Sidewalk,
    KerbStone,
    PlazaLight,
    PlazaDark,
    Grass,
    GrassDark,
    FarGrass,
    Water,
    Sand,
    Stone,
    StoneDark,
    // buildings
    Facade0,
    Facade1,
    Facade2,
    Facade3,
    Facade4,
    Facade5,
    Facade6,
    Facade7,
    Facade8,
    Trim0,
    Trim1,
    Trim2,
    Trim3,
    Awning0,
    Awning1,
    Awning2,
    Awning3,
    GlassDark,
    GlassLight,
    WindowFrame,
    Roof,
    RoofUnit,
    Door,
    WallBrick,
    WallCoping,
    Skyline,
    // street furniture and nature
    Trunk,
    Leaf0,
    Leaf1,
    Leaf2,
    LampPole,
    LampGlow,
    Bronze,
    // props
    ContainerRed,
    ContainerBlue,
    ContainerGreen,
    ContainerOrange,
    ContainerRib,
    BarrierConcrete,
    BarrierStripe,
    CrateWood,
    CrateDark,
    BarrelRed,
    BarrelBand,
    // vehicles
    PoliceWhite,
    PoliceBlue,
    PoliceBlack,
    CarGlass,
    Tyre,
    Rim,
    Chrome,
    HeadLamp,
    TailLamp,
    LensRed,
    LensBlue,
    Burnt,
    BurntDark,
    Rust,
    Count
};

// The palette's colours, and the texture and material every painted mesh uses.
eng::Color paintColor(Paint p);
const eng::TexturePtr& paletteTexture();
const eng::MaterialPtr& paletteMaterial();

class PaletteMeshBuilder {
public:
    // Faces of a box, to leave out the ones nobody sees.
    enum Faces : unsigned {
        kRight = 1,
        kLeft = 2,
        kTop = 4,
        kBottom = 8,
        kFront = 16,
        kBack = 32,
        kAllFaces = 63,
        kNoBottom = 63 & ~8u,
    };

    PaletteMeshBuilder() : mesh_(std::make_shared<eng::Mesh>()) {}

    // Everything added from now on is moved by this matrix (identity at first).
    void setTransform(const eng::Mat4& m);
    const eng::Mat4& transform() const { return transform_; }

    // A quad a-b-c-d (in order round its edge) facing along `normal`.
    void quad(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Vec3& d,
              const eng::Vec3& normal, Paint p);
    // An axis-aligned box (before the transform), turned `yawDeg` about its centre's vertical.
    void box(const eng::Vec3& centre, const eng::Vec3& size, Paint p, float yawDeg = 0,
             unsigned faces = kAllFaces);
    // A flat rectangle facing up at height y.
    void flat(float minX, float minZ, float maxX, float maxZ, float y, Paint p);
    // An upright cylinder (or prism) standing on `base`.
    void cylinder(const eng::Vec3& base, float radius, float height, int segments, Paint p, bool top = true);
    // A flat disc facing up.
    void disc(const eng::Vec3& centre, float radius, int segments, Paint p);
    // Another mesh, moved by `m` and then by the transform, painted all over.
    void mesh(const eng::Mesh& other, const eng::Mat4& m, Paint p);

    bool empty() const { return mesh_->indices.empty(); }
    size_t triangleCount() const { return mesh_->indices.size() / 3; }
    // The finished mesh, with its bounds; the builder starts over empty.
    eng::MeshPtr finish(const std::string& name);

private:
    void triangle(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Vec3& n,
                  eng::Vec2 uv);

    eng::MeshPtr mesh_;
    eng::Mat4 transform_;
    eng::Mat4 normalTransform_;
    bool moved_ = false;
};

// Scenery sorted into square ground chunks, each built into one mesh under one node.
class StaticBatch {
public:
    explicit StaticBatch(float chunkSize) : chunkSize_(chunkSize) {}
    // The builder for the chunk that holds ground point (x, z).
    PaletteMeshBuilder& at(float x, float z);
    // One child of `parent` per non-empty chunk ("<prefix>_i_j"), with a MeshRenderer. Returns the triangles.
    size_t build(eng::Node& parent, const std::string& prefix, bool castShadows = true);

private:
    float chunkSize_;
    std::map<std::pair<int, int>, PaletteMeshBuilder> chunks_;
};

} // namespace content
