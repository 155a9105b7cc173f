// PlayScene's enemy side: the behaviour the police cars and the scene carry. The city and the car trees
// are built in play_scene.cpp and police_car.cpp; only components are attached here.
//
// Each numbered car keeps its distance from the tank (EnamyAI N), fires its roof gun in volleys when the
// tank is near (lookatttt, firing police shots), turns and flashes its beacons (SirenEffect, CopLight) and
// sounds its siren while the tank is within earshot (TriggerSirenSound). The scene carries the
// destruction sound (wait4secFunn); the tank carries contact damage (EECollider), the speedometer and the
// end-of-game stop.
//
// The cars pursue along the streets: each walks a navigation agent on the mesh baked over the city
// (navMash sends it after the tank), so none drives into a building, and its body turns the way it drives.
#include "content/city_layout.hpp"
#include "content/play_scene.hpp"
#include "content/police_sounds.hpp"
#include "controls/game_manager.hpp"
#include "controls/scene_helpers.hpp"
#include "controls/speedometer.hpp"
#include "controls/vehicle_helpers.hpp"
#include "core/tank_names.hpp"
#include "enemies/enemy_cars.hpp"
#include "enemies/enemy_pursuit.hpp"
#include "enemies/police_lights.hpp"
#include "enemies/police_shots.hpp"
#include "platform/core/templates.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/render/light.hpp"
#include "platform/render/texture.hpp"

using namespace eng;

namespace content {

namespace {

constexpr float kCarSpeed = 6; // units per second while closing in or backing off
constexpr float kCarAgentRadius = 1.4f;
constexpr float kCarAcceleration = 12;
constexpr int kBeaconTurn = 420; // degrees per second
constexpr float kFlickerPeriod = 0.18f;
constexpr float kSpeedometerTop = 60; // km/h at the needle's end stop

Node* carTarget(Node& player) {
    Node* body = player.find(tank::kMainBody);
    Node* target = body ? body->find(kCarTargetName) : nullptr;
    return target ? target : body ? body : &player;
}

void beaconFlicker(Node* light, float delay) {
    if (!light) return;
    auto* cop = light->addComponent<CopLight>();
    cop->flickering = true;
    cop->speedFlicker = kFlickerPeriod;
    cop->delayFlicker = delay;
}

} // namespace

void equipPoliceCar(Engine& engine, const PoliceCarNodes& car, Node& player) {
    Node* body = player.find(tank::kMainBody);
    // Distance keeping and destruction.
    Enemy_Car* ai = enemy_cars::addCar(*car.root, car.number, car.body);
    if (ai) {
        ai->Player = carTarget(player);
        ai->moveSpeed = kCarSpeed;
        ai->Smoke = car.smoke;
        ai->Fire = car.fire;
        ai->Explosion = car.explosion;
        ai->burncarPrefabe = engine.templates().load(std::string(kPoliceWreckPath));
    }
    // Pursuit along the streets.
    auto* agent = car.root->addComponent<NavMeshAgent>();
    agent->movesNode = true;
    agent->speed = kCarSpeed;
    agent->radius = kCarAgentRadius;
    agent->acceleration = kCarAcceleration;
    car.root->addComponent<navMash>()->Target = carTarget(player);
    car.root->addComponent<PursuitHeading>()->Body = car.body;
    // The roof gun.
    if (car.gun) {
        auto* gun = car.gun->addComponent<lookatttt>();
        gun->target = body;
        gun->Player = body;
        gun->pointoffire = car.muzzle;
        gun->Explosionfire = engine.templates().load(std::string(kPoliceGunFlashPath));
        gun->bulletsfirePolice = engine.templates().load(std::string(kPoliceShotPath));
    }
    // Beacons that turn and flash in turn, and the siren near the tank.
    if (car.lightBar && car.redLight && car.blueLight) {
        auto* spin = car.lightBar->addComponent<SirenEffect>();
        spin->redLight = car.redLight->getComponent<Light>();
        spin->blueLight = car.blueLight->getComponent<Light>();
        spin->Speed = kBeaconTurn;
        spin->blueTemp = {0, 180, 0};
    }
    beaconFlicker(car.redLight, 0);
    beaconFlicker(car.blueLight, kFlickerPeriod);
    if (car.siren) {
        auto* siren = car.root->addComponent<TriggerSirenSound>();
        siren->player = body;
        siren->police1 = car.body;
        siren->sirenObject = car.siren;
    }
}

void equipPlayScene(Engine& engine, const PlaySceneNodes& scene) {
    // The police shot flies and signals its hit.
    if (Node* shot = engine.templates().load(std::string(kPoliceShotPath)))
        if (!shot->getComponent<policebulletFire>()) {
            shot->addComponent<policebulletFire>();
            shot->addComponent<bulletpoliceEnergy>();
        }
    if (scene.destructionSound)
        scene.destructionSound->addComponent<wait4secFunn>()->SoundContainer =
            scene.destructionSound->find("Destruction_Sound");
    if (!scene.player) return;
    Node* body = scene.player->find(tank::kMainBody);
    if (!body) return;
    if (Node* zone = body->find(kHitZoneName)) zone->addComponent<EECollider>();
    auto* meter = body->addComponent<speedometer>();
    meter->dialTex = Texture::ring(128, Color::white(), 0.1f);
    meter->needleTex = Texture::solid({1, 0.3f, 0.2f, 1});
    meter->topSpeed = kSpeedometerTop;
    meter->stopAngle = -135;
    meter->topSpeedAngle = 135;
    // The fire and aim controls show it only through the gun sight.
    if (auto* controls = engine.findComponent<Game_Manager>()) controls->speedometerP = body;
    body->addComponent<stopTank>();
}

} // namespace content
