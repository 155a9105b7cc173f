#include "cameras/gun_camera.hpp"
#include "content/game_setup.hpp"
#include "content/hud.hpp"
#include "content/scenes.hpp"
#include "content/shooting_range.hpp"
#include "controls/game_manager.hpp"
#include "core/tank_messages.hpp"
#include "damage/damage_control.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "tests/test_support.hpp"
#include "weapons/bullet_control.hpp"
#include "weapons/bullet_generator.hpp"
#include "weapons/cannon_vertical.hpp"
#include "weapons/turret_horizontal.hpp"
#include <algorithm>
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
    void fire() { fireAt(Game_Manager::fireRect(1280, 720).center()); }
    // A tap by a finger of its own.
    void fireAt(Vec2 button) {
        engine->input().touchEvent(5, TouchPhase::Began, button);
        engine->frame();
        engine->input().touchEvent(5, TouchPhase::Ended, button);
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
    // The stored angle and the node's rotation are set together so that the gun's control agrees
    // with the pose. Negative pitch points up.
    cannon->getComponent<Cannon_Vertical_CS>()->Current_Angle = -10;
    cannon->setLocalEulerAngles({-10, 0, 0});
    fire();
    ASSERT_EQ(shells("Bullet_AP").size(), 1u);
    const float firedAt = Time::time();
    // The shell appeared within the two frames of the tap, so it is at most about 0.03 s older
    // than this count: roughly 4.83 s at the first check and at least 5.2 s at the second, either
    // side of five.
    engine->runSeconds(4.8f - (Time::time() - firedAt));
    EXPECT_EQ(shells("Bullet_AP").size(), 1u);
    engine->runSeconds(0.4f);
    EXPECT_EQ(shells("Bullet_AP").size(), 0u);
    EXPECT_TRUE(target->compareTag("Untagged"));
}

// ---------- touch play ----------

namespace {
float yawOf(const Node* n) {
    const Vec3 f = n->forward();
    return std::atan2(f.x, f.z) * mathf::kRad2Deg;
}
} // namespace

struct TouchPlay : ShootingRange {
    content::TouchHudLayout hud = content::TouchHudLayout::forScreen(1280, 720);
    Node* hull() const { return playerPart("MainBody"); }
    Node* turret() const { return playerPart("MainBody/Turret/Turret_Base"); }
    Node* sight() const {
        return playerPart("MainBody/Turret/Turret_Base/Cannon_Base/Gun_Sight_Mount/Gun_Camera");
    }
    float turretOnHull() const { return mathf::deltaAngle(0, turret()->localEulerAngles().y); }
    void touch(int finger, TouchPhase phase, Vec2 p) { engine->input().touchEvent(finger, phase, p); }
    // The left thumb on the stick, pushed by a deflection.
    void stick(Vec2 deflection) {
        const Vec2 centre = hud.joystickKnob.center();
        touch(0, TouchPhase::Began, centre);
        engine->frame();
        touch(0, TouchPhase::Moved, centre + deflection * (hud.joystickKnob.width * 0.5f));
    }
    // A drag by the right thumb from a free point of the sight view.
    void sightDrag(Vec2 pixels) {
        const Vec2 from{600, 450};
        touch(1, TouchPhase::Began, from);
        engine->frame();
        touch(1, TouchPhase::Moved, from + pixels);
        engine->frame();
        touch(1, TouchPhase::Ended, from + pixels);
        engine->frame();
    }
};

// Two thumbs: finger 0 drives on the stick while finger 1 holds the turn button or swipes.
TEST_F(TouchPlay, LeftThumbDrivesWhileTheRightTurnsTheTurret) {
    const Vec3 start = hull()->position();
    stick({0, 1});
    engine->runSeconds(0.3f);
    touch(1, TouchPhase::Began, hud.turnRight.center());
    engine->runSeconds(1.5f);
    touch(1, TouchPhase::Ended, hud.turnRight.center());
    engine->runSeconds(0.5f);
    EXPECT_GT(Vec3::distance(hull()->position(), start), 3);
    const float turned = turretOnHull();
    EXPECT_NEAR(turned, 36 * 1.5f, 3); // 36 degrees per second
    engine->runSeconds(0.5f);
    EXPECT_NEAR(turretOnHull(), turned, 1e-3f); // stopped with the lifted finger

    // The right thumb swipes to the left across the middle while the left still drives.
    touch(2, TouchPhase::Began, {700, 450});
    engine->frame();
    touch(2, TouchPhase::Moved, {620, 450});
    engine->runSeconds(1);
    touch(2, TouchPhase::Ended, {620, 450});
    engine->frame();
    EXPECT_NEAR(turretOnHull(), turned - 36, 3);
}

