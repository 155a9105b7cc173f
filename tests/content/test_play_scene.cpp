// PlayScene, headless: the city's solid parts where the map says, the player's tank at the start marker,
// the 21 numbered police cars in their groups, a clean ten-second run, and real shells against the props
// and a car's hit trigger.
#include "cameras/gun_camera.hpp"
#include "content/city_layout.hpp"
#include "content/city_props.hpp"
#include "content/game_setup.hpp"
#include "content/play_scene.hpp"
#include "content/scenes.hpp"
#include "controls/game_manager.hpp"
#include "core/tank_messages.hpp"
#include "enemies/enemy_cars.hpp"
#include "mission/target_manager.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include "platform/input/key_codes.hpp"
#include "platform/math/mathf.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "tests/test_support.hpp"
#include "weapons/cannon_vertical.hpp"
#include "weapons/turret_horizontal.hpp"
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace eng;
using testing_support::EngineTest;
namespace city = content::city;

namespace {

struct PlayScene : EngineTest {
    content::PlaySceneNodes scene;
    Node* player = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        content::installSubsystems(*engine, {});
        scene = content::buildPlaySceneNodes(*engine);
        player = scene.player;
        ASSERT_NE(player, nullptr);
        engine->runSeconds(1.5f); // the tank settles on its tracks, the props on the ground
    }

    // A ray straight down from high above a ground point: what it meets first.
    RaycastHit downAt(float x, float z) {
        RaycastHit hit;
        Physics::raycast({x, 200, z}, Vec3::down(), hit, 400);
        return hit;
    }

    // Locks the turret on a node and waits until the gun points at it, as the shooting range tests do.
    void aimAt(Node* target) {
        player->broadcast(tank::msg::Set_Lock_On, target);
        Node* base = player->find("MainBody/Turret/Turret_Base");
        ASSERT_NE(base, nullptr);
        auto* turret = base->getComponent<Turret_Horizontal_CS>();
        auto* gun = base->find("Cannon_Base")->getComponent<Cannon_Vertical_CS>();
        ASSERT_TRUE(turret && gun);
        engine->frame();
        for (int i = 0; i < 900; ++i) {
            if (std::fabs(turret->Target_Angle) < 0.02f && std::fabs(gun->Target_Angle) < 0.02f) break;
            engine->frame();
        }
        EXPECT_LT(std::fabs(turret->Target_Angle), 0.05f);
        EXPECT_LT(std::fabs(gun->Target_Angle), 0.05f);
    }
    void fire() {
        const Vec2 button = Game_Manager::fireRect(1280, 720).center();
        engine->input().touchEvent(0, TouchPhase::Began, button);
        engine->frame();
        engine->input().touchEvent(0, TouchPhase::Ended, button);
        engine->frame();
    }
    Node* nearestProp(const char* name, const Vec3& to) const {
        Node* best = nullptr;
        for (const auto& c : scene.city.props->children())
            if (c->name() == name && !c->going() &&
                (!best || Vec3::distance(c->position(), to) < Vec3::distance(best->position(), to)))
                best = c.get();
        return best;
    }
};

} // namespace

