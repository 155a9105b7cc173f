// Draws a mesh with a material at its node's pose, and reports when it comes into or leaves every camera's
// view (onBecameVisible / onBecameInvisible on all components of its node).
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace eng {

class MeshRenderer final : public ComponentOf<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), shared_(std::move(material)) {}
    // A copy shares the mesh and the material; it makes its own material copy when it first asks for one.
    MeshRenderer(const MeshRenderer& o);

    bool castShadows = true;
    bool receiveShadows = true;

    static void describe(ClassBuilder<MeshRenderer>& c);

    const MeshPtr& mesh() const { return mesh_; }
    void setMesh(MeshPtr m) {
        mesh_ = std::move(m);
        boundsMesh_ = nullptr;
    }

    // The material as assigned, possibly shared with other renderers. Editing it changes all of them.
    const MaterialPtr& sharedMaterial() const { return shared_; }
    void setSharedMaterial(MaterialPtr m);
    // This renderer's own material: the first call replaces the shared one by a copy of it (a white
    // material when none is set); later calls return that copy.
    const MaterialPtr& material();
    // Whether material() has made this renderer's own copy.
    bool hasOwnMaterial() const { return ownMaterial_; }

    // The mesh bounds moved to the node's world pose (an empty box at the node without a mesh).
    Bounds worldBounds() const;
    // Seen by at least one enabled camera that draws this node's layer, as of the last visibility pass.
    bool isVisible() const { return visible_; }

    void onCreate() override;
    void onRemove() override;

    // --- used by the render system ---
    void setVisibleState(bool visible) { visible_ = visible; }

private:
    MeshPtr mesh_;
    MaterialPtr shared_;
    bool ownMaterial_ = false;
    bool visible_ = false;
    // The last world bounds, with the node pose and mesh they were made from: most renderers stand still.
    mutable Bounds bounds_;
    mutable const Mesh* boundsMesh_ = nullptr;
    mutable uint32_t boundsPose_ = 0, boundsMeshVersion_ = 0;
};

} // namespace eng
