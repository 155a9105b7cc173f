/*
 * Checks how a turret's loose parts are put under one another and how the turret then turns, jams,
 * shows its markers and is torn down. A test changes parts or settings first and then calls start,
 * which sends the tank's messages and runs one frame; the assembly happens in that frame. Probes
 * number the messages they receive from one shared counter, so order can be compared across nodes.
 * Table-driven tests rebuild the tank for each row, and the traverse tests run frames and read the
 * resulting angles.
 */
#include "platform/render/camera.hpp"
#include "platform/ui/screen_texture.hpp"
#include "tests/weapons/weapons_fixture.hpp"
#include "weapons/marker_control.hpp"
#include "weapons/part_records.hpp"
#include <cmath>
#include <gtest/gtest.h>

using namespace eng;
using weapons_test::TankWeapons;
using weapons_test::Weapon_Probe;

namespace {
const std::string kHierarchyError =
    "'Turret_Finishing_CS(Script)' could not change the hierarchy of the Turret. (Varnhold)";
const std::string kNamesWarning = "Please confirm the names of 'Turret_Base', 'Cannon_Base', 'Barrel_Base'.";

// Gives a signed yaw, so a turret 10 degrees left reads -10 rather than 350 and compares directly
// with limits on both sides of zero.
float yawOf(const Node* n) {
    return mathf::deltaAngle(0, n->localEulerAngles().y);
}
} // namespace

using TurretFinishing = TankWeapons;
using TurretTraverse = TankWeapons;

// The probe sits on the barrel base and stores its node's path at the moment Complete_Turret
// arrives. The full chain in that path proves that the reparenting was over before the message
// went out, which a look at the tree after the frame would not show.
TEST_F(TurretFinishing, SingleBarrelTreeIsAssembledBeforeCompleteTurretKeepingWorldPoses) {
    Vec3 barrelAt = barrelBase->position();
    auto* rootProbe = turretRoot->addComponent<Weapon_Probe>();
    start(4);

    EXPECT_EQ(probe->pathAtComplete, "Tank/MainBody/Turret/Turret_Base/Cannon_Base/Barrel_Base");
    EXPECT_GT(rootProbe->completeAt, 0); // sent from the turret root itself
    EXPECT_EQ(probe->childAt, -1);       // not a child turret
    EXPECT_LT(Vec3::distance(barrelBase->position(), barrelAt), 1e-5f);
    EXPECT_EQ(turretRoot->getComponent<Turret_Finishing_CS>(), nullptr);
    EXPECT_EQ(log->count(LogLevel::Error), 0);
}

TEST_F(TurretFinishing, EveryNumberedGunGoesUnderTurretBaseWithItsBarrel) {
    // Four guns: counting up against the shrinking child count would stop after the third.
    for (Node* n : {cannonBase, barrelBase})
        DestroyNow(n);
    // The gun, cannon, recoil and probe components went with their nodes, so the fixture's
    // pointers to them must not be used from here on; the test adds its own probe.
    std::vector<Node*> cannons, barrels;
    for (int i = 1; i <= 4; ++i) {
        cannons.push_back(make("Cannon_Base_" + std::to_string(i), turretRoot));
        barrels.push_back(make("Barrel_Base_" + std::to_string(i), turretRoot));
    }
    auto* probe4 = barrels[3]->addComponent<Weapon_Probe>();
    start(4);

    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cannons[i]->parent(), turretBase) << i;
        EXPECT_EQ(barrels[i]->parent(), cannons[i]) << i;
    }
    EXPECT_EQ(probe4->pathAtComplete, "Tank/MainBody/Turret/Turret_Base/Cannon_Base_4/Barrel_Base_4");
    EXPECT_EQ(log->count(LogLevel::Error), 0);
}

