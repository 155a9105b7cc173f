/*
 * Assembles small scenes entirely in code, from bare nodes, box shapes and components. One scene
 * sets two identical tank trees beside a game controller and registers the same tree as a
 * template. The other lays out ground, light, camera, a start marker, a box tank and rows of box
 * cars, then hands the tank and the car groups to the mission setup as its last step.
 */
#include "content/test_scenes.hpp"
#include "content/mission_hud.hpp"
#include "content/proving_ground.hpp"
#include "core/game_controller.hpp"
#include "core/input_types.hpp"
#include "core/main_body_setting.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "platform/core/templates.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include <string>

namespace content {

std::shared_ptr<eng::Node> makeBareTank(const std::string& name, int requestedId, int relationship) {
    auto root = eng::Node::make(name);
    auto* id = root->addComponent<Tank_ID_Control_CS>();
    id->Tank_ID = requestedId;
    id->Relationship = relationship;
    id->Input_Type = tank::kInputKeyboard;
    id->ReSpawn_Flag = true;
    // Must match the key under which buildTankCoreTest registers its template, which builds this
    // same tree.
    id->Prefab_Path = "Tanks/Bare_Tank";
    eng::Node* body = root->createChild(std::string(tank::kMainBody));
    // Held in place: this scene exercises identity and switching, not driving.
    body->addComponent<eng::RigidBody>()->setIsKinematic(true);
    body->addComponent<eng::BoxCollider>()->setSize({3, 1.5f, 6});
    body->addComponent<MainBody_Setting_CS>();
    return root;
}

void buildTankCoreTest(eng::Engine& engine) {
    engine.templates().add("Tanks/Bare_Tank", [] { return makeBareTank("Bare_Tank", 1, 0); });
    engine.createNode("Controller")->addComponent<Game_Controller_CS>();
    auto a = makeBareTank("Tank_1", 1, 0);
    a->setPosition({0, 0, 0});
    engine.addRoot(a);
    auto b = makeBareTank("Tank_2", 1, 1);
    b->setPosition({10, 0, 20});
    engine.addRoot(b);
}

namespace {
// Collider and mesh share one size, so what is seen is what is hit; `at` is the centre of the box.
eng::Node* box(eng::Engine& engine, const std::string& name, eng::Node* parent, const eng::Vec3& at,
               const eng::Vec3& size, const eng::Color& color) {
    eng::Node* n = engine.createNode(name, parent);
    n->setPosition(at);
    n->addComponent<eng::BoxCollider>()->setSize(size);
    n->addComponent<eng::MeshRenderer>(eng::Mesh::box(size), eng::Material::make(color));
    return n;
}
} // namespace

void buildMissionTest(eng::Engine& engine) {
    addGround(engine);
    addSunlight(engine);
    eng::Node* view = engine.createNode("Camera");
    view->setTag("MainCamera");
    view->setPosition({0, 16, -34});
    view->lookAt({0, 0, 8});
    view->addComponent<eng::Camera>();
    eng::Node* marker = engine.createNode("Start_Marker");
    marker->setTag("carPos");
    marker->setPosition({0, 0, -10});

    eng::Node* tank = engine.createNode("Player_Tank");
    tank->setTag("Player");
    eng::Node* body = box(engine, "MainBody", tank, {0, 1, 0}, {3, 1.5f, 6}, {0.3f, 0.4f, 0.25f, 1});
    body->addComponent<eng::RigidBody>()->setMass(2000);

    MissionSceneParts parts;
    parts.playerTank = tank;
    // Runs on across the groups, so car names stay unique: group 0 has Car1, group 1 has Car2 and
    // Car3, group 2 has Car4 to Car6.
    int car = 1;
    for (int g = 0; g < 6; ++g) {
        eng::Node* group = engine.createNode("Car_Group_" + std::to_string(g));
        for (int i = 0; i <= g; ++i, ++car) {
            // Rows start at x = -15 with 6 between centres and lie 8 apart in z; the last car of
            // group 5 stands at x = 15, z = 60.
            const float x = static_cast<float>(i) * 6 - 15, z = static_cast<float>(g) * 8 + 20;
            box(engine, "Car" + std::to_string(car), group, {x, 0.8f, z}, {2, 1.5f, 4.5f},
                {0.15f, 0.2f, 0.6f, 1})
                ->setTag("Car");
        }
        // Every group starts inactive, so no car is in play until its group is switched on.
        group->setActive(false);
        parts.carGroups[static_cast<size_t>(g)] = group;
    }
    addMissionToPlayScene(engine, parts);
}

} // namespace content
