/*
 * Checks how the gun picks its elevation and when the AI lets it fire. The angle tests compare the
 * gun with an independent closed-form solution, first as a bare function, then as the angle the
 * gun settles on, then with the turret tilted. The AI tests lock the turret on a target, run
 * frames and watch three things: fire orders counted by a probe on the cannon base, the gun's
 * Fire_Flag, and Target_Offset, which changes whenever a new aiming point is drawn. Tests that
 * loop over cases rebuild the whole fixture for each one.
 */
#include "tests/weapons/weapons_fixture.hpp"
#include "weapons/bullet_generator.hpp"
#include <cmath>
#include <gtest/gtest.h>

using namespace eng;
using weapons_test::Gun_Test_AI;
using weapons_test::TankWeapons;
using weapons_test::Weapon_Probe;

using GunElevation = TankWeapons;

namespace {
// Launch angle of a drag-free shot, the textbook way (gravity positive); 45 when out of reach.
float textbookAngle(float l, float h, float v, bool high) {
    const float g = 9.81f;
    float disc = v * v * v * v - g * (g * l * l + 2 * h * v * v);
    // The negated comparison also catches NaN. At l = 1000, h = 0, v = 50 the discriminant is
    // 6.25e6 - 96.2e6, below zero, so the answer is 45.
    if (!(disc >= 0) || v == 0) return 45;
    float root = std::sqrt(disc);
    return std::atan((v * v + (high ? root : -root)) / (g * l)) * mathf::kRad2Deg;
}
} // namespace

TEST_F(GunElevation, BallisticAngleSolvesBothCoursesAndFallsBackTo45OutOfReach) {
    struct Case {
        float l, h, v;
    };
    // The first three targets are in reach (level, above and below the gun); the last two are not,
    // by low speed and by no speed at all.
    const Case cases[] = {{1000, 0, 250}, {400, 30, 100}, {300, -20, 80}, {1000, 0, 50}, {1000, 0, 0}};
    for (const Case& c : cases)
        for (bool high : {false, true})
            EXPECT_NEAR(Cannon_Vertical_CS::Ballistic_Angle(c.l, c.h, c.v, -9.81f, high),
                        textbookAngle(c.l, c.h, c.v, high), 0.01f)
                << c.l << " " << c.h << " " << c.v << " " << high;
    // Fixed numbers guard against an error shared by both formulas: atan((62500 - 61725) / 9810)
    // is about 4.5 degrees, and with the plus sign about 85.5.
    EXPECT_NEAR(Cannon_Vertical_CS::Ballistic_Angle(1000, 0, 250, -9.81f, false), 4.5f, 0.05f);
    EXPECT_NEAR(Cannon_Vertical_CS::Ballistic_Angle(1000, 0, 250, -9.81f, true), 85.5f, 0.05f);
}

TEST_F(GunElevation, TrackingGunSettlesOnTheBallisticAngleOfTheCurrentShellWithinItsLimits) {
    struct Case {
        bool upper;
        int bulletType;
        float distance;
        float expected; // local x angle; negative is raised
    };
    // The limit of 13 degrees leaves the low courses alone (about 4.5 and 7.6 degrees) and cuts
    // off the high course (85.5) and the 45 degree fallback.
    const Case cases[] = {
        {false, 0, 1000, -textbookAngle(1000, 0, 250, false)},
        {true, 0, 1000, -13}, // the high course is beyond the elevation limit
        {false, 1, 600, -textbookAngle(600, 0, 150, false)},
        {false, 2, 600, -13}, // an unknown shell kind asks for 45 degrees
    };
    for (const Case& c : cases) {
        // The fixture must be rebuilt before any node is made, since nodes belong to the engine
        // that TearDown destroys.
        TearDown();
        SetUp();
        Node* muzzle = make("Muzzle", barrelBase);
        auto* generator = muzzle->addComponent<Bullet_Generator_CS>();
        generator->Bullet_Type = c.bulletType;
        generator->Bullet_Force_HE = 150;
        gun->Upper_Course = c.upper;
        start(4);
        gun->Get_Bullet_Generator(muzzle);
        turret->Set_Lock_On(target(cannonBase->position() + Vec3{0, 0, c.distance}));
        engine->runSeconds(12);
        EXPECT_NEAR(gun->Current_Angle, c.expected, 0.02f) << c.upper << " " << c.bulletType;
        // deltaAngle brings an angle such as 347 back to -13, so the node's rotation can be
        // compared with the signed Current_Angle.
        EXPECT_NEAR(mathf::deltaAngle(0, cannonBase->localEulerAngles().x), c.expected, 0.02f);
    }
}

TEST_F(GunElevation, NoseUpTiltLowersTheWantedLocalElevationByTheTilt) {
    Node* muzzle = make("Muzzle", barrelBase);
    muzzle->addComponent<Bullet_Generator_CS>();
    start(4);
    gun->Get_Bullet_Generator(muzzle);
    turret->Set_Lock_On(target(cannonBase->position() + Vec3{0, 0, 1000}));
    engine->frame();
    float level = gun->Auto_Angle();
    EXPECT_NEAR(level, textbookAngle(1000, 0, 250, false), 0.01f);

    // With the nose 5 degrees up, the wanted local angle drops from about 4.5 to about -0.5: the
    // barrel must now point slightly down relative to the turret.
    turretRoot->setLocalEulerAngles({-5, 0, 0});
    ASSERT_GT(turretBase->forward().y, 0); // nose up
    EXPECT_NEAR(level - gun->Auto_Angle(), 5, 0.02f);
}