// Each report is one error plus one warning, so both counts are compared with the same number, and
// the total shows that no other error was logged.
TEST_F(TurretFinishing, MisnamedTreesReportEachProblemAndOnlyTheSingleBarrelCaseWithholdsCompleteTurret) {
    struct Case {
        std::vector<std::string> children; // under the turret root, besides the probe's node "Probe"
        int reports;
        bool completed;
    };
    // A wrong cannon name in the first row withholds Complete_Turret, while a missing barrel in
    // the fourth also costs one report but lets the message go out.
    const Case cases[] = {
        {{"Turret_Base", "Cannon", "Barrel_Base"}, 1, false},
        {{"Turret_Base", "Cannon_Base_1", "Barrel_Base_1", "Barrel_Base_2"}, 1, true},
        {{"Cannon_Base_1", "Barrel_Base_1", "Cannon_Base_2", "Barrel_Base_2"}, 5, true},
        {{"Turret_Base", "Cannon_Base"}, 1, true},
        {{"Turret_Base", "Cannon_Base_01", "Barrel_Base_01", "Barrel_Base_x"}, 3, true},
    };
    for (const Case& c : cases) {
        // GoogleTest calls SetUp and TearDown once per test, so the loop closes the open fixture
        // and builds a new one for each row, with an empty log; the test's own TearDown closes the
        // last.
        TearDown();
        SetUp();
        for (Node* n : {turretBase, cannonBase, barrelBase})
            DestroyNow(n);
        for (const std::string& name : c.children)
            make(name, turretRoot);
        auto* watcher = make("Probe", turretRoot)->addComponent<Weapon_Probe>();
        start(4);

        SCOPED_TRACE(c.children.front() + " ... " + c.children.back());
        EXPECT_EQ(logged(LogLevel::Error, kHierarchyError), c.reports);
        EXPECT_EQ(logged(LogLevel::Warning, kNamesWarning), c.reports);
        EXPECT_EQ(log->count(LogLevel::Error), c.reports);
        EXPECT_EQ(watcher->completeAt > 0, c.completed);
        EXPECT_EQ(turretRoot->getComponent<Turret_Finishing_CS>(), nullptr);
    }
}

TEST_F(TurretFinishing, ChildTurretAnnouncesItselfFromTurretBaseAndMountsOnItsParentTheNextFrame) {
    Node* parentTurret = make("Parent_Turret", body);
    Node* parentBase = make("Turret_Base", parentTurret);
    finishing->Child_Flag = true;
    finishing->Parent_Transform = parentTurret;
    auto* rootProbe = turretRoot->addComponent<Weapon_Probe>();
    auto* baseProbe = turretBase->addComponent<Weapon_Probe>();
    start(4);

    // The counter is shared, so a larger childAt means that Child_Turret came after
    // Complete_Turret had reached both the turret base and the barrel.
    EXPECT_GT(baseProbe->childAt, baseProbe->completeAt);
    EXPECT_GT(baseProbe->childAt, probe->completeAt);
    EXPECT_EQ(rootProbe->childAt, -1); // broadcast from "Turret_Base", not from the root
    EXPECT_EQ(turretRoot->parent(), body);
    // The position is taken while the turret still hangs under the body, because the move to the
    // parent's Turret_Base comes in the next frame and must keep the world pose.
    Vec3 at = turretRoot->position();

    engine->frame();
    EXPECT_EQ(turretRoot->parent(), parentBase);
    EXPECT_LT(Vec3::distance(turretRoot->position(), at), 1e-5f);
    EXPECT_EQ(turretRoot->getComponent<Turret_Finishing_CS>(), nullptr);
    EXPECT_EQ(log->count(LogLevel::Error), 0);
}

TEST_F(TurretFinishing, ChildTurretWithoutParentTransformStaysAndSaysWhy) {
    finishing->Child_Flag = true;
    start(4);
    engine->frame();
    EXPECT_EQ(turretRoot->parent(), body);
    EXPECT_EQ(logged(LogLevel::Error, kHierarchyError), 1);
    EXPECT_EQ(logged(LogLevel::Warning, "'Parent Transform' for the child turret is not assigned."), 1);
    EXPECT_EQ(turretRoot->getComponent<Turret_Finishing_CS>(), nullptr);
}

