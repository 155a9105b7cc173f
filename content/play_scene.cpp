#include "content/play_scene.hpp"
#include "content/ai_tank.hpp"
#include "content/city_layout.hpp"
#include "content/mission_hud.hpp"
#include "content/shooting_range.hpp"
#include "core/game_controller.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "platform/core/log.hpp"
#include "platform/core/templates.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <algorithm>
#include <string>

using namespace eng;

namespace content {

namespace {

// The shooting range's player tank, its orbit camera set farther back and higher for the streets.
constexpr const char* kCityPlayerPath = "Tanks/City_Player";
constexpr float kCameraDistance = 20;
constexpr float kCameraPitch = 11;

Node* findBelow(Node& n, std::string_view name) {
    for (const auto& c : n.children()) {
        if (c->name() == name) return c.get();
        if (Node* d = findBelow(*c, name)) return d;
    }
    return nullptr;
}

// What the police aim at and chase, riding on the main body: a point on the ground under the hull (so a
// car turning to face it stays level), and a trigger round the whole tank tagged "Player" (which police
// shots and cars' bumpers meet before the hull itself).
void addPoliceTargets(Node& tankRoot) {
    Node* body = tankRoot.find(tank::kMainBody);
    if (!body) return;
    Node* ground = body->createChild(kCarTargetName);
    ground->setLocalPosition({0, -body->localPosition().y, 0});

    // The whole tank, and the top of its running gear (every part that moves on a body of its own).
    Bounds all;
    bool first = true;
    float gearTop = 0;
    for (MeshRenderer* r : tankRoot.getComponentsInChildren<MeshRenderer>(true)) {
        if (!r->mesh()) continue;
        const Bounds b = r->worldBounds(); // the detached tree stands at its origin
        if (first)
            all = b;
        else
            all.encapsulate(b);
        first = false;
        const Node* owner = &r->node();
        while (owner && !owner->getComponent<RigidBody>())
            owner = owner->parent();
        if (owner && owner != body) gearTop = std::max(gearTop, b.max().y);
    }
    // Wider and longer than the tank, so shots and bumpers count as they arrive whatever the frame rate,
    // but above the running gear: the wheels and track links would otherwise touch it all the time.
    constexpr float kMargin = 0.5f;
    const Vec3 lo{all.min().x - kMargin, gearTop + 0.05f, all.min().z - kMargin};
    const Vec3 hi = all.max() + Vec3{kMargin, 0.3f, kMargin};
    Node* zone = body->createChild(kHitZoneName);
    zone->setTag(std::string(tank::kTagPlayer));
    zone->setLayer(tank::kLayerIgnoreRays); // the kit's rays, and the shells, pass it
    zone->setLocalPosition((lo + hi) * 0.5f - body->localPosition());
    auto* box = zone->addComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize(hi - lo);
}

void registerCityPlayer(Engine& engine) {
    registerShootingRangeTanks(engine);
    if (engine.templates().has(kCityPlayerPath)) return;
    engine.templates().add(kCityPlayerPath, [&engine]() -> std::shared_ptr<Node> {
        Node* original = engine.templates().load(kShootingRangePlayerPath);
        if (!original) return nullptr;
        auto copy = original->clone();
        if (auto* id = copy->getComponent<Tank_ID_Control_CS>()) id->Prefab_Path = kCityPlayerPath;
        if (Node* pivot = findBelow(*copy, "Camera_Pivot")) {
            pivot->setLocalEulerAngles({0, 90, kCameraPitch});
            if (Node* cam = pivot->find("Camera")) cam->setLocalPosition({kCameraDistance, 0, 0});
        }
        addPoliceTargets(*copy);
        return copy;
    });
}

Node* spawnPlayer(Engine& engine, const Node& marker) {
    registerCityPlayer(engine);
    Node* tmpl = engine.templates().load(kCityPlayerPath);
    if (!tmpl) {
        Log::error("PlayScene: the player's tank template could not be built.");
        return nullptr;
    }
    Node* tank = engine.instantiate(*tmpl, marker.position(), marker.rotation());
    tank->setName("Player_Tank");
    return tank;
}

} // namespace

PlaySceneNodes buildPlaySceneNodes(Engine& engine) {
    const city::Layout& map = city::layout();
    PlaySceneNodes s;
    s.city = buildCity(engine);
    engine.createNode(std::string(tank::kGameController))->addComponent<Game_Controller_CS>();

    s.startMarker = engine.createNode("Start_Marker");
    s.startMarker->setTag("carPos");
    s.startMarker->setPosition(map.playerStart);
    s.startMarker->setEulerAngles({0, map.playerHeading, 0});
    s.player = spawnPlayer(engine, *s.startMarker);
    addTankHud(engine);

    registerPoliceTemplates(engine.templates());
    s.destructionSound = addCarDestructionSound(engine);
    for (int g = 0; g < 6; ++g)
        s.groups[static_cast<size_t>(g)] = engine.createNode("Car_Group_" + std::to_string(g));
    for (size_t i = 0; i < map.carSpawns.size(); ++i) {
        const city::SpawnPoint& p = map.carSpawns[i];
        const int n = static_cast<int>(i) + 1;
        PoliceCarNodes car =
            spawnPoliceCar(engine, n, p.position, p.heading, s.groups[static_cast<size_t>(p.group)]);
        if (car.root && s.player) equipPoliceCar(engine, car, *s.player);
        s.cars.push_back(car);
    }
    equipPlayScene(engine, s);
    // The streets and squares as a navigation mesh, wide enough for the tank, so the cars (and a tank
    // that plans) keep to them.
    if (auto* nav = engine.subsystem<NavigationSystem>()) {
        useTankNavigation(engine);
        NavMeshSettings& city = nav->settings();
        city.cellSize = 0.6f; // coarse enough to bake the whole map while the scene loads
        city.cellHeight = 0.25f;
        city.tileSize = 64;
        nav->bake();
    }
    return s;
}

void buildPlayScene(Engine& engine) {
    const PlaySceneNodes s = buildPlaySceneNodes(engine);
    // The mission: the level switches on the car groups it uses, counts the wrecks against its goal and
    // ends on the completion or failure screen.
    MissionSceneParts parts;
    parts.playerTank = s.player;
    for (size_t g = 0; g < s.groups.size(); ++g) {
        s.groups[g]->setActive(false);
        parts.carGroups[g] = s.groups[g];
    }
    parts.fireButton = engine.findNode("Fire_Button");
    addMissionToPlayScene(engine, parts);
}

} // namespace content