TEST_F(PlayScene, StandsTheTankAndTwentyOneNumberedCarsInTheCity) {
    const city::Layout& map = city::layout();
    content::registerScenes(*engine);
    EXPECT_GE(engine->scenes().indexOf("PlayScene"), 0);

    Node* marker = engine->findWithTag("carPos");
    ASSERT_EQ(marker, scene.startMarker);
    EXPECT_LT(Vec3::distance(player->position(), marker->position()), 0.5f);
    EXPECT_TRUE(player->compareTag("Player"));

    for (int g = 0; g < 6; ++g) {
        Node* group = engine->findNode("Car_Group_" + std::to_string(g));
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->activeInHierarchy());
        EXPECT_EQ(static_cast<int>(group->children().size()), city::kGroupSizes[g]);
    }
    ASSERT_EQ(scene.cars.size(), 21u);
    for (int n = 1; n <= 21; ++n) {
        SCOPED_TRACE("car " + std::to_string(n));
        const content::PoliceCarNodes& car = scene.cars[static_cast<size_t>(n - 1)];
        const std::string num = std::to_string(n);
        ASSERT_TRUE(car.root && car.body && car.hurdle && car.contact);
        EXPECT_EQ(car.number, n);
        EXPECT_EQ(car.root->parent(), scene.groups[static_cast<size_t>(city::groupOfCar(n))]);
        EXPECT_EQ(engine->findWithTag("Car" + num), car.body);
        EXPECT_EQ(car.body->name(), "Police" + num);
        EXPECT_EQ(engine->findWithTag("Hurdle" + num), car.hurdle);
        EXPECT_EQ(car.hurdle->layer(), 2);
        EXPECT_TRUE(car.hurdle->getComponent<BoxCollider>()->isTrigger());
        EXPECT_TRUE(car.contact->compareTag("Car"));
        EXPECT_TRUE(car.body->getComponent<RigidBody>()->isKinematic());
        for (Node* n2 : {car.lightBar, car.redLight, car.blueLight, car.gun, car.muzzle, car.siren, car.smoke,
                         car.fire, car.explosion})
            ASSERT_NE(n2, nullptr);
        EXPECT_FALSE(car.siren->activeSelf());
        EXPECT_FALSE(car.smoke->activeSelf() || car.fire->activeSelf() || car.explosion->activeSelf());
        // Placed at its spawn point; the ones closing in have come up to 9 units nearer in the settling time.
        EXPECT_LT(Vec3::distance(car.root->position(), map.carSpawns[static_cast<size_t>(n - 1)].position),
                  9.5f);
    }
    Node* sound = engine->findNode("wait4secFun");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->find("Destruction_Sound"), nullptr);
    EXPECT_FALSE(sound->find("Destruction_Sound")->activeSelf());

    // The colliders are where the map has them: under a car only the car itself and then the road, and a
    // building's roof over its lot.
    for (size_t i = 0; i < map.carSpawns.size(); ++i) {
        const Vec3 p = map.carSpawns[i].position;
        float lowest = 1e9f;
        for (const RaycastHit& hit : Physics::raycastAll({p.x, 200, p.z}, Vec3::down(), 400)) {
            lowest = std::min(lowest, hit.point.y);
            if (hit.point.y > 0.01f) {
                EXPECT_TRUE(hit.node->isChildOf(scene.cars[i].root)) << hit.node->path();
            }
        }
        EXPECT_NEAR(lowest, 0, 0.01f) << "car " << i + 1;
    }
    for (size_t i = 0; i < map.buildings.size(); i += 7) {
        const city::Building& b = map.buildings[i];
        RaycastHit hit = downAt(b.footprint.center().x, b.footprint.center().y);
        EXPECT_GT(hit.point.y, b.height) << "building " << i;
    }
    // Batched: the unmoving city is a few meshes per ground chunk, not one per building, lamp or tree.
    const size_t pieces = map.buildings.size() + map.lamps.size() + map.trees.size();
    EXPECT_LT(scene.city.scenery->children().size() * 5, pieces) << scene.city.scenery->children().size();
    EXPECT_GT(scene.city.triangles, 50000u);
    for (const auto& line : log->lines())
        if (line.level != LogLevel::Debug) ADD_FAILURE() << line.text; // a clean start
}

TEST_F(PlayScene, RunsTenSecondsWithoutNaNOrErrors) {
    engine->runSeconds(10);
    bool finite = true;
    std::string bad;
    engine->forEachNode([&](Node& n) {
        if (!n.position().isFinite() || !n.rotation().isFinite()) {
            finite = false;
            bad = n.path();
        }
    });
    EXPECT_TRUE(finite) << bad;
    Node* body = player->find("MainBody");
    ASSERT_NE(body, nullptr);
    EXPECT_LT(Vec3::distance(body->position(), scene.startMarker->position()), 2.0f); // no input: it stays
    EXPECT_GT(body->position().y, 0);
    // Nothing fell through the ground.
    for (const auto& prop : scene.city.props->children())
        EXPECT_GT(prop->position().y, 0) << prop->name();
    for (const auto& line : log->lines())
        if (line.level != LogLevel::Debug) ADD_FAILURE() << line.text;
}