TEST_F(TurretFinishing, BuildRecordsRemoveThemselvesAndTheBarrelRecordAnnouncesItsType) {
    turretBase->addComponent<Turret_Base_CS>();
    cannonBase->addComponent<Cannon_Base_CS>();
    barrelBase->addComponent<Barrel_Base_CS>()->Barrel_Type = 2;
    start(4);
    EXPECT_EQ(recoil->Barrel_Type, 2);
    EXPECT_EQ(turretBase->getComponent<Turret_Base_CS>(), nullptr);
    EXPECT_EQ(cannonBase->getComponent<Cannon_Base_CS>(), nullptr);
    EXPECT_EQ(barrelBase->getComponent<Barrel_Base_CS>(), nullptr);
}

TEST_F(TurretTraverse, HandTraverseRunsAtSpeedMagAndStopsAtTheLimits) {
    struct Case {
        bool limit;
        float axis;
        float expected; // after one second
    };
    // At 10 degrees per second, 60 frames (one second) give 10 degrees for a full axis and -5 for
    // half an axis to the left. With the limit on, Max_Right 4 and Max_Left 3 are widths to either
    // side, so the turn ends at 4 or -3.
    const Case cases[] = {{false, 1, 10}, {false, -0.5f, -5}, {true, 1, 4}, {true, -1, -3}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        turret->Limit_Flag = c.limit;
        turret->Max_Right = 4;
        turret->Max_Left = 3;
        start(0);
        key("z", true);
        engine->input().axisEvent("Horizontal", c.axis);
        engine->runFrames(60);
        EXPECT_NEAR(turret->Current_Angle, c.expected, 1e-3f) << c.limit << " " << c.axis;
        EXPECT_NEAR(yawOf(turretBase), c.expected, 1e-3f);
    }
}

TEST_F(TurretTraverse, LimitedTurretNeverTurnsThroughTheRear) {
    struct Case {
        float initialYaw;
        Vec3 target;
        float expectedYaw;
    };
    // A turret set up facing 10 degrees left reads 350; it must still turn the short way to the front.
    const Case cases[] = {{0, {0, 2.5f, -100}, 170}, {0, {-1, 2.5f, -100}, -170}, {-10, {0, 2.5f, 100}, 0}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        turretBase->setLocalEulerAngles({0, c.initialYaw, 0});
        turret->Limit_Flag = true;
        start(10, 2); // an AI tank that is not operated still turns
        turret->Set_Lock_On(target(c.target));
        float widest = 0;
        // The longest turn, 170 degrees at 10 degrees per second, takes 17 seconds, so 25 are
        // enough to settle. The swing is checked in each frame, since the final angle alone would
        // not reveal a detour through the rear.
        for (int i = 0; i < 60 * 25; ++i) {
            engine->frame();
            widest = std::max(widest, std::fabs(yawOf(turretBase) - c.initialYaw));
        }
        EXPECT_NEAR(yawOf(turretBase), c.expectedYaw, 0.05f) << c.initialYaw << " " << c.target.x;
        EXPECT_LE(widest, 170.001f);
    }
}

