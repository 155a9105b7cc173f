#include "content/shooting_range.hpp"
#include "content/effects.hpp"
#include "content/hud.hpp"
#include "content/medium_tank.hpp"
#include "content/proving_ground.hpp"
#include "content/tank_sounds.hpp"
#include "content/turret_assembly.hpp"
#include "controls/game_manager.hpp"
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
#include "platform/render/texture.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen_text.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_slider.hpp"
#include "platform/ui/ui_text.hpp"
#include <string>

using namespace eng;

namespace content {

namespace {

using L = Shooting_Range_Layout;

constexpr float kSwipeTurnSpeed = 2; // degrees per frame at full rate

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
        id->Prefab_Path = kShootingRangePlayerPath;
    }
    addMediumTurret(*root);
    addTankSounds(*root);
    // Swipes across the middle of the screen turn the turret by hand as well.
    if (Node* base = findInTree(*root, tank::kTurretBase))
        base->addComponent<turretRotate>()->speed = kSwipeTurnSpeed;
    addGunSight(*root);
    addHeadLamp(*root);
    OrbitCameraSettings view;
    view.distance = 12; // far enough back to see the lane past the turret
    addOrbitCamera(*root, view);
    return root;
}

std::shared_ptr<Node> makeTargetTank() {
    // A static track: the target only stands there, and costs no belt bodies.
    auto root = makeMediumTank(TrackKind::Static, "Target_Tank");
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

Node* spawn(Engine& engine, const char* path, const std::string& name, const Vec3& position, float heading) {
    registerShootingRangeTanks(engine);
    Node* tmpl = engine.templates().load(path);
    if (!tmpl) {
        Log::error(std::string("The tank template '") + path + "' could not be built.");
        return nullptr;
    }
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
    builder->Build();
    return n;
}

Node* barrier(Engine& engine, const std::string& name, const Vec3& center, const Vec3& size) {
    Node* n = engine.createNode(name);
    n->setPosition(center);
    n->addComponent<BoxCollider>()->setSize(size);
    n->addComponent<MeshRenderer>(Mesh::box(size), Material::make({0.7f, 0.68f, 0.62f, 1}));
    return n;
}

UiRect& between(Node& n, Vec2 anchorMin, Vec2 anchorMax) {
    auto* r = n.addComponent<UiRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->sizeDelta = {0, 0};
    r->anchoredPosition = {0, 0};
    return *r;
}

// A round button image; Game_Manager lays it over its touch rectangle. The label sits at the centre.
Node* buttonImage(Engine& engine, const std::string& name, const TexturePtr& look, const Color& tint,
                  const std::string& label, const Rect& at) {
    Node* n = engine.createNode(name);
    n->setPosition({0, 0, 1});
    n->setLocalScale({0, 0, 1});
    auto* image = n->addComponent<ScreenTexture>(look, at);
    image->color = tint;
    Node* text = engine.createNode(name + "_Label");
    const float w = static_cast<float>(engine.screenWidth()), h = static_cast<float>(engine.screenHeight());
    text->setPosition({at.center().x / w, at.center().y / h, 2});
    auto* t = text->addComponent<ScreenText>(label);
    t->fontSize = 20;
    t->anchor = TextAnchor::MiddleCenter;
    t->color = {1, 1, 1, 0.9f};
    return n;
}

} // namespace

Game_Manager* addFireControls(Engine& engine) {
    const float w = static_cast<float>(engine.screenWidth()), h = static_cast<float>(engine.screenHeight());
    Node* manager = engine.createNode("Game_Manager");
    auto* gm = manager->addComponent<Game_Manager>();
    gm->fireButtonImage = buttonImage(engine, "Fire_Button", Texture::circle(256, Color::white(), 0.04f),
                                      {0.85f, 0.22f, 0.16f, 0.6f}, "FIRE", Game_Manager::fireRect(w, h));
    gm->aimButtonImage = buttonImage(engine, "Aim_Button", Texture::ring(256, Color::white(), 0.12f),
                                     {1, 1, 1, 0.7f}, "AIM", Game_Manager::aimRect(w, h));

    Node* canvas = engine.createNode("HUD_Canvas");
    canvas->addComponent<Canvas>();

    // The reload bar under the fire button, as wide as the button.
    Node* bar = canvas->createChild("Slider");
    between(*bar, {Game_Manager::kFireX, 0.012f}, {Game_Manager::kFireX + Game_Manager::kFireSide, 0.036f});
    auto* reload = bar->addComponent<UiSlider>();
    reload->interactable = false;
    reload->showHandle = false;
    reload->fillColor = {0.95f, 0.75f, 0.2f, 1};
    reload->setValue(1);

    // The sight's zoom steps 1 (widest) to 4, upward at the right edge; shown by the first aim press.
    Node* zoom = canvas->createChild("Zoom_Slider");
    between(*zoom, {0.955f, 0.56f}, {0.985f, 0.92f});
    auto* steps = zoom->addComponent<UiSlider>();
    steps->minValue = 1;
    steps->maxValue = 4;
    steps->wholeNumbers = true;
    steps->direction = SliderDirection::BottomToTop;
    steps->setValue(1);
    Node* zoomLabel = zoom->createChild("Zoom_Label");
    zoomLabel->addComponent<UiRect>(UiRect::placed({0.5f, 1}, {0, 16}, {90, 26}));
    zoomLabel->addComponent<UiText>("ZOOM", 18);
    zoom->setActive(false);

    // The meter display over the sight view.
    Node* meter = canvas->createChild("dMeter");
    meter->addComponent<UiRect>(UiRect::placed({0.5f, 1}, {0, -34}, {260, 40}));
    meter->addComponent<UiText>("0.00", 26);
    meter->setActive(false);

    gm->scroll = zoom;
    gm->dMeter = meter;
    return gm;
}

void addTankHud(Engine& engine) {
    addTouchJoystick(engine);
    addFireControls(engine);
    engine.createNode("Turret_Swipe")->addComponent<SmoothMoveSwipe>();
}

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
    wall(engine, "Wall_Right", {L::kWallX, 0, L::kWallZ}, 90, 1, 8, 4, 1);
    barrier(engine, "Barrier", {L::kYardX + 0.5f, 1.25f, L::kBarrierZ}, {4, 2.5f, 0.4f});
    wall(engine, "Wall_Covered", {L::kYardX + 0.5f, 0, L::kCoveredStackZ}, 0, 3, 2, 2, 1);

    spawn(engine, kShootingRangePlayerPath, "Player_Tank", Vec3::zero(), 0);
    spawn(engine, kShootingRangeTargetPath, "Target_Tank", {0, 0, L::kTargetDistance}, L::kTargetHeading);

    addTankHud(engine);
}

} // namespace content
