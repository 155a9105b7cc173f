#include "controls/game_manager.hpp"
#include "tests/weapons/weapons_fixture.hpp"
#include <cmath>
#include <gtest/gtest.h>

using namespace eng;
using weapons_test::TankWeapons;
using weapons_test::Weapon_Probe;

using CannonFire = TankWeapons;

TEST_F(CannonFire, HoldingTheKeyFiresOncePerReloadAlternatingTheBarrelSelector) {
    start(0);
    key("x", true);
    engine->runSeconds(4.5f);
    EXPECT_EQ(probe->selectors, (std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(Game_Manager::reloadTime); // every reload end reports readiness
}

TEST_F(CannonFire, OnlyTheSelectedBarrelRecoilsAndReturnsExactlyToRest) {
    struct Barrel {
        int type;
        Recoil_Brake_CS* brake;
        Node* node;
    };
    std::vector<Barrel> barrels;
    for (int type : {0, 1, 2}) {
        Node* n = make("Barrel_" + std::to_string(type), barrelBase);
        n->setLocalPosition({0.3f * type, 0, 1});
        auto* b = n->addComponent<Recoil_Brake_CS>();
        b->Barrel_Type = type;
        barrels.push_back({type, b, n});
    }
    start(0);
    key("x", true);
    engine->runSeconds(2.1f); // the second shot, selector 2, went out just now
    key("x", false);
    for (const Barrel& b : barrels) {
        bool recoiling = b.type == 0 || b.type == 2;
        EXPECT_EQ(b.node->localPosition().z < 1 - 0.01f, recoiling) << b.type;
        EXPECT_FLOAT_EQ(b.node->localPosition().x, 0.3f * b.type);
    }
    engine->runSeconds(1);
    for (const Barrel& b : barrels) {
        EXPECT_EQ(b.node->localPosition(), (Vec3{0.3f * b.type, 0, 1})) << b.type;
        EXPECT_FALSE(b.brake->Brake_Flag || b.brake->Return_Flag);
    }
}

TEST_F(CannonFire, AShotForAnotherBarrelDoesNotStrandARunningRecoil) {
    start(4);
    recoil->Barrel_Type = 1;
    Vec3 rest = barrelBase->localPosition();
    recoil->Fire_Linkage(1);
    engine->runSeconds(0.1f);
    EXPECT_LT(barrelBase->localPosition().z, rest.z - 0.05f);
    recoil->Fire_Linkage(2);
    engine->runSeconds(1);
    EXPECT_EQ(barrelBase->localPosition(), rest);

    recoil->Recoil_Time = 0; // recoil switched off
    recoil->Fire_Linkage(1);
    engine->runSeconds(0.1f);
    EXPECT_EQ(barrelBase->localPosition(), rest);
}

TEST_F(CannonFire, JamBlocksShotsUntilItEndsEvenAfterTheReload) {
    start(0);
    key("x", true);
    engine->runSeconds(1);
    ASSERT_EQ(probe->selectors.size(), 1u);
    EXPECT_TRUE(cannon->Trouble(20));
    EXPECT_FALSE(cannon->Trouble(5));
    engine->runSeconds(19.5f);
    EXPECT_TRUE(cannon->Reload_Flag);
    EXPECT_EQ(probe->selectors.size(), 1u);
    engine->runSeconds(1);
    EXPECT_EQ(probe->selectors, (std::vector<int>{1, 2}));
}

TEST_F(CannonFire, KarlFlagSendsFireLinkageToEveryGunOfTheTurret) {
    for (bool karl : {false, true}) {
        TearDown();
        SetUp();
        auto* otherGun = make("Other_Gun", turretBase)->addComponent<Weapon_Probe>();
        cannon->Karl_Flag = karl;
        start(4);
        cannon->Fire();
        EXPECT_EQ(probe->selectors, (std::vector<int>{1})) << karl;
        EXPECT_EQ(otherGun->selectors.size(), karl ? 1u : 0u) << karl;
    }
}

TEST_F(CannonFire, TouchFireOrderIsTakenOnceAndARefusedOrderLeavesTheButtonUsable) {
    start(5);
    Game_Manager::fireLink = true;
    engine->frame();
    EXPECT_EQ(probe->selectors.size(), 1u);
    EXPECT_FALSE(Game_Manager::fireLink);

    // Refused while reloading: taken all the same.
    Game_Manager::reloadTime = false;
    Game_Manager::fireLink = true;
    engine->frame();
    EXPECT_EQ(probe->selectors.size(), 1u);
    EXPECT_FALSE(Game_Manager::fireLink);
    engine->runSeconds(2);

    // Refused by the turret: no reload starts, yet the loaded gun still reports that it is ready.
    turret->OpenFire_Flag = false;
    Game_Manager::reloadTime = false;
    Game_Manager::fireLink = true;
    engine->frame();
    EXPECT_EQ(probe->selectors.size(), 1u);
    EXPECT_FALSE(Game_Manager::fireLink);
    Game_Manager::reloadTime = false; // the fire button empties it while its bar refills
    engine->frame();
    EXPECT_TRUE(Game_Manager::reloadTime);

    // The F key fires too; an inactive tank takes no orders.
    turret->OpenFire_Flag = true;
    key("f", true);
    engine->frame();
    EXPECT_EQ(probe->selectors.size(), 2u);
    root->broadcast(tank::msg::Receive_Current_ID, 2);
    engine->runSeconds(2.5f);
    Game_Manager::fireLink = true;
    engine->frame();
    EXPECT_TRUE(Game_Manager::fireLink);
    EXPECT_EQ(probe->selectors.size(), 2u);
}

TEST_F(CannonFire, RecoilImpulsePushesTheBodyBackAtTheCannonBaseAndTurnsIt) {
    cannonBase->setLocalPosition({1, 0.8f, 0.6f}); // right of the centre line
    rigidbody->setIsKinematic(false);
    start(4);
    engine->frame();
    ASSERT_LT(rigidbody->velocity().magnitude(), 1e-4f);
    cannon->Fire();
    Vec3 v = rigidbody->velocity();
    EXPECT_NEAR(v.z, -cannon->Recoil_Force / rigidbody->mass(), 0.05f);
    EXPECT_NEAR(v.x, 0, 0.05f);
    // Backwards, right of and above the centre of mass: the torque r x F turns the nose right (+y) and
    // pitches it up (-x); an impulse at the centre of mass would not turn the body at all.
    Vec3 w = rigidbody->angularVelocity();
    EXPECT_GT(w.y, 0.01f);
    EXPECT_LT(w.x, -0.01f);
    EXPECT_NEAR(w.z, 0, 0.01f);
}
