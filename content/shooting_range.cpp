/*
 * Sets up a practice lane with two tanks, block walls, a barrier and the touch controls. The tanks
 * are described by factory functions registered in the engine's template library; spawn() makes
 * sure of the registration, loads a template by its path and places a named instance. The walls
 * and the barrier are built directly as scene nodes. registerShootingRangeTanks() and addTankHud()
 * stand on their own, so other scenes can use the tanks or the HUD without the lane.
 */
#include "content/shooting_range.hpp"
#include "content/effects.hpp"
#include "content/hud.hpp"
#include "content/medium_tank.hpp"
#include "content/proving_ground.hpp"
#include "content/tank_sounds.hpp"
#include "content/turret_assembly.hpp"
#include "controls/turret_turning.hpp"
#include "core/game_controller.hpp"
#include "core/input_types.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "drive/wall_builder.hpp"
#include "platform/core/log.hpp"
#include "platform/core/templates.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <string>

using namespace eng;

namespace content {

namespace {

using L = Shooting_Range_Layout;

constexpr float kSwipeTurnSpeed = 1.2f; // degrees per 1/60 s at full rate: 36 degrees per second

// Depth first, starting with the node itself; the first match wins, and null means that no node in
// the tree has the name.
Node* findInTree(Node& n, std::string_view name) {
    if (n.name() == name) return &n;
    for (const auto& c : n.children())
        if (Node* f = findInTree(*c, name)) return f;
    return nullptr;
}

std::shared_ptr<Node> makePlayerTank() {
    auto root = makeMediumTank(TrackKind::Belt, "Player_Tank");
    if (auto* id = root->getComponent<Tank_ID_Control_CS>()) {
        id->Tank_ID = 1;
        id->Relationship = 0;
        id->Input_Type = tank::kInputTouchJoystick;
        id->ReSpawn_Flag = true;
        // The same path under which registerShootingRangeTanks() adds this factory, so the tank
        // carries the key of its own template. Change both together.
        id->Prefab_Path = kShootingRangePlayerPath;
    }
    // The turret goes on before the search for its base below, which sees only nodes that are
    // already in the tree. If the base is not found, the tank is still built, just without swipe
    // turning.
    addMediumTurret(*root);
    addTankSounds(*root);
    // Swipes across the middle of the screen turn the turret by hand as well.
    if (Node* base = findInTree(*root, tank::kTurretBase))
        base->addComponent<turretRotate>()->speed = kSwipeTurnSpeed;
    addGunSight(*root);
    addHeadLamp(*root);
    OrbitCameraSettings view;
    view.distance = 12; // far enough back to see the lane past the turret
    view.follow = true;
    addOrbitCamera(*root, view);
    return root;
}

std::shared_ptr<Node> makeTargetTank() {
    // A static track: the target only stands there, and costs no belt bodies.
    auto root = makeMediumTank(TrackKind::Static, "Target_Tank");
    // Relationship differs from the player's 0, which puts the two tanks on different sides, and
    // ReSpawn_Flag is off, unlike the player's.
    if (auto* id = root->getComponent<Tank_ID_Control_CS>()) {
        id->Tank_ID = 0; // never operated
        id->Relationship = 1;
        id->Input_Type = tank::kInputAI;
        id->ReSpawn_Flag = false;
        id->Prefab_Path = kShootingRangeTargetPath;
    }
    addMediumTurret(*root);
    return root;
}

// The heading is a turn about the vertical axis in degrees. Returns null, after logging the path,
// when the template cannot be loaded, so a caller that uses the result must check it.
Node* spawn(Engine& engine, const char* path, const std::string& name, const Vec3& position, float heading) {
    registerShootingRangeTanks(engine);
    Node* tmpl = engine.templates().load(path);
    if (!tmpl) {
        Log::error(std::string("The tank template '") + path + "' could not be built.");
        return nullptr;
    }
    // The instance is renamed, not the template, so one template can serve several tanks with
    // different names.
    Node* tank = engine.instantiate(*tmpl, position, Quat::euler(0, heading, 0));
    tank->setName(name);
    return tank;
}

Node* wall(Engine& engine, const std::string& name, const Vec3& at, float heading, int type, int nx, int ny,
           int nz) {
    Node* n = engine.createNode(name);
    n->setPosition(at);
    n->setEulerAngles({0, heading, 0});
    auto* builder = n->addComponent<Wall_Builder_CS>();
    builder->Type = type;
    builder->X_Number = nx;
    builder->Y_Number = ny;
    builder->Z_Number = nz;
    builder->Scale = {0.78f, 0.48f, 0.5f};
    // Build() comes last, after the type, the block counts and the scale have been set.
    builder->Build();
    return n;
}

// The position is the centre of the box, so a barrier standing on the ground needs y at half its
// height: 1.25 for a height of 2.5. Collider and mesh take the same size, so shots meet what is
// seen.
Node* barrier(Engine& engine, const std::string& name, const Vec3& center, const Vec3& size) {
    Node* n = engine.createNode(name);
    n->setPosition(center);
    n->addComponent<BoxCollider>()->setSize(size);
    n->addComponent<MeshRenderer>(Mesh::box(size), Material::make({0.7f, 0.68f, 0.62f, 1}));
    return n;
}

} // namespace

// Can be called repeatedly: spawn() does so for each tank, and the has() checks skip what is
// already there. The muzzle fire entry stands for the whole set of effects, so it must stay part
// of registerEffects().
void registerShootingRangeTanks(Engine& engine) {
    TemplateLibrary& library = engine.templates();
    if (!library.has(effects::kMuzzleFire)) registerEffects(library);
    if (!library.has(kShootingRangePlayerPath)) library.add(kShootingRangePlayerPath, makePlayerTank);
    if (!library.has(kShootingRangeTargetPath)) library.add(kShootingRangeTargetPath, makeTargetTank);
}

void buildShootingRange(Engine& engine) {
    addGround(engine);
    addSunlight(engine);
    engine.createNode(std::string(tank::kGameController))->addComponent<Game_Controller_CS>();

    // Block walls along both sides of the lane, and the covered stack in the yard beside the left one.
    wall(engine, "Wall_Left", {-L::kWallX, 0, L::kWallZ}, 90, 1, 8, 4, 1);
    // Turned by 90 degrees, the row of 8 blocks runs along the lane instead of across it.
    wall(engine, "Wall_Right", {L::kWallX, 0, L::kWallZ}, 90, 1, 8, 4, 1);
    // Covers x from -12.5 to -8.5 and z from 33.0 to 33.4, in front of the stack at z = 35 as seen
    // from the player's end.
    barrier(engine, "Barrier", {L::kYardX + 0.5f, 1.25f, L::kBarrierZ}, {4, 2.5f, 0.4f});
    wall(engine, "Wall_Covered", {L::kYardX + 0.5f, 0, L::kCoveredStackZ}, 0, 3, 2, 2, 1);
    wall(engine, "Wall_Practice", {L::kPracticeWallX, 0, L::kPracticeWallZ}, 0, 1, 4, 4, 1);

    spawn(engine, kShootingRangePlayerPath, "Player_Tank", Vec3::zero(), 0);
    spawn(engine, kShootingRangeTargetPath, "Target_Tank", {0, 0, L::kTargetDistance}, L::kTargetHeading);

    addTankHud(engine);
}

TouchHud addTankHud(Engine& engine) {
    // The swipe node is made first because addTouchHud() takes it as an argument.
    Node* swipe = engine.createNode("Turret_Swipe");
    swipe->addComponent<SmoothMoveSwipe>()->anyFinger = true; // the right thumb swipes while the left drives
    return addTouchHud(engine, swipe);
}

} // namespace content