// The view swings back behind the hull a moment after the hull has turned.
TEST_F(TouchPlay, ViewIsBehindTheHullThreeSecondsAfterATurn) {
    Node* cam = playerPart("MainBody/Turret/Turret_Base/Camera_Pivot/Camera");
    const float heading = yawOf(hull());
    stick({1, 0}); // turn on the spot
    while (std::fabs(mathf::deltaAngle(heading, yawOf(hull()))) < 90 && Time::time() < 10)
        engine->frame();
    touch(0, TouchPhase::Ended, hud.joystickKnob.center());
    engine->runSeconds(3);
    EXPECT_GT(std::fabs(mathf::deltaAngle(heading, yawOf(hull()))), 85);
    EXPECT_LT(std::fabs(mathf::deltaAngle(yawOf(hull()), yawOf(cam))), 1);
}

// Aimed through the sight by touch alone, an AP shot hits the block of the practice wall 40 m out that lay
// under the crosshair.
TEST_F(TouchPlay, SightAimedShotHitsTheWallBlockUnderTheCrosshair) {
    Node* wall = engine->findNode("Wall_Practice");
    ASSERT_NE(wall, nullptr);
    Node* block = nullptr; // the second row's block nearest the wall's middle
    for (const auto& b : wall->children())
        if (!block || Vec3::distance(b->position(), {L::kPracticeWallX, 0.72f, L::kPracticeWallZ}) <
                          Vec3::distance(block->position(), {L::kPracticeWallX, 0.72f, L::kPracticeWallZ}))
            block = b.get();
    fireAt(hud.aim.center()); // the sight on
    engine->frame();
    ASSERT_TRUE(Gun_Camera_CS::Camera_Flag);
    const float pixelsPerDegree = 720 / sight()->getComponent<Camera>()->fieldOfView;
    for (int i = 0; i < 6; ++i) { // drag, look, drag again: as a player does
        const Vec3 to = sight()->inverseTransformDirection(block->position() - sight()->position());
        const float right = std::atan2(to.x, to.z) * mathf::kRad2Deg;
        const float up = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * mathf::kRad2Deg;
        if (std::fabs(right) < 0.05f && std::fabs(up) < 0.05f) break;
        sightDrag(Vec2{right, up} * pixelsPerDegree);
        engine->runSeconds(1);
    }
    RaycastHit under;
    ASSERT_TRUE(Physics::raycast(sight()->position(), sight()->forward(), under, 100));
    ASSERT_EQ(under.node, block);
    fireAt(hud.fire.center());
    ASSERT_EQ(shells("Bullet_AP").size(), 1u);
    Ref<Bullet_Control_CS> shell = shells("Bullet_AP")[0]->getComponent<Bullet_Control_CS>();
    Node* hit = nullptr; // what the shell struck, seen before it is gone
    for (int i = 0; i < 30 && shell; ++i) {
        if (Node* h = shell->Hit_Object.get()) hit = h;
        engine->frame();
    }
    EXPECT_EQ(hit, block);
}

// A shot rocks the 28 t hull a little but does not slide or turn it: the sight stays on its target.
TEST_F(TouchPlay, ShotDoesNotPushTheSightOffTarget) {
    fireAt(hud.aim.center());
    engine->runSeconds(0.5f);
    Node* target = targetTurret()->find("Turret_Armour");
    RaycastHit under;
    ASSERT_TRUE(Physics::raycast(sight()->position(), sight()->forward(), under, 100));
    const Vec3 before = hull()->position();
    const float heading = yawOf(hull());
    fireAt(hud.fire.center());
    float slide = 0;
    for (int i = 0; i < 60; ++i) {
        engine->frame();
        slide = std::max(slide, Vec3::distance(hull()->position(), before));
    }
    EXPECT_LT(slide, 0.1f);
    // The recoil of a gun laid off the hull's axis turns it by about 0.2 degrees, which settles in half a
    // second.
    EXPECT_LT(std::fabs(mathf::deltaAngle(heading, yawOf(hull()))), 0.3f);
    ASSERT_TRUE(Physics::raycast(sight()->position(), sight()->forward(), under, 100));
    EXPECT_TRUE(under.node && under.node->root() == target->root());
}
