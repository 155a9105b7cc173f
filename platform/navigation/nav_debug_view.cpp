/*
 * Draws the walkable surface and the agents' paths as two unlit, see-through meshes under one root
 * node. update() creates the nodes when it holds no root, refills the surface only when the mesh
 * or its revision has changed, and rebuilds the paths on each call. remove() takes the root out of
 * the scene and clears the references, so the next update() starts from nothing.
 */
#include "platform/navigation/nav_debug_view.hpp"
#include "platform/core/engine.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace eng {

namespace {

constexpr int kIgnoreRaysLayer = 2;
constexpr float kSurfaceLift = 0.08f; // above the ground it lies on, against flicker
constexpr float kPathLift = 0.2f;
constexpr float kPathWidth = 0.5f;

MaterialPtr overlayMaterial(const Color& c) {
    MaterialPtr m = Material::make(c);
    m->blend = BlendMode::Transparent;
    m->unlit = true;
    return m;
}

MeshRenderer* overlayNode(Engine& engine, Node& parent, const char* name, const Color& color,
                          Ref<Node>& slot) {
    Node* n = engine.createNode(name, &parent);
    n->setLayer(kIgnoreRaysLayer);
    // The renderer starts with an empty mesh; update() swaps in the real one through setMesh().
    auto* r = n->addComponent<MeshRenderer>(std::make_shared<Mesh>(name), overlayMaterial(color));
    r->castShadows = false;
    r->receiveShadows = false;
    slot = n;
    return r;
}

MeshPtr surfaceMesh(const NavMesh& mesh) {
    auto out = std::make_shared<Mesh>("NavMesh_Surface");
    const std::vector<Vec3> tris = mesh.surfaceTriangles();
    const Vec3 lift = Vec3::up() * kSurfaceLift;
    // The points come three to a triangle with no index list, so the loop steps by three and an
    // empty list gives an empty mesh.
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        out->addTriangle({tris[i] + lift, Vec3::up(), {}}, {tris[i + 1] + lift, Vec3::up(), {}},
                         {tris[i + 2] + lift, Vec3::up(), {}}, Vec3::up());
    out->recalculateBounds();
    return out;
}

MeshPtr pathMesh(const NavigationSystem& system) {
    auto out = std::make_shared<Mesh>("NavMesh_Paths");
    const Vec3 lift = Vec3::up() * kPathLift;
    for (const NavMeshAgent* agent : system.agents()) {
        const std::vector<Vec3>& c = agent->corners();
        for (size_t i = 1; i < c.size(); ++i) {
            Vec3 along = c[i] - c[i - 1];
            // Dropping the height keeps the ribbon level across its width, even on a slope. A
            // purely vertical step then has no length, and so no direction to normalise, and is
            // passed over.
            along.y = 0;
            if (along.magnitude() < 1e-3f) continue;
            const Vec3 side = Vec3::cross(Vec3::up(), along.normalized()) * (kPathWidth * 0.5f);
            out->addQuad(c[i - 1] + lift - side, c[i - 1] + lift + side, c[i] + lift + side,
                         c[i] + lift - side, Vec3::up());
        }
    }
    out->recalculateBounds();
    return out;
}

} // namespace

void NavDebugView::update(Engine& engine, const NavigationSystem& system) {
    if (!root_) {
        Node* root = engine.createNode("Navigation_Debug");
        root->setLayer(kIgnoreRaysLayer);
        root_ = root;
        overlayNode(engine, *root, "NavMesh_Surface", {0.15f, 0.45f, 1.0f, 0.4f}, surface_);
        overlayNode(engine, *root, "NavMesh_Paths", {1.0f, 0.5f, 0.05f, 0.9f}, paths_);
        // The new surface node is still empty, so forgetting the last mesh forces a refill below
        // even when its revision has not moved.
        surfaceMesh_ = nullptr;
    }
    const NavMesh* mesh = system.mesh();
    if (Node* s = surface_.get())
        if (auto* r = s->getComponent<MeshRenderer>()) {
            // With no mesh to show, an empty one replaces the old sheet, which would otherwise
            // stay on screen.
            if (!mesh) {
                r->setMesh(std::make_shared<Mesh>("NavMesh_Surface"));
                surfaceMesh_ = nullptr;
            } else if (surfaceMesh_ != mesh || surfaceRevision_ != mesh->revision()) {
                r->setMesh(surfaceMesh(*mesh));
                surfaceMesh_ = mesh;
                surfaceRevision_ = mesh->revision();
            }
        }
    if (Node* p = paths_.get())
        if (auto* r = p->getComponent<MeshRenderer>()) r->setMesh(pathMesh(system));
}

void NavDebugView::remove(Engine& engine) {
    if (Node* r = root_.get()) engine.removeNow(r);
    root_.reset();
    surface_.reset();
    paths_.reset();
    surfaceMesh_ = nullptr;
}

} // namespace eng
