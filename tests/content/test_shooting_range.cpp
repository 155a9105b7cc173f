#include "content/game_setup.hpp"
#include "content/scenes.hpp"
#include "content/shooting_range.hpp"
#include "controls/game_manager.hpp"
#include "core/tank_messages.hpp"
#include "damage/damage_control.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include "weapons/bullet_control.hpp"
#include "weapons/bullet_generator.hpp"
#include "weapons/cannon_vertical.hpp"
#include "weapons/turret_horizontal.hpp"
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace eng;
using testing_support::EngineTest;
using L = content::Shooting_Range_Layout;

// The whole scene, headless: the player's tank fires through the touch fire button.
struct ShootingRange : EngineTest {
    Node* player = nullptr;
    Node* target = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        content::installSubsystems(*engine, {});
        content::buildShootingRange(*engine);
        engine->runSeconds(1.5f); // the tanks settle on their tracks
        player = engine->findNode("Player_Tank");
        target = engine->findNode("Target_Tank");
        ASSERT_TRUE(player && target);
    }

    Node* playerPart(const char* path) const { return player->find(path); }
    Node* targetTurret() const { return target->find("MainBody/Turret/Turret_Base"); }

    // Locks the player's turret on a node and waits until the gun points at it.
    void aimAt(Node* aimPoint) {
        player->broadcast(tank::msg::Set_Lock_On, aimPoint);
        auto* turret = playerPart("MainBody/Turret/Turret_Base")->getComponent<Turret_Horizontal_CS>();
        auto* gun = playerPart("MainBody/Turret/Turret_Base/Cannon_Base")->getComponent<Cannon_Vertical_CS>();
        ASSERT_TRUE(turret && gun);
        engine->frame();
        for (int i = 0; i < 600; ++i) {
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
    Node* marker(const Vec3& at) {
        Node* n = make("Aim_Point");
        n->setPosition(at);
        return n;
    }
    std::vector<Node*> shells(const char* name) const {
        std::vector<Node*> out;
        for (const auto& r : engine->roots())
            if (r->name() == name && !r->going()) out.push_back(r.get());
        return out;
    }
    static std::vector<Vec3> blockPositions(Node* wall) {
        std::vector<Vec3> out;
        for (const auto& b : wall->children())
            out.push_back(b->position());
        return out;
    }
    static int movedBlocks(Node* wall, const std::vector<Vec3>& before, float by) {
        int n = 0;
        for (size_t i = 0; i < before.size() && i < wall->children().size(); ++i)
            n += Vec3::distance(wall->children()[i]->position(), before[i]) > by;
        return n;
    }
};

TEST_F(ShootingRange, StandsReadyWithAssembledTurrets) {
    EXPECT_TRUE(player->compareTag("Player"));
    EXPECT_TRUE(target->compareTag("Untagged"));
    EXPECT_NE(playerPart("MainBody/Turret/Turret_Base/Cannon_Base/Barrel_Base/Bullet_Generator"), nullptr);
    EXPECT_NE(target->find("MainBody/Turret/Turret_Base/Cannon_Base/Barrel_Base"), nullptr);
    EXPECT_NEAR(target->find("MainBody")->position().z, L::kTargetDistance, 0.5f);
    EXPECT_NE(engine->findNode("Slider"), nullptr);
    content::registerScenes(*engine);
    EXPECT_GE(engine->scenes().indexOf("Shooting_Range"), 0); // a plain run opens the game; --scene this
    for (const auto& line : log->lines())
        ADD_FAILURE() << line.text; // a clean start
}

TEST_F(ShootingRange, SquareHitOnTheTargetsTurretDestroysTheTank) {
    aimAt(targetTurret()->find("Turret_Armour"));
    fire();
    engine->runSeconds(1);
    EXPECT_NE(targetTurret()->getComponent<RigidBody>(), nullptr); // the turret came off
    EXPECT_TRUE(target->compareTag("Finish"));
    EXPECT_EQ(target->find("MainBody")->getComponent<Damage_Control_CS>(), nullptr);
}

TEST_F(ShootingRange, GlancingHitLeavesTheTargetStanding) {
    Node* turret = targetTurret();
    turret->setLocalEulerAngles({0, 40, 0}); // its faces meet the shot at 40 and 50 degrees
    engine->frame();
    Node* armourNode = turret->find("Turret_Armour");
    aimAt(armourNode);
    fire();
    ASSERT_EQ(shells("Bullet_AP").size(), 1u);
    Ref<Bullet_Control_CS> shell = shells("Bullet_AP")[0]->getComponent<Bullet_Control_CS>();
    engine->runSeconds(1);
    ASSERT_TRUE(shell);                             // it did not go through
    EXPECT_EQ(shell->Hit_Object.get(), armourNode); // it did strike the turret
    EXPECT_EQ(turret->getComponent<RigidBody>(), nullptr);
    EXPECT_TRUE(target->compareTag("Untagged"));
    auto* armour = turret->find("Turret_Armour")->getComponent<Damage_Control_CS>();
    ASSERT_NE(armour, nullptr);
    EXPECT_TRUE(armour->Live_Flag);
}

TEST_F(ShootingRange, HighExplosiveShellMovesTheUncoveredBlocksInItsRadius) {
    Node* left = engine->findNode("Wall_Left");
    Node* covered = engine->findNode("Wall_Covered");
    Node* right = engine->findNode("Wall_Right"); // 25 and more from the blast, beyond its radius of 20
    ASSERT_TRUE(left && covered && right);
    playerPart("MainBody/Turret/Turret_Base/Cannon_Base/Barrel_Base/Bullet_Generator")
        ->getComponent<Bullet_Generator_CS>()
        ->Bullet_Type = 1;
    aimAt(marker({L::kYardX, 0, L::kYardZ}));
    const auto leftBefore = blockPositions(left), coveredBefore = blockPositions(covered),
               rightBefore = blockPositions(right);
    fire();
    engine->runSeconds(1.5f);
    EXPECT_EQ(shells("Bullet_HE").size(), 0u);
    EXPECT_EQ(movedBlocks(left, leftBefore, 0.5f), static_cast<int>(leftBefore.size()));
    EXPECT_EQ(movedBlocks(covered, coveredBefore, 0.05f), 0); // behind the barrier
    EXPECT_EQ(movedBlocks(right, rightBefore, 0.05f), 0);
}

TEST_F(ShootingRange, ShellThatHitsNothingIsGoneAfterFiveSeconds) {
    // Ten degrees up: the shell clears the target and is still climbing at five seconds.
    Node* cannon = playerPart("MainBody/Turret/Turret_Base/Cannon_Base");
    cannon->getComponent<Cannon_Vertical_CS>()->Current_Angle = -10;
    cannon->setLocalEulerAngles({-10, 0, 0});
    fire();
    ASSERT_EQ(shells("Bullet_AP").size(), 1u);
    const float firedAt = Time::time();
    engine->runSeconds(4.8f - (Time::time() - firedAt));
    EXPECT_EQ(shells("Bullet_AP").size(), 1u);
    engine->runSeconds(0.4f);
    EXPECT_EQ(shells("Bullet_AP").size(), 0u);
    EXPECT_TRUE(target->compareTag("Untagged"));
}