TEST_F(TurretTraverse, TurretAndGunWaitForTheirAssemblyBeforeTurning) {
    // Until Complete_Turret the limits still hold the settings' widths (170 and 170 for the traverse, 13
    // and 7 for the gun), not angles: a step then would throw the turret to 170 degrees and the gun to 13
    // degrees of depression, past its own limit.
    DestroyNow(finishing); // this turret's assembly never comes by itself
    turretBase->setLocalEulerAngles({0, 20, 0});
    cannonBase->setLocalEulerAngles({-3, 0, 0});
    turret->Limit_Flag = true;
    start(0);
    key("z", true);
    engine->input().axisEvent("Horizontal", 1);
    engine->input().axisEvent("Vertical", 1); // raise the gun
    engine->runFrames(30);
    EXPECT_NEAR(yawOf(turretBase), 20, 1e-3f);
    EXPECT_NEAR(mathf::deltaAngle(0, cannonBase->localEulerAngles().x), -3, 1e-3f);

    turretRoot->broadcast(tank::msg::Complete_Turret);
    // At 1/60 s a frame this is half a second, so the turret goes from 20 to 25 degrees and the
    // gun from -3 to -5.5; raising the gun makes its x angle smaller.
    const float seconds = 30 * Time::deltaTime();
    engine->runFrames(30);
    EXPECT_NEAR(yawOf(turretBase), 20 + 10 * seconds, 1e-3f);
    EXPECT_NEAR(mathf::deltaAngle(0, cannonBase->localEulerAngles().x), -3 - 5 * seconds, 1e-3f);
}

TEST_F(TurretTraverse, AutomaticTurningSlowsInsideTheBufferBandAndReturnsToCentreAfterReset) {
    struct Case {
        float error;
        float command;
    };
    // An error of 3 degrees gives a command of about 0.58, and a 0.02 s frame at 10 degrees per
    // second then turns the turret by about 0.115 degrees. An error of 30 lies outside the band
    // and gives the full command, 0.2 degrees in that frame.
    const Case cases[] = {{3, 3 / 5.2f}, {-3, -3 / 5.2f}, {30, 1}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        start(10, 2);
        float r = c.error * mathf::kDeg2Rad;
        turret->Set_Lock_On(target(turretBase->position() + Vec3{std::sin(r), 0, std::cos(r)} * 100));
        EXPECT_TRUE(gun->Tracking_Flag); // Start_Tracking reached the gun
        engine->frame(0.02f);
        EXPECT_NEAR(turret->Temp_Horizontal, c.command, 1e-4f) << c.error;
        EXPECT_NEAR(turret->Current_Angle, 10 * c.command * 0.02f, 1e-4f) << c.error;
    }

    // This goes on with the last row's tank, whose target lies 30 degrees to the right, so two
    // seconds turn it by about 20. The reset ends the gun's tracking at once, but Moving_Flag
    // stays set until the turret is back at centre.
    engine->runSeconds(2);
    turret->Reset_Lock_On();
    EXPECT_FALSE(gun->Tracking_Flag);
    EXPECT_TRUE(turret->Moving_Flag);
    engine->runSeconds(15);
    EXPECT_LT(std::fabs(yawOf(turretBase)), 0.01f);
    EXPECT_FALSE(turret->Moving_Flag);
}

TEST_F(TurretTraverse, TroubleJamsTheTurnForItsTimeAndDoesNotStack) {
    start(10, 2);
    turret->Set_Lock_On(target({100, 2.5f, 0}));
    engine->runSeconds(1);
    EXPECT_TRUE(turret->Trouble(20));
    EXPECT_FALSE(turret->Trouble(20));
    float jammedAt = turret->Current_Angle;
    // 19.5 seconds end just short of the 20 second jam and the next second goes just past it. Had
    // the refused second call added its time, the flag would still be set at 20.5.
    engine->runSeconds(19.5f);
    EXPECT_FLOAT_EQ(turret->Current_Angle, jammedAt);
    EXPECT_TRUE(turret->Trouble_Flag);
    engine->runSeconds(1);
    EXPECT_FALSE(turret->Trouble_Flag);
    EXPECT_GT(turret->Current_Angle, jammedAt);
}