TEST_F(GunElevation, AIFiresOnlyAfterTheAimHasSettledForFireCountAndWhenReloaded) {
    auto* ai = addAI();
    ai->Direct_Fire = false;
    ai->Detect_Flag = true;
    ai->Fire_Count = 2;
    // Longer than Fire_Count, so the reload and not the settling decides the gap between the
    // shots.
    cannon->Reload_Time = 3;
    gun->Auto_Angle_Flag = false;
    auto* orders = cannonBase->addComponent<Weapon_Probe>();
    start(10);
    turret->Set_Lock_On(target(cannonBase->position() + Vec3{0, 0, 100}));

    std::vector<float> shots;
    std::vector<Vec3> offsetsAfter;
    float t = 0;
    // Shots are due at about 2 and 5 seconds; the window closes before a third at about 8.
    while (t < 7.5f) {
        int before = orders->fires;
        engine->frame();
        t += engine->config().frameTime;
        if (orders->fires > before) {
            shots.push_back(t);
            // Read in the frame of the shot itself, so the two entries differ only if a new point
            // was drawn between these two readings.
            offsetsAfter.push_back(turret->Target_Offset);
        }
    }
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_GE(shots[0], 2.0f - 1e-3f);
    EXPECT_LT(shots[0], 2.05f);
    EXPECT_GE(shots[1] - shots[0], 3.0f - 1e-3f); // the settle time ran out first; the reload held it back
    EXPECT_LT(shots[1] - shots[0], 3.05f);
    EXPECT_NE(offsetsAfter[0], offsetsAfter[1]); // a new aiming point after each shot
    EXPECT_EQ(probe->selectors, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ai->Fire_Flag); // copied from the gun
}

TEST_F(GunElevation, LineOfFireRayClearsTheShotOnlyWhenItMeetsTheTargetTank) {
    auto* ai = addAI();
    ai->Detect_Flag = true;
    ai->Fire_Count = 1000; // aim only
    Node* enemy = make("Enemy");
    Node* hull = make("Hull", enemy);
    // The collider sits on a child of the target root, so the ray has to recognise the tank from
    // one of its parts.
    hull->setPosition(cannonBase->position() + Vec3{0, 0, 100});
    hull->addComponent<BoxCollider>()->setSize({3, 3, 6});
    ai->Target_Root_Transform = enemy;
    start(10);
    turret->Set_Lock_On(hull);
    engine->runSeconds(1.2f);
    EXPECT_TRUE(gun->Fire_Flag);
    EXPECT_TRUE(ai->Fire_Flag);

    Node* wall = make("Wall");
    // Halfway to the hull and far wider than it, so a newly drawn aiming point still runs into the
    // wall.
    wall->setPosition(cannonBase->position() + Vec3{0, 0, 50});
    wall->addComponent<BoxCollider>()->setSize({20, 20, 1});
    Vec3 offset = turret->Target_Offset;
    engine->runSeconds(1.1f);
    EXPECT_FALSE(gun->Fire_Flag);
    EXPECT_FALSE(ai->Fire_Flag);
    EXPECT_NE(turret->Target_Offset, offset);

    ai->Detect_Flag = false;
    // With the wall gone the line is open again, so the flag can stay down only because the target
    // is no longer detected.
    DestroyNow(wall);
    engine->runSeconds(1.5f);
    EXPECT_FALSE(gun->Fire_Flag);
}

TEST_F(GunElevation, AimStuckOutsideFireAngleDrawsANewOffsetEveryFiveSecondsWhenNear) {
    for (bool near : {true, false}) {
        TearDown();
        SetUp();
        auto* ai = addAI();
        ai->Detect_Flag = true;
        ai->Near_Flag = near;
        // No settling time is asked for, so it cannot be the reason that no shot is fired.
        ai->Fire_Count = 0;
        Node* enemy = make("Enemy");
        Node* hull = make("Hull", enemy);
        hull->setPosition(cannonBase->position() + Vec3{0, 58, 100}); // 30 degrees up: past the gun's limit
        hull->addComponent<BoxCollider>()->setSize({4, 4, 6});
        ai->Target_Root_Transform = enemy;
        auto* orders = cannonBase->addComponent<Weapon_Probe>();
        start(10);
        turret->Set_Lock_On(hull);
        int changes = 0;
        Vec3 last = turret->Target_Offset;
        // Eleven seconds at 60 frames a second: room for the changes at about 5 and 10 seconds,
        // but not for a third.
        for (int i = 0; i < 60 * 11; ++i) {
            engine->frame();
            if (turret->Target_Offset != last) ++changes, last = turret->Target_Offset;
        }
        // The line of fire is clear, so the barrel's angle alone holds back the shot.
        EXPECT_TRUE(gun->Fire_Flag) << near;
        EXPECT_EQ(orders->fires, 0) << near;
        EXPECT_EQ(changes, near ? 2 : 0) << near;
    }
}
