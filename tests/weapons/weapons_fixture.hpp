// A small tank for the weapon tests: a root, a "MainBody" with a rigid body, and a turret root whose
// "Turret_Base", "Cannon_Base" and "Barrel_Base" all stand directly under it, as a builder leaves them.
#pragma once
#include "core/ai_operations.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include "weapons/cannon_fire.hpp"
#include "weapons/cannon_vertical.hpp"
#include "weapons/recoil_brake.hpp"
#include "weapons/turret_finishing.hpp"
#include "weapons/turret_horizontal.hpp"
#include <memory>
#include <string>
#include <vector>

namespace weapons_test {

// Records the turret messages reaching its node, with a shared sequence number to check their order.
class Weapon_Probe : public eng::ComponentOf<Weapon_Probe> {
public:
    static inline int sequence = 0;
    int completeAt = -1;
    int childAt = -1;
    std::string pathAtComplete;
    std::vector<int> selectors;
    int fires = 0;

    static void describe(eng::ClassBuilder<Weapon_Probe>& c) {
        c.message<&Weapon_Probe::Complete_Turret>("Complete_Turret")
            .message<&Weapon_Probe::Child_Turret>("Child_Turret")
            .message<&Weapon_Probe::Fire_Linkage>("Fire_Linkage")
            .message<&Weapon_Probe::Fire>("Fire");
    }
    void Complete_Turret() {
        completeAt = ++sequence;
        pathAtComplete = node().path();
    }
    void Child_Turret() { childAt = ++sequence; }
    void Fire_Linkage(int s) { selectors.push_back(s); }
    void Fire() { ++fires; }
};

// Stands in for the tank AI: only the fields the gun and the turret read.
class Gun_Test_AI : public eng::ComponentOf<Gun_Test_AI>, public AI_Operations {
public:
    static void describe(eng::ClassBuilder<Gun_Test_AI>&) {}
    bool RayCast_Check(eng::Node*, MainBody_Setting_CS*) override { return false; }
    void Set_Target(eng::Node*, MainBody_Setting_CS*) override {}
    void Lost_Target() override {}
};

struct TankWeapons : testing_support::EngineTest {
    eng::Node* root = nullptr;
    eng::Node* body = nullptr;
    eng::Node* turretRoot = nullptr;
    eng::Node* turretBase = nullptr;
    eng::Node* cannonBase = nullptr;
    eng::Node* barrelBase = nullptr;
    eng::RigidBody* rigidbody = nullptr;
    Turret_Finishing_CS* finishing = nullptr;
    Turret_Horizontal_CS* turret = nullptr;
    Cannon_Vertical_CS* gun = nullptr;
    Cannon_Fire_CS* cannon = nullptr;
    Recoil_Brake_CS* recoil = nullptr;
    Weapon_Probe* probe = nullptr; // on the barrel base

    void SetUp() override {
        EngineTest::SetUp();
        log->clear();
        Weapon_Probe::sequence = 0;
        engine->addSubsystem(std::make_unique<eng::PhysicsWorld>());
        build();
    }

    // The tank stands at the origin facing +z; the gun sits 2.8 above the ground, 0.6 ahead of the centre.
    void build() {
        root = make("Tank");
        body = make("MainBody", root);
        body->setLocalPosition({0, 1, 0});
        rigidbody = body->addComponent<eng::RigidBody>();
        rigidbody->setMass(1000);
        rigidbody->setUseGravity(false);
        rigidbody->setIsKinematic(true); // shots would send a tank with no ground under it flying
        body->addComponent<eng::BoxCollider>()->setSize({3, 1.5f, 6});
        turretRoot = make("Turret", body);
        turretRoot->setLocalPosition({0, 1, 0});
        finishing = turretRoot->addComponent<Turret_Finishing_CS>();
        turretBase = make("Turret_Base", turretRoot);
        turretBase->setLocalPosition({0, 0.5f, 0});
        turret = turretBase->addComponent<Turret_Horizontal_CS>();
        cannonBase = make("Cannon_Base", turretRoot);
        cannonBase->setLocalPosition({0, 0.8f, 0.6f});
        gun = cannonBase->addComponent<Cannon_Vertical_CS>();
        cannon = cannonBase->addComponent<Cannon_Fire_CS>();
        barrelBase = make("Barrel_Base", turretRoot);
        barrelBase->setLocalPosition({0, 0.8f, 1.2f});
        recoil = barrelBase->addComponent<Recoil_Brake_CS>();
        probe = barrelBase->addComponent<Weapon_Probe>();
    }

    // What the tank root and the main body send on the first frame, then that frame.
    void start(int inputType, int currentId = 1) {
        root->broadcast(tank::msg::Set_Input_Type, inputType);
        root->broadcast(tank::msg::Set_Tank_ID, 1);
        root->broadcast(tank::msg::Receive_Current_ID, currentId);
        body->broadcast(tank::msg::Get_MainBody_Object, body);
        engine->frame();
    }

    Gun_Test_AI* addAI() {
        auto* ai = make("AI", body)->addComponent<Gun_Test_AI>();
        root->broadcast(tank::msg::Get_AI, static_cast<eng::Component*>(ai));
        return ai;
    }

    // A target node at a world point.
    eng::Node* target(const eng::Vec3& at, const std::string& name = "Target") {
        eng::Node* n = make(name);
        n->setPosition(at);
        return n;
    }

    void key(const char* name, bool down) { engine->input().keyEvent(eng::keyFromName(name), down); }

    int logged(eng::LogLevel level, const std::string& text) const {
        int n = 0;
        for (const auto& line : log->lines())
            n += line.level == level && line.text == text;
        return n;
    }
};

} // namespace weapons_test
