/*
 * Turns hull settings and assets into the main body: mass first, then colliders, look, armour
 * nodes and damage parts. Boxes from Hull_Shape fill in for absent meshes, and the generated look
 * uses the same boxes, so what is seen and what is hit agree. Build_MainBody() is meant to run
 * once per node, since it reuses an existing rigid body but adds colliders, renderers and children
 * anew.
 */
#include "drive/create_mainbody.hpp"
#include "core/tank_names.hpp"
#include "damage/damage_control.hpp"
#include "drive/builder_support.hpp"
#include "drive/damage_hook.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/matrix.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <algorithm>

using namespace eng;
using namespace tank::build;

namespace {

MeshPtr generatedHull(const Hull_Shape& s) {
    auto m = std::make_shared<Mesh>("Hull");
    m->append(*Mesh::box(s.Lower_Size), Mat4::translation(s.Lower_Center));
    m->append(*Mesh::box(s.Upper_Size), Mat4::translation(s.Upper_Center));
    // A sloped front plate from the deck down to the lower hull.
    const float top = s.Upper_Center.y + s.Upper_Size.y * 0.5f;
    const float front = s.Upper_Center.z + s.Upper_Size.z * 0.5f;
    // With the default shape, top is 0.3 + 0.25 = 0.55 and front is -0.05 + 3.25 = 3.2, which puts
    // the plate's centre at y 0.3, z 3.0.
    m->append(*Mesh::box({s.Upper_Size.x * 0.96f, 0.12f, 0.9f}),
              Mat4::trs({0, top - 0.25f, front - 0.2f}, Quat::euler(35, 0, 0), Vec3::one()));
    if (s.Deck_Look) {
        // The 0.32 is half the block's height of 0.64, so the block stands exactly on the deck.
        const Vec3 turret{0, top + 0.32f, s.Upper_Center.z - 0.4f};
        m->append(*Mesh::box({2.0f, 0.64f, 2.6f}), Mat4::translation(turret));
        m->append(*Mesh::box({1.4f, 0.3f, 1.6f}), Mat4::translation(turret + Vec3{0, 0.45f, -0.2f}));
        m->append(*Mesh::cylinder(0.09f, 3.4f),
                  Mat4::trs(turret + Vec3{0, 0.05f, 2.9f}, Quat::euler(90, 0, 0), Vec3::one()));
    }
    m->markChanged();
    return m;
}

void addMeshCollider(Node& n, const Mesh& mesh, bool convex) {
    std::vector<Vec3> v;
    std::vector<int> t;
    meshColliderData(mesh, v, t);
    auto* c = n.addComponent<MeshCollider>();
    c->setConvex(convex);
    c->setMesh(std::move(v), std::move(t));
}

} // namespace

void Build_MainBody(MainBody_Setting_CS& settings, const MainBody_Assets& assets) {
    Node& body = settings.node();
    body.setLayer(tank::kLayerHull);
    // Written as a negated comparison so that NaN is caught as well as zero and negative values.
    // The replacement goes back into the settings, so later readers see the mass in use.
    if (!(settings.Body_Mass > 0)) {
        Log::warning("MainBody_Setting_CS on '" + body.name() +
                     "': Body_Mass must be above 0; 2000 is used.");
        settings.Body_Mass = 2000;
    }
    RigidBody* rb = body.getComponent<RigidBody>();
    if (!rb) rb = body.addComponent<RigidBody>();
    rb->setMass(settings.Body_Mass);

    if (assets.Collider_Mesh) {
        if (!settings.Convex)
            Log::warning("MainBody_Setting_CS on '" + body.name() +
                         "': a moving hull needs a convex collider; its hull is used.");
        // The hull is made convex whatever Convex says; clearing that setting only brings the
        // warning.
        addMeshCollider(body, *assets.Collider_Mesh, true);
    } else {
        auto* lower = body.addComponent<BoxCollider>();
        lower->setCenter(assets.Shape.Lower_Center);
        lower->setSize(assets.Shape.Lower_Size);
    }
    // The upper box appears only when neither mesh is given. A Collider_Mesh alone counts as the
    // whole hull, while a Sub_Collider_Mesh alone is paired with the lower box.
    if (assets.Sub_Collider_Mesh) {
        addMeshCollider(body, *assets.Sub_Collider_Mesh, true);
    } else if (!assets.Collider_Mesh) {
        auto* upper = body.addComponent<BoxCollider>();
        upper->setCenter(assets.Shape.Upper_Center);
        upper->setSize(assets.Shape.Upper_Size);
    }

    const MeshPtr look = assets.Body_Mesh ? assets.Body_Mesh : generatedHull(assets.Shape);
    std::vector<MaterialPtr> materials;
    // At least one slot is looked at even if Materials_Num is 0 or negative. Empty slots are
    // skipped but still use up the count, and the fallback below guarantees that materials[0]
    // exists.
    const int wanted = std::max(1, settings.Materials_Num);
    for (int i = 0; i < wanted && i < static_cast<int>(assets.Materials.size()); ++i)
        if (assets.Materials[static_cast<size_t>(i)])
            materials.push_back(assets.Materials[static_cast<size_t>(i)]);
    if (materials.empty()) materials.push_back(assets.Body_Material ? assets.Body_Material : hullMaterial());
    body.addComponent<MeshRenderer>(look, materials[0]);
    // Further materials draw the same mesh again (a decal or wear layer over the base paint).
    for (size_t i = 1; i < materials.size(); ++i) {
        // Names start at "Body_Material_2" and count the materials kept, not their slots in the
        // assets.
        Node* layer = body.createChild("Body_Material_" + std::to_string(i + 1));
        layer->setLayer(tank::kLayerCarried);
        layer->addComponent<MeshRenderer>(look, materials[i]);
    }

    // Plates get a collider but no rigid body of their own; Center is in the main body's frame.
    for (const Armour_Plate& plate : assets.Armour) {
        Node* a = body.createChild(plate.Name.empty() ? "Armour_Collider" : plate.Name);
        a->setLayer(tank::kLayerHull);
        a->setLocalPosition(plate.Center);
        a->addComponent<BoxCollider>()->setSize(plate.Size);
        attachDamage(*a, Damage_Control_CS::kArmour);
    }
    attachDamage(body, Damage_Control_CS::kMainBody);
}
