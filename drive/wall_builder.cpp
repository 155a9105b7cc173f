/*
 * Lays out child blocks in rows, each with a look and a collider, and leaves the rigid body to a
 * second component on the block. Build clears the earlier result, checks the settings and places
 * one block at every point from Block_Positions. The finishing component carries the mass until
 * its onStart, where it adds the body, renames the block and removes itself.
 */
#include "drive/wall_builder.hpp"
#include "core/tank_messages.hpp"
#include "drive/builder_support.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <algorithm>

using namespace eng;

void Wall_Builder_CS::describe(ClassBuilder<Wall_Builder_CS>& c) {
    using C = Wall_Builder_CS;
    c.field("Type", &C::Type)
        .field("X_Number", &C::X_Number)
        .field("Y_Number", &C::Y_Number)
        .field("Z_Number", &C::Z_Number)
        .field("X_Spacing", &C::X_Spacing)
        .field("Y_Spacing", &C::Y_Spacing)
        .field("Z_Spacing", &C::Z_Spacing)
        .field("Scale", &C::Scale)
        .field("Block_Mass", &C::Block_Mass)
        .field("Convex", &C::Convex);
}
ENG_COMPONENT_CLASS(Wall_Builder_CS);

void Wall_Builder_Finishing_CS::describe(ClassBuilder<Wall_Builder_Finishing_CS>& c) {
    c.field("Mass", &Wall_Builder_Finishing_CS::Mass)
        .message<&Wall_Builder_Finishing_CS::Set_Mass>(tank::msg::Set_Mass);
}
ENG_COMPONENT_CLASS(Wall_Builder_Finishing_CS);

void Wall_Builder_Finishing_CS::onStart() {
    // A block that already has a body keeps that body's mass and its own name.
    if (!getComponent<RigidBody>()) {
        node().addComponent<RigidBody>()->setMass(Mass);
        node().setName("Block(Work)");
    }
    Destroy(this);
}

std::vector<Vec3> Wall_Builder_CS::Block_Positions() const {
    int type = Type;
    // The fallback is repeated here because this method reads Type itself and can be called
    // without Build.
    if (type < 0 || type > 3) type = 3;
    // Counts below 0 become 0, which gives an empty list. Type 0 ignores X_Number, and just type 3
    // uses Z_Number.
    const int nx = type == 0 ? 1 : std::max(0, X_Number);
    const int ny = std::max(0, Y_Number);
    const int nz = type == 3 ? std::max(0, Z_Number) : 1;
    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(nx) * ny * nz);
    for (int y = 0; y < ny; ++y)
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x) {
                // Rows count from 0, so the second, fourth and so on shift. With 5 blocks at
                // spacing 0.8, x runs from -1.6 to 1.6 in an even row and from -1.2 to 2.0 in a
                // shifted one.
                float shift = (type == 2 && y % 2 == 1) ? 0.5f * X_Spacing : 0.0f;
                // Half a block's height lifts the bottom row onto the node: with Scale.y and
                // Y_Spacing at 0.5 the row centres lie at 0.25, 0.75, 1.25.
                out.push_back({(x - (nx - 1) * 0.5f) * X_Spacing + shift, Scale.y * 0.5f + y * Y_Spacing,
                               (z - (nz - 1) * 0.5f) * Z_Spacing});
            }
    return out;
}

void Wall_Builder_CS::Build() {
    Node& self = node();
    tank::build::clearBuilt(self);
    if (Type < 0 || Type > 3)
        Log::warning("Wall_Builder_CS on '" + self.name() + "': Type " + std::to_string(Type) +
                     " is not a wall layout (0..3); a solid stack (3) is built.");
    // Written as "not above 0" so that a NaN is refused as well as zero and negative values.
    if (!(Scale.x > 0) || !(Scale.y > 0) || !(Scale.z > 0) || !(Block_Mass > 0)) {
        Log::warning("Wall_Builder_CS on '" + self.name() +
                     "': Scale and Block_Mass must be above 0; no blocks are built.");
        return;
    }
    const MeshPtr look = Block_Mesh ? Block_Mesh : Mesh::box(Vec3::one());
    const MaterialPtr material = Block_Material ? Block_Material : Material::make({0.62f, 0.6f, 0.56f, 1});
    // The collider data is prepared once, before the loop, and used for each block.
    std::vector<Vec3> colliderVertices;
    std::vector<int> colliderTriangles;
    if (Collider_Mesh) tank::build::meshColliderData(*Collider_Mesh, colliderVertices, colliderTriangles);
    for (const Vec3& p : Block_Positions()) {
        Node* block = self.createChild("Block");
        block->setLocalPosition(p);
        block->setLocalScale(Scale);
        block->addComponent<MeshRenderer>(look, material);
        if (Collider_Mesh) {
            auto* c = block->addComponent<MeshCollider>();
            c->setConvex(Convex);
            c->setMesh(colliderVertices, colliderTriangles);
            c->setMaterial(Collider_Material);
        } else {
            block->addComponent<BoxCollider>()->setMaterial(Collider_Material);
        }
        // The mass is handed over before the block's onStart reads it; otherwise the body would
        // get the default of 10.
        block->addComponent<Wall_Builder_Finishing_CS>()->Set_Mass(Block_Mass);
    }
}
