#include "content/test_scenes.hpp"
#include "core/game_controller.hpp"
#include "core/input_types.hpp"
#include "core/main_body_setting.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "platform/core/templates.hpp"
#include "platform/physics/physics.hpp"

namespace content {

std::shared_ptr<eng::Node> makeBareTank(const std::string& name, int requestedId, int relationship) {
    auto root = eng::Node::make(name);
    auto* id = root->addComponent<Tank_ID_Control_CS>();
    id->Tank_ID = requestedId;
    id->Relationship = relationship;
    id->Input_Type = tank::kInputKeyboard;
    id->ReSpawn_Flag = true;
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

} // namespace content
