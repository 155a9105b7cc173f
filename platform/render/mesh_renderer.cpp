/*
 * Ties a mesh and a material to a node for drawing: it registers with the engine's render registry
 * while it exists on the node, copies a shared material on demand, and caches world bounds.
 */
#include "platform/render/mesh_renderer.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/matrix.hpp"
#include "platform/render/render_registry.hpp"

namespace eng {

// Ownership is not copied, so even a material the source made for itself is shared until the copy
// calls material().
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : ComponentOf<MeshRenderer>(o), castShadows(o.castShadows), receiveShadows(o.receiveShadows),
      mesh_(o.mesh_), shared_(o.shared_) {}

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.field("castShadows", &MeshRenderer::castShadows).field("receiveShadows", &MeshRenderer::receiveShadows);
}
ENG_COMPONENT_CLASS(MeshRenderer);

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    shared_ = std::move(m);
    ownMaterial_ = false;
}

// The copy replaces shared_ itself, so sharedMaterial() returns it too from then on.
const MaterialPtr& MeshRenderer::material() {
    if (!ownMaterial_) {
        shared_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
        ownMaterial_ = true;
    }
    return shared_;
}

Bounds MeshRenderer::worldBounds() const {
    const Node& n = node();
    if (!mesh_) return {n.position(), Vec3::zero()};
    const uint32_t pose = n.poseVersion();
    // The version is compared as well because a mesh edited in place keeps its address.
    if (boundsMesh_ == mesh_.get() && boundsPose_ == pose && boundsMeshVersion_ == mesh_->version())
        return bounds_;
    bounds_ = mesh_->bounds().transformed(Mat4::trs(n.position(), n.rotation(), n.lossyScale()));
    boundsMesh_ = mesh_.get();
    boundsPose_ = pose;
    boundsMeshVersion_ = mesh_->version();
    return bounds_;
}

void MeshRenderer::onCreate() {
    RenderRegistry::join(node().engine(), &RenderRegistry::renderers, this);
}
void MeshRenderer::onRemove() {
    RenderRegistry::leave(node().engine(), &RenderRegistry::renderers, this);
}

} // namespace eng