TEST_F(PlayScene, AShellBreaksABarrierAndKnocksADrumAside) {
    Node* barrier = nearestProp("Barrier", {6.8f, 0, 34});
    ASSERT_NE(barrier, nullptr);
    ASSERT_NE(barrier->getComponent<Breakable_Prop>(), nullptr);
    Ref<Node> target = barrier;
    aimAt(barrier);
    fire();
    engine->runSeconds(1);
    EXPECT_FALSE(target) << "the barrier should have broken";
    int pieces = 0;
    for (const auto& r : engine->roots())
        pieces += r->name() == "Prop_Piece" && !r->going();
    EXPECT_EQ(pieces, 3);

    engine->runSeconds(1.5f); // reloaded
    Node* drum = nearestProp("Barrel", {8.6f, 0, 18});
    ASSERT_NE(drum, nullptr);
    const Vec3 before = drum->position();
    aimAt(drum);
    fire();
    engine->runSeconds(1);
    EXPECT_GT(Vec3::distance(drum->position(), before), 0.5f);
}

TEST_F(PlayScene, TheTankClimbsAKerbOntoASquare) {
    // On Avenue P60 beside the south-east square, facing east: the kerb 9 ahead, open paving beyond it.
    player->setPosition({58, 0, -78});
    player->setEulerAngles({0, 90, 0});
    player->broadcast(tank::msg::Set_Input_Type, 0); // keyboard
    engine->runSeconds(1);
    Node* body = player->find("MainBody");
    Node* wheel = body->find("RoadWheels/RoadWheel_L_3");
    ASSERT_NE(wheel, nullptr);
    const float wheelOnRoad = wheel->position().y;
    engine->input().keyEvent(keyFromName("w"), true);
    engine->runSeconds(4);
    engine->input().keyEvent(keyFromName("w"), false);
    engine->runSeconds(1.5f);
    EXPECT_GT(body->position().x, 75); // all of it past the kerb at x = 67 and the sidewalk
    // Up on the paving: the first thing under the tank is the square's slab, and the tracks rest on it.
    bool onSlab = false;
    for (const RaycastHit& h : Physics::raycastAll(body->position(), Vec3::down(), 5))
        if (!h.node->isChildOf(player)) {
            onSlab = h.node->name() == "Sidewalk" && h.point.y > city::layout().kerbHeight * 0.9f;
            break;
        }
    EXPECT_TRUE(onSlab);
    EXPECT_GT(wheel->position().y, wheelOnRoad + city::layout().kerbHeight * 0.4f);
}

TEST_F(PlayScene, AShellAtACarDownTheStreetWrecksIt) {
    // Car 1 stops some 60 units up the boulevard while the gun is laid on it.
    const content::PoliceCarNodes& car = scene.cars[0];
    Ref<Node> root = car.root;
    ASSERT_NE(car.root->getComponent<EnamyAI1>(), nullptr);
    car.root->getComponent<EnamyAI1>()->moveSpeed = 0;
    aimAt(car.body);
    const float range = Vec3::distance(car.root->position(), player->position());
    EXPECT_GT(range, 20);
    EXPECT_LT(range, 80);
    const float killed = TargetManager::NoOfTargetsKilled;
    fire();
    engine->runSeconds(1);
    EXPECT_EQ(TargetManager::NoOfTargetsKilled, killed + 1);
    EXPECT_FALSE(car.body->activeSelf());
    EXPECT_TRUE(car.explosion->activeSelf());
    int wrecks = 0;
    for (const auto& r : engine->roots())
        wrecks += r->name() == "Police_Wreck";
    EXPECT_EQ(wrecks, 1);
    engine->runSeconds(2.5f);
    EXPECT_FALSE(root) << "the car's node goes 3 s after the hit";
}

