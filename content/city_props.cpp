/*
 * Turns a prop spot into a dynamic node and handles what happens when a shell hits it. The table
 * of size, mass and durability drives everything: the mesh, the box collider and the pieces are
 * all derived from the same size, and meshes are modelled round their centre so they line up with
 * the collider. One component turns a shell's trigger contact into an impulse on the prop's body.
 * The other compares the energy of a hit with the durability and, once that is reached, replaces
 * the prop with short-lived pieces.
 */
#include "content/city_props.hpp"
#include "content/effects.hpp"
#include "content/palette_mesh.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/templates.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "weapons/bullet_control.hpp"
#include <array>
#include <cmath>
#include <map>

using namespace eng;
using content::Paint;
using content::city::PropKind;

void Breakable_Prop::describe(ClassBuilder<Breakable_Prop>& c) {
    c.field("Durability", &Breakable_Prop::Durability)
        .field("Pieces", &Breakable_Prop::Pieces)
        .field("Piece_Size", &Breakable_Prop::Piece_Size)
        .field("Piece_Paint", &Breakable_Prop::Piece_Paint)
        .field("Piece_Lifetime", &Breakable_Prop::Piece_Lifetime)
        .field("Broken", &Breakable_Prop::Broken);
}
ENG_COMPONENT_CLASS(Breakable_Prop);

void Pushable_Prop::describe(ClassBuilder<Pushable_Prop>& c) {
    c.field("Shell_Push", &Pushable_Prop::Shell_Push);
}
ENG_COMPONENT_CLASS(Pushable_Prop);

// Passes on the shell's momentum, scaled by Shell_Push, as an impulse at the shell's position, so
// an off-centre hit also turns the prop. The bullet component must sit on the collider's own node;
// other colliders are ignored.
void Pushable_Prop::onTriggerEnter(Collider& other) {
    if (!other.node().getComponent<Bullet_Control_CS>()) return;
    RigidBody* shell = other.attachedRigidbody();
    RigidBody* body = node().getComponent<RigidBody>();
    if (!shell || !body || body->isKinematic()) return;
    body->addForceAtPosition(shell->velocity() * (shell->mass() * Shell_Push), other.node().position(),
                             ForceMode::Impulse);
}

// Energy is not added up between hits: two of 30000 leave a barrier of 50000 standing, while a
// single one of exactly 50000 breaks it. Broken is set before the pieces are made, so a later call
// returns false and cannot spawn a second set.
bool Breakable_Prop::Breaker(float energy) {
    if (Broken || energy < Durability) return false;
    Broken = true;
    breakApart();
    return true;
}

void Breakable_Prop::breakApart() {
    Engine& engine = Engine::require();
    const Vec3 centre = node().position();
    const Quat turn = node().rotation();
    const RigidBody* body = node().getComponent<RigidBody>();
    // The pieces start with the prop's own motion, so a sliding prop breaks up while still moving.
    const Vec3 carried = body ? body->velocity() : Vec3::zero();
    // The pieces share the prop's mass: a 60 crate in five pieces gives 12 each. The lower bound
    // of 1 avoids dividing by zero when Pieces is 0.
    const float pieceMass = (body ? body->mass() : 100) / static_cast<float>(std::max(Pieces, 1));

    // One shared look for all pieces of this size and paint.
    static std::map<std::pair<int, std::array<float, 3>>, MeshPtr> looks;
    // A reference to the map's slot, so assigning it below fills the cache for later breaks.
    MeshPtr& look = looks[{Piece_Paint, {Piece_Size.x, Piece_Size.y, Piece_Size.z}}];
    if (!look) {
        content::PaletteMeshBuilder b;
        b.box({}, Piece_Size, static_cast<Paint>(Piece_Paint));
        look = b.finish("Prop_Piece");
    }
    for (int i = 0; i < Pieces; ++i) {
        // Side by side along the prop's length, flung out and up.
        const float along = (static_cast<float>(i) + 0.5f) / static_cast<float>(Pieces) - 0.5f;
        // The row is centred on the prop and turned with it. Three barrier pieces 0.667 long land
        // at -0.667, 0 and 0.667 along its local x.
        const Vec3 offset = turn * Vec3{along * Piece_Size.x * static_cast<float>(Pieces), 0, 0};
        Node* piece = engine.createNode("Prop_Piece");
        piece->setPosition(centre + offset);
        piece->setRotation(turn * Quat::euler(random::range(-20.0f, 20.0f), random::range(0.0f, 360.0f), 0));
        piece->addComponent<MeshRenderer>(look, content::paletteMaterial());
        piece->addComponent<BoxCollider>()->setSize(Piece_Size);
        auto* rb = piece->addComponent<RigidBody>();
        rb->setMass(pieceMass);
        // With an odd count the middle piece has an offset of about zero, which has no direction
        // to normalise, so it flies off at random.
        const Vec3 out = offset.sqrMagnitude() > 1e-6f ? offset.normalized() : random::onUnitSphere();
        rb->setVelocity(carried + out * random::range(2.0f, 4.5f) + Vec3{0, random::range(2.5f, 4.5f), 0});
        rb->setAngularVelocity(random::insideUnitSphere() * 6);
        engine.remove(piece, Piece_Lifetime);
    }
    if (Node* dust = engine.templates().load(std::string(content::effects::kAPImpact)))
        engine.instantiate(*dust, centre, Quat::identity());
    // Comes last, since the steps above still read this component's fields.
    Destroy(&node());
}

