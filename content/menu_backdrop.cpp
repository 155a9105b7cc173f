/*
 * Builds the 3D scene behind the menus from code-made meshes and materials, and the tanks that
 * stand in it. addMenuBackdrop lays out the ground, barriers, two rings of blocks, the optional
 * turntable, the sun and a camera aimed at a pivot node it then circles. addTankShowpiece loads
 * the shooting range's tank template, keeps only its visible parts, paints them and adds the
 * result as a scene root. The two meet only through kStageTop, the height at which a caller places
 * a tank on the turntable.
 */
#include "content/menu_backdrop.hpp"
#include "content/menu_art.hpp"
#include "content/shooting_range.hpp"
#include "controls/scene_helpers.hpp"
#include "core/tank_names.hpp"
#include "menus/car_selection.hpp"
#include "platform/core/log.hpp"
#include "platform/core/templates.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <cmath>

using namespace eng;

namespace content {

namespace {

// Radians per degree: sin and cos take radians while setEulerAngles takes degrees, so placement
// angles are divided by this again when a node is turned.
constexpr float kDeg = 3.14159265f / 180;

Node* solid(Engine& engine, const std::string& name, Node* parent, const Vec3& at, const MeshPtr& mesh,
            const MaterialPtr& material) {
    Node* n = engine.createNode(name, parent);
    n->setPosition(at);
    n->addComponent<MeshRenderer>(mesh, material);
    return n;
}

void addSkyline(Engine& engine) {
    Node* city = engine.createNode("Skyline");
    // Two rings of blocks, uneven in height and spacing, all facing the plaza.
    for (int ring = 0; ring < 2; ++ring) {
        const int count = ring == 0 ? 16 : 20;
        const float radius = ring == 0 ? 52.0f : 84.0f;
        for (int i = 0; i < count; ++i) {
            // The outer ring starts 0.37 of a step on, about 6.7 of its 18 degrees.
            const float a = (static_cast<float>(i) + 0.37f * ring) / count * 360 * kDeg;
            // The remainders give a fixed, uneven spread that is the same on each run: block 1 of
            // the inner ring gets 9 + 37 mod 23 = 23 units.
            const float h =
                9 + std::fmod(static_cast<float>(i * 37 + ring * 11), 23.0f) * (ring ? 1.4f : 1.0f);
            const float w = 9 + std::fmod(static_cast<float>(i * 13), 6.0f);
            auto material = Material::make(Color::white(), menu_art::facade(i % 4 + ring * 4));
            // One repeat of the facade per 8 units keeps windows the same size on all blocks; 10
            // wide by 23 high gives 1.25 by 2.875 repeats.
            material->textureScale = {w / 8, h / 8};
            const Vec3 at{std::sin(a) * radius, h / 2, std::cos(a) * radius};
            Node* block = solid(engine, "Block", city, at, Mesh::box({w, h, w}), material);
            block->setEulerAngles({0, a / kDeg, 0});
        }
    }
}

void addPlaza(Engine& engine) {
    auto ground = Material::make(Color::white(), menu_art::asphalt());
    solid(engine, "Ground", nullptr, {0, 0, 0}, Mesh::plane(300, 300, 40), ground);
    // Kerbs round the plaza and a few barriers, for scale.
    auto concrete = Material::make({0.62f, 0.6f, 0.56f, 1});
    for (int i = 0; i < 8; ++i) {
        // The half step puts the first barrier at 22.5 degrees, with 45 between neighbours.
        const float a = (static_cast<float>(i) + 0.5f) / 8 * 360 * kDeg;
        Node* barrier = solid(engine, "Barrier", nullptr, {std::sin(a) * 13, 0.45f, std::cos(a) * 13},
                              Mesh::box({3.2f, 0.9f, 0.6f}), concrete);
        barrier->setEulerAngles({0, a / kDeg, 0});
    }
}

Node* addStage(Engine& engine) {
    auto steel = Material::make({0.2f, 0.22f, 0.26f, 1});
    auto rim = Material::make({0.93f, 0.55f, 0.13f, 1});
    rim->emission = {0.35f, 0.18f, 0.02f, 1};
    // Centred at half its own height, so the disc rests on the ground and its top is exactly at
    // kStageTop.
    Node* stage =
        solid(engine, "Stage", nullptr, {0, kStageTop / 2, 0}, Mesh::cylinder(5.2f, kStageTop, 48), steel);
    solid(engine, "Stage_Rim", stage, {0, -0.02f, 0}, Mesh::cylinder(5.45f, kStageTop * 0.8f, 48), rim);
    return stage;
}

// Copies a node and its active descendants, taking only names, local transforms and mesh
// renderers; other components are dropped. Names must survive, because the hull is looked up by
// name in the copy.
std::shared_ptr<Node> drawingCopy(const Node& from) {
    auto n = Node::make(from.name());
    n->setLocalPosition(from.localPosition());
    n->setLocalRotation(from.localRotation());
    n->setLocalScale(from.localScale());
    for (const auto& c : from.components())
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()))
            n->addComponent<MeshRenderer>(r->mesh(), r->sharedMaterial());
    for (const auto& child : from.children())
        if (child->activeSelf()) n->addChild(drawingCopy(*child));
    return n;
}

} // namespace