// What a player does: the sight on, the crosshair dragged onto a car down the street, FIRE. The shell
// goes where the crosshair is and wrecks the car.
TEST_F(PlayScene, AShotThroughTheGunSightHitsTheCarUnderTheCrosshair) {
    const content::PoliceCarNodes& car = scene.cars[0];
    car.root->getComponent<EnamyAI1>()->moveSpeed = 0; // it stops up the boulevard
    engine->runSeconds(1);
    const float range = Vec3::distance(car.root->position(), player->position());
    EXPECT_GT(range, 20);
    EXPECT_LT(range, 80);
    Node* sight = player->find("MainBody/Turret/Turret_Base/Cannon_Base/Gun_Sight_Mount/Gun_Camera");
    ASSERT_NE(sight, nullptr);
    auto tap = [&](Vec2 at) {
        engine->input().touchEvent(5, TouchPhase::Began, at);
        engine->frame();
        engine->input().touchEvent(5, TouchPhase::Ended, at);
        engine->frame();
    };
    tap(Game_Manager::aimRect(1280, 720).center());
    ASSERT_TRUE(Gun_Camera_CS::Camera_Flag);
    const float pixelsPerDegree = 720 / sight->getComponent<Camera>()->fieldOfView;
    const Vec3 aimPoint = car.hurdle->position();
    for (int i = 0; i < 6; ++i) { // drag, look, drag again
        const Vec3 to = sight->inverseTransformDirection(aimPoint - sight->position());
        const float right = std::atan2(to.x, to.z) * mathf::kRad2Deg;
        const float up = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * mathf::kRad2Deg;
        if (std::fabs(right) < 0.05f && std::fabs(up) < 0.05f) break;
        const Vec2 from{600, 450}, by = Vec2{right, up} * pixelsPerDegree;
        engine->input().touchEvent(1, TouchPhase::Began, from);
        engine->frame();
        engine->input().touchEvent(1, TouchPhase::Moved, from + by);
        engine->frame();
        engine->input().touchEvent(1, TouchPhase::Ended, from + by);
        engine->runSeconds(1);
    }
    RaycastHit under;
    ASSERT_TRUE(Physics::raycast(sight->position(), sight->forward(), under, 100));
    EXPECT_TRUE(under.node && under.node->isChildOf(car.root))
        << (under.node ? under.node->path() : "nothing");
    const float killed = TargetManager::NoOfTargetsKilled;
    tap(Game_Manager::fireRect(1280, 720).center());
    engine->runSeconds(1);
    EXPECT_EQ(TargetManager::NoOfTargetsKilled, killed + 1);
    EXPECT_FALSE(car.body->activeSelf());
}

TEST_F(PlayScene, CarsCloseInHoldAndShootWithoutEnteringBuildings) {
    const city::Layout& map = city::layout();
    // The mesh keeps the tank's radius from every wall, so at a corner a car may cut across the edge of
    // the sidewalk by what is left of it, never further.
    auto* nav = engine->subsystem<NavigationSystem>();
    ASSERT_NE(nav, nullptr);
    const float strip = map.sidewalkWidth - nav->settings().agentRadius;
    std::vector<city::Area> drivable;
    for (const city::Area& a : map.drivableAreas())
        drivable.push_back(a.grown(strip));
    Node* target = player->find(std::string("MainBody/") + content::kCarTargetName);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(Prefs::getInt("EnergyLoss"), 0);
    const Vec3 tankAt = target->position();
    // Slow frames, as a loaded software renderer gives: shots and cars move in long steps.
    constexpr float kSlowFrame = 0.1f;
    for (int step = 0; step < 120; ++step) { // a minute
        for (int f = 0; f < 5; ++f)
            engine->frame(kSlowFrame);
        // Nothing shoves the tank (it creeps on its tracks by a centimetre or two a second).
        if (step == 49) {
            EXPECT_LT(Vec3::distance(target->position(), tankAt), 0.5f) << "shots or cars shoved the tank";
        }
        for (const content::PoliceCarNodes& car : scene.cars) {
            const Vec3 p = car.root->position();
            ASSERT_FALSE(map.insideBuilding({p.x, p.z}, 0.5f))
                << "car " << car.number << " at " << p.x << ", " << p.z;
            EXPECT_TRUE(std::any_of(drivable.begin(), drivable.end(),
                                    [&](const auto& a) {
                                        return a.contains({p.x, p.z});
                                    }))
                << "car " << car.number << " left the streets and squares at " << p.x << ", " << p.z;
            EXPECT_NEAR(p.y, 0, 0.05f) << "car " << car.number; // level on the road, not climbing
        }
    }
    // Every car came in from across the city and holds between 8 and 14 units, or waits just behind the
    // ring when the cars already in it fill its street.
    int holding = 0;
    for (const content::PoliceCarNodes& car : scene.cars) {
        const float d = Vec3::distance(car.root->position(), target->position());
        EXPECT_GT(d, 7.9f) << "car " << car.number;
        EXPECT_LT(d, 18.0f) << "car " << car.number;
        holding += d < 14.5f;
    }
    EXPECT_GE(holding, 14);
    EXPECT_EQ(Prefs::getInt("EnergyLoss"), 10); // a police shot reached the tank
}