namespace content {

namespace {

Paint containerPaint(int colour) {
    // Ordered by the colour index of the prop spot; the mask below wraps larger values, so 5 gives
    // blue.
    static constexpr Paint kPaints[4] = {Paint::ContainerRed, Paint::ContainerBlue, Paint::ContainerGreen,
                                         Paint::ContainerOrange};
    return kPaints[static_cast<size_t>(colour & 3)];
}

// A jersey barrier: a wide foot, a narrow top with red and white bands.
MeshPtr barrierMesh(const Vec3& s) {
    PaletteMeshBuilder b;
    // The underside, as the mesh is centred on its origin. For a height of 0.85 the foot fills 0
    // to 0.4 above it, the step 0.4 to 0.56 and the bands the remaining 0.29.
    const float y0 = -s.y * 0.5f;
    b.box({0, y0 + 0.2f, 0}, {s.x, 0.4f, s.z}, Paint::BarrierConcrete, 0, PaletteMeshBuilder::kNoBottom);
    b.box({0, y0 + 0.48f, 0}, {s.x, 0.16f, s.z * 0.72f}, Paint::BarrierConcrete);
    const int bands = 4;
    for (int i = 0; i < bands; ++i) {
        const float w = s.x / bands;
        b.box({-s.x * 0.5f + w * (static_cast<float>(i) + 0.5f), y0 + 0.56f + (s.y - 0.56f) * 0.5f, 0},
              {w, s.y - 0.56f, s.z * 0.5f}, i % 2 ? Paint::LaneWhite : Paint::BarrierStripe);
    }
    return b.finish("Barrier");
}

// A shipping container: a painted box with dark corner posts, rails and ribs, door bars at one end.
MeshPtr containerMesh(const Vec3& s, Paint paint) {
    PaletteMeshBuilder b;
    const Vec3 h = s * 0.5f;
    b.box({}, s, paint, 0, PaletteMeshBuilder::kNoBottom);
    const float post = 0.16f;
    // The posts stand 0.016 proud of the sides and 0.01 above and below, which keeps their faces
    // from coinciding with the painted box and flickering.
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            b.box({x * (h.x - post * 0.4f), 0, z * (h.z - post * 0.4f)}, {post, s.y + 0.02f, post},
                  Paint::ContainerRib);
    for (float y : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            b.box({0, y * (h.y - 0.07f), z * (h.z + 0.01f)}, {s.x, 0.14f, 0.06f}, Paint::ContainerRib);
    // Ribs along the long sides.
    for (float x = -h.x + 0.6f; x < h.x - 0.4f; x += 0.6f)
        for (float z : {-1.0f, 1.0f})
            b.box({x, 0, z * (h.z + 0.02f)}, {0.12f, s.y - 0.3f, 0.04f}, paint);
    // These are fractions of the full width, so the outer bars sit right on the side edges, at
    // 1.225 for a width of 2.45.
    for (float z : {-0.5f, -0.15f, 0.15f, 0.5f})
        b.box({h.x + 0.02f, 0, z * s.z}, {0.05f, s.y - 0.35f, 0.05f}, Paint::Chrome);
    return b.finish("Container");
}

MeshPtr crateMesh(const Vec3& s) {
    PaletteMeshBuilder b;
    // Slightly smaller than the collider, so the battens, which reach the full size, stand out
    // 0.024 from the faces.
    b.box({}, s * 0.96f, Paint::CrateWood);
    const Vec3 h = s * 0.5f;
    // Dark battens round every face's edges.
    for (float y : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            b.box({0, y * (h.y - 0.05f), z * (h.z - 0.05f)}, {s.x, 0.1f, 0.1f}, Paint::CrateDark);
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            b.box({x * (h.x - 0.05f), 0, z * (h.z - 0.05f)}, {0.1f, s.y, 0.1f}, Paint::CrateDark);
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            b.box({x * (h.x - 0.05f), y * (h.y - 0.05f), 0}, {0.1f, 0.1f, s.z}, Paint::CrateDark);
    return b.finish("Crate");
}

MeshPtr barrelMesh(const Vec3& s) {
    PaletteMeshBuilder b;
    const float r = s.x * 0.5f, y0 = -s.y * 0.5f;
    // Twelve sides, matched by the bands so that their facets line up; the bands are 0.015 wider
    // in radius to stay visible.
    b.cylinder({0, y0, 0}, r, s.y, 12, Paint::BarrelRed);
    for (float t : {0.22f, 0.78f})
        b.cylinder({0, y0 + s.y * t - 0.03f, 0}, r + 0.015f, 0.06f, 12, Paint::BarrelBand, false);
    return b.finish("Barrel");
}

} // namespace

// Size in x, y, z, then mass, then the energy needed to break it. A durability of 0 means
// unbreakable: spawnProp then adds no Breakable_Prop.
PropBuild propBuild(PropKind kind) {
    switch (kind) {
    case PropKind::Barrier:
        return {{2.0f, 0.85f, 0.6f}, 350, 50000};
    case PropKind::Container:
        return {{6.0f, 2.6f, 2.45f}, 2200, 0};
    case PropKind::Crate:
        return {{1.2f, 1.2f, 1.2f}, 60, 15000};
    case PropKind::Barrel:
        return {{0.6f, 0.9f, 0.6f}, 90, 0};
    }
    return {};
}

MeshPtr propMesh(PropKind kind, int colour) {
    static std::map<std::pair<PropKind, int>, MeshPtr> cache;
    // Colour matters for containers alone, so the other kinds share one mesh whatever colour is
    // passed. Masking here too makes colours 2 and 6 use the same entry.
    const int key = kind == PropKind::Container ? colour & 3 : 0;
    MeshPtr& m = cache[{kind, key}];
    if (m) return m;
    const Vec3 s = propBuild(kind).size;
    switch (kind) {
    case PropKind::Barrier:
        m = barrierMesh(s);
        break;
    case PropKind::Container:
        m = containerMesh(s, containerPaint(key));
        break;
    case PropKind::Crate:
        m = crateMesh(s);
        break;
    case PropKind::Barrel:
        m = barrelMesh(s);
        break;
    }
    return m;
}

Node* spawnProp(Engine& engine, const city::PropSpot& spot, Node* parent) {
    // Indexed by the enum's value, so the order must follow PropKind and a new kind needs a name
    // here.
    static constexpr const char* kNames[] = {"Barrier", "Container", "Crate", "Barrel"};
    const PropBuild build = propBuild(spot.kind);
    Node* n = engine.createNode(kNames[static_cast<int>(spot.kind)], parent);
    // The spot marks the centre of the base while the node's origin is the middle of the box. A
    // barrier at y = 0 is therefore placed at 0.425; without the lift it would start half sunk in
    // the road.
    n->setPosition(spot.position + Vec3{0, build.size.y * 0.5f, 0});
    n->setEulerAngles({0, spot.heading, 0});
    n->addComponent<MeshRenderer>(propMesh(spot.kind, spot.colour), paletteMaterial());
    n->addComponent<BoxCollider>()->setSize(build.size);
    auto* body = n->addComponent<RigidBody>();
    body->setMass(build.mass);
    body->setAngularDrag(0.5f);
    n->addComponent<Pushable_Prop>();
    if (build.durability > 0) {
        auto* breakable = n->addComponent<Breakable_Prop>();
        breakable->Durability = build.durability;
        if (spot.kind == PropKind::Barrier) {
            breakable->Pieces = 3;
            // A third of the length each, so the pieces laid end to end cover the barrier.
            breakable->Piece_Size = {build.size.x / 3, 0.55f, 0.45f};
            breakable->Piece_Paint = static_cast<int>(Paint::BarrierConcrete);
        } else {
            breakable->Pieces = 5;
            // Five planks 0.25 wide span 1.25 side by side, about the crate's 1.2.
            breakable->Piece_Size = {0.25f, 0.1f, 1.1f};
            breakable->Piece_Paint = static_cast<int>(Paint::CrateWood);
        }
    }
    return n;
}

} // namespace content