TEST_F(TurretTraverse, MarkersFollowTheAimPointOnScreenAndHideBehindTheCamera) {
    auto prefab = Node::make("Marker");
    prefab->addComponent<ScreenTexture>(Texture::circle(32));
    prefab->addComponent<Marker_Control_CS>();
    turret->Marker_Prefab = prefab.get();
    Node* cameraNode = make("Camera");
    cameraNode->setTag("MainCamera");
    cameraNode->setPosition({0, 4, -10});
    auto* camera = cameraNode->addComponent<Camera>();
    start(4);

    Node* main = turret->Marker_Object.get();
    Node* sub = turret->Sub_Marker_Object.get();
    ASSERT_TRUE(main && sub);
    EXPECT_EQ(main->parent(), root);
    auto* mainImage = main->getComponent<ScreenTexture>();
    auto* subImage = sub->getComponent<ScreenTexture>();
    // The image is placed by its corner, so half of its 32 pixels is taken off the screen point to
    // centre it: a pointer at 300, 200 gives 284, 184 below.
    EXPECT_EQ(main->getComponent<Marker_Control_CS>()->Center_Offset, (Vec2{16, 16}));

    Node* aim = target({5, 3, 60});
    turret->Set_Lock_On(aim);
    engine->frame();
    Vec3 s = camera->worldToScreenPoint(turret->Target_Pos);
    EXPECT_TRUE(mainImage->enabled());
    EXPECT_FALSE(subImage->enabled()); // one camera: the sub marker has no view of its own
    EXPECT_EQ(mainImage->pixelInset, Rect(s.x - 16, s.y - 16, 32, 32));
    EXPECT_EQ(mainImage->color, (Color{1, 0, 0, 0.5f}));

    aim->setPosition({0, 3, -40}); // behind the camera
    engine->frame();
    EXPECT_FALSE(mainImage->enabled());

    turret->Reset_Lock_On();
    engine->input().mouseMove({300, 200});
    key("left shift", true); // free aim
    engine->frame();
    EXPECT_TRUE(turret->Free_Aim_Flag);
    EXPECT_TRUE(mainImage->enabled());
    EXPECT_EQ(mainImage->pixelInset, Rect(284, 184, 32, 32));
    EXPECT_EQ(mainImage->color, (Color{1, 1, 1, 0.5f}));

    // The tank was given ID 1, so naming 2 as the current one means it is no longer operated, and
    // its marker must go even in free aim.
    root->broadcast(tank::msg::Receive_Current_ID, 2);
    engine->frame();
    EXPECT_FALSE(mainImage->enabled());
}

TEST_F(TurretTraverse, TurretLinkageTearsDownEveryTurretReceiver) {
    auto prefab = Node::make("Marker");
    prefab->addComponent<ScreenTexture>(Texture::circle(8));
    prefab->addComponent<Marker_Control_CS>();
    turret->Marker_Prefab = prefab.get();
    auto* ai = addAI();
    start(10);
    turret->Set_Lock_On(target({0, 2.8f, 100}));
    engine->runSeconds(0.5f);
    ai->Fire_Flag = true;
    // These references are copied because the turret component that holds them is about to be
    // destroyed; they read as empty once the marker nodes are gone. The gun's depression limit is
    // saved below for the same reason.
    Ref<Node> main = turret->Marker_Object, sub = turret->Sub_Marker_Object;
    ASSERT_TRUE(main && sub);
    float depression = gun->Max_Depression;

    turretBase->broadcast(tank::msg::Turret_Linkage);
    engine->frame();
    EXPECT_EQ(turretBase->getComponent<Turret_Horizontal_CS>(), nullptr);
    EXPECT_FALSE(main || sub);
    EXPECT_EQ(cannonBase->getComponent<Cannon_Vertical_CS>(), nullptr);
    EXPECT_NEAR(mathf::deltaAngle(depression, cannonBase->localEulerAngles().x), 0, 1e-3f);
    EXPECT_FALSE(ai->Fire_Flag);
    EXPECT_EQ(cannonBase->getComponent<Cannon_Fire_CS>(), nullptr);
    EXPECT_EQ(barrelBase->getComponent<Recoil_Brake_CS>(), nullptr);
}