Backdrop addMenuBackdrop(Engine& engine, const BackdropView& view, bool withStage) {
    Backdrop b;
    addPlaza(engine);
    addSkyline(engine);
    if (withStage) b.stage = addStage(engine);

    Node* sun = engine.createNode("Sun");
    sun->setEulerAngles({32, 150, 0});
    auto* light = sun->addComponent<Light>(LightType::Directional);
    light->intensity = 1.15f;
    light->color = {1, 0.86f, 0.7f, 1}; // low, warm evening sun

    Node* pivot = engine.createNode("Camera_Target");
    pivot->setPosition({0, view.lookHeight, 0});
    b.camera = engine.createNode("Menu_Camera");
    b.camera->setTag("MainCamera");
    const float a = view.startAngle * kDeg;
    b.camera->setPosition({std::sin(a) * view.distance, view.height, std::cos(a) * view.distance});
    // Up crossed with the view direction gives a level unit vector to the camera's right, so
    // lookAside is in world units. view.distance must not be 0, or there is no such direction.
    const Vec3 toTank = pivot->position() - b.camera->position();
    const Vec3 right = Vec3::cross(Vec3::up(), toTank).normalized();
    b.camera->lookAt(pivot->position() + right * view.lookAside);
    auto* cam = b.camera->addComponent<Camera>();
    cam->fieldOfView = 50;
    cam->backgroundColor = {0.93f, 0.62f, 0.42f, 1}; // dusk
    auto* orbit = b.camera->addComponent<Cameramove>();
    orbit->Target = pivot;
    // At the default 0.05 degrees per 1/60 s this is 3 degrees a second, a full circle in two
    // minutes.
    orbit->rotationangle = view.orbitSpeed;
    return b;
}

Showpiece addTankShowpiece(Engine& engine, const std::string& name, const Vec3& position, float headingDeg,
                           const Color& colour, int skin) {
    Showpiece s;
    // The template must be registered before its path can be loaded.
    registerShootingRangeTanks(engine);
    Node* original = engine.templates().load(kShootingRangeTargetPath);
    if (!original) {
        Log::error("The menu's tank could not be built.");
        // All pointers in the result are null here, so callers must test them.
        return s;
    }
    auto copy = drawingCopy(*original);
    copy->setName(name);
    copy->setPosition(position);
    copy->setEulerAngles({0, headingDeg, 0});
    s.hull = copy->find(tank::kMainBody);
    s.paint = menus::paintTank(*copy, colour);
    // A skin outside 0 to 19 yields a null texture.
    if (s.paint) s.paint->mainTexture = menu_art::tankSkin(skin);
    s.root = engine.addRoot(copy);
    return s;
}

} // namespace content
