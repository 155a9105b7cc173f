/*
 * Drives Sound_Control_CS through small node trees and checks the AudioSource beside it: engine
 * pitch and volume from wheel spin, one-shots from sudden velocity changes, motor noise from a
 * turning angle. Tests build the nodes, set Type and references, and only then run a frame,
 * because the component does its set up in the first frame. After that they change velocities,
 * angles or messages and step again, so exact frame counts matter. The engine tests share the
 * wheel and gear pointers that buildRunningGear fills. A last group covers removal of the
 * component, by linkage messages or when something it needs is absent.
 */
#include "audio/tank_sound.hpp"
#include "content/medium_tank.hpp"
#include "content/proving_ground.hpp"
#include "content/tank_sounds.hpp"
#include "content/turret_assembly.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "drive/static_track.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include "weapons/turret_horizontal.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {

// A silent clip long enough that one-shots are still counted when the test looks.
AudioClip::Ptr longClip() {
    return AudioClip::fromSamples("long", std::vector<int16_t>(10000, 0), 1000);
}

struct TankSoundTest : EngineTest {
    // The source goes on before the sound, and Type is set after attaching, so no frame may run in
    // between: the first frame already acts on Type and removes the component if the node has no
    // source.
    Node* sounded(Node* n, int type) {
        n->addComponent<AudioSource>();
        auto* s = n->addComponent<Sound_Control_CS>();
        s->Type = type;
        return n;
    }
    Sound_Control_CS* soundOf(Node* n) { return n->getComponent<Sound_Control_CS>(); }
    AudioSource* sourceOf(Node* n) { return n->getComponent<AudioSource>(); }

    // MainBody > RunningGear (engine sound) > left and right road wheels of the given radius.
    Node* gear = nullptr;
    RigidBody* wheelL = nullptr;
    RigidBody* wheelR = nullptr;
    Node* body = nullptr;
    // Must run before spin, which dereferences both wheel pointers. The sign of y decides the
    // side: 1 makes the left wheel, -1 the right one. The collider radius is what the sound's
    // circumference comes from.
    void buildRunningGear(float radius) {
        body = make("MainBody");
        gear = sounded(make("RunningGear", body), Sound_Control_CS::kEngine);
        for (float y : {1.0f, -1.0f}) {
            Node* w = make(y > 0 ? "RoadWheel_L" : "RoadWheel_R", gear);
            w->setLocalPosition({0, y, 0});
            (y > 0 ? wheelL : wheelR) = w->addComponent<RigidBody>();
            w->addComponent<SphereCollider>()->setRadius(radius);
        }
    }
    // The wheels get opposite signs, so a signed mean would cancel to zero. The tests expect a
    // rate of 0.5 at 3.5 rad/s and radius 1, which holds only if the size of each speed is
    // averaged.
    void spin(float radPerSec) {
        wheelL->setAngularVelocity({0, radPerSec, 0});
        wheelR->setAngularVelocity({0, -radPerSec, 0});
    }
};

struct EngineCase {
    float radius, spin, pitch, volume;
};

// Pitch is expected at 1 + rate and volume at 0.1 + 0.2 x rate. Radius 1 at 3.5 rad/s gives 3.5 /
// 7 = 0.5, so 1.5 and 0.2. Radius 4 gives 14 / 7 = 2, which is held at 1, so 2 and 0.3.
TEST_F(TankSoundTest, EnginePitchAndVolumeSettleOnTheMeanRimSpeed) {
    // Rim speed = spin x radius; 3.5 is half of Max_Velocity 7; 14 is beyond full rate.
    for (EngineCase k :
         {EngineCase{1, 0, 1, 0.1f}, EngineCase{1, 3.5f, 1.5f, 0.2f}, EngineCase{4, 3.5f, 2, 0.3f}}) {
        SCOPED_TRACE(k.radius * k.spin);
        // Each case starts on a fresh engine, so the rate climbs from zero again and no earlier
        // gear is left in the scene.
        SetUp();
        buildRunningGear(k.radius);
        spin(k.spin);
        // At 0.02 per frame the full rate needs 50 frames, so 120 leave room to settle.
        engine->runFrames(120);
        EXPECT_NEAR(sourceOf(gear)->pitch, k.pitch, 1e-4f);
        EXPECT_NEAR(sourceOf(gear)->volume, k.volume, 1e-4f);
        EXPECT_TRUE(sourceOf(gear)->isPlaying());
        EXPECT_TRUE(sourceOf(gear)->loop);
        TearDown();
    }
    SetUp(); // the fixture tears down once more
}

TEST_F(TankSoundTest, EngineRateRisesAtMostTwoHundredthsPerFrame) {
    buildRunningGear(1);
    spin(3.5f);
    // The first frame counts as a step too: 24 x 0.02 = 0.48, and the 25th frame lands on the
    // target of 0.5.
    engine->runFrames(24);
    EXPECT_NEAR(soundOf(gear)->Engine_Rate, 0.48f, 1e-4f);
    engine->frame();
    EXPECT_NEAR(soundOf(gear)->Engine_Rate, 0.5f, 1e-4f);
    EXPECT_NEAR(sourceOf(gear)->pitch, 1.5f, 1e-4f);
}

TEST_F(TankSoundTest, BrokenOffWheelNoLongerCounts) {
    buildRunningGear(1);
    spin(3.5f);
    engine->runFrames(60);
    gear->find("RoadWheel_L")->setParent(nullptr); // it becomes a root of the scene
    // The lost wheel counts as zero but the mean is still taken over two: (0 + 3.5) / 2 / 7 =
    // 0.25. Its body keeps spinning, so only the change of parent can lower the rate.
    engine->runFrames(60);
    EXPECT_NEAR(soundOf(gear)->Engine_Rate, 0.25f, 1e-4f);
}

TEST_F(TankSoundTest, MissingReferenceWheelWarnsAndRemovesTheEngineSound) {
    Node* g = sounded(make("RunningGear", make("MainBody")), Sound_Control_CS::kEngine);
    // Only a left wheel exists, and one side alone is not enough to run the engine sound.
    Node* w = make("RoadWheel_L", g);
    w->setLocalPosition({0, 1, 0});
    w->addComponent<RigidBody>();
    engine->runFrames(2);
    EXPECT_TRUE(log->contains("Reference Wheels for the engine sound can not be found. (Varnhold)",
                              LogLevel::Warning));
    EXPECT_EQ(soundOf(g), nullptr);
}

TEST_F(TankSoundTest, StaticTrackSuppliesTheReferenceWheels) {
    buildRunningGear(1);
    // The wheels' own children order would pick them too; name them the other way round to tell.
    auto* track = make("Static_Track", body)->addComponent<Static_Track_CS>();
    track->Type = -1; // inert piece: only its references matter here
    track->Reference_L = wheelR->nodePtr();
    track->Reference_R = wheelL->nodePtr();
    engine->frame();
    EXPECT_FALSE(soundOf(gear)->Wheel_Transform_L); // waits for the track
    // The references are taken while the message is delivered, so the checks below need no frame.
    body->broadcast(tank::msg::Get_Static_Track, static_cast<Component*>(track));
    EXPECT_EQ(soundOf(gear)->Wheel_Transform_L.get(), wheelR->nodePtr());
    // The expected value is 2 x 3.14 x radius 1. A full-precision pi would give 6.2832 and miss
    // the tolerance of 1e-5.
    EXPECT_NEAR(soundOf(gear)->Circumference_L, 6.28f, 1e-5f);

    // One missing reference is treated like a missing wheel: a warning, then removal in the next
    // frame.
    track->Reference_R = nullptr;
    body->broadcast(tank::msg::Get_Static_Track, static_cast<Component*>(track));
    engine->frame();
    EXPECT_TRUE(log->contains("Reference Wheels for the engine sound can not be found. (Varnhold)"));
    EXPECT_EQ(soundOf(gear), nullptr);
}

TEST_F(TankSoundTest, HardLandingPlaysOneImpactThenWaitsForTheInterval) {
    Node* hull = sounded(make("MainBody"), Sound_Control_CS::kImpact);
    auto* rb = hull->addComponent<RigidBody>();
    sourceOf(hull)->setClip(longClip());
    // Lets the set up finish with the hull at rest, so the next velocity is compared with zero.
    engine->frame();

    rb->setVelocity({0, -0.4f, 0}); // a change of 0.4 in one frame
    engine->frame();
    EXPECT_EQ(sourceOf(hull)->oneShotCount(), 1);
    EXPECT_NEAR(sourceOf(hull)->pitch, 0.86f, 1e-4f);

    // Going from -0.4 back to 0 is again a change of 0.4, as hard as the first, so only the
    // interval can keep the count at 1.
    rb->setVelocity({0, 0, 0}); // a second jolt within 0.25 s
    engine->frame();
    EXPECT_EQ(sourceOf(hull)->oneShotCount(), 1);

    engine->runSeconds(0.3f);
    rb->setVelocity({0, -0.25f, 0}); // not above the threshold
    engine->frame();
    EXPECT_EQ(sourceOf(hull)->oneShotCount(), 1);
    // The change counts from the previous frame's velocity, not from rest: from -0.25 to 0.3 is
    // 0.55, well above the threshold.
    rb->setVelocity({0, 0.3f, 0});
    engine->frame();
    EXPECT_EQ(sourceOf(hull)->oneShotCount(), 2);
}

TEST_F(TankSoundTest, TurretMotorFollowsTurningAndStopsTwoFramesAfter) {
    Node* turret = make("Turret_Base", make("MainBody"));
    auto* traverse = turret->addComponent<Turret_Horizontal_CS>();
    traverse->Speed_Mag = 30;
    // The disabled component still serves as the source of the top speed, which the sound reads in
    // its first frame.
    traverse->setEnabled(false); // the test turns the node itself
    sounded(turret, Sound_Control_CS::kTurretMotor);
    engine->frame();
    AudioSource* src = sourceOf(turret);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FLOAT_EQ(soundOf(turret)->Rotation_Speed, 30);

    float yaw = 0;
    for (float fraction : {1.0f, 0.5f}) {
        // Turning by 30 x fraction x frame time makes the turning speed exactly that fraction of
        // Speed_Mag. Half speed is 15 degrees per second and should give 0.5 x 0.5 = 0.25 volume.
        yaw += 30 * fraction * Time::deltaTime();
        turret->setLocalEulerAngles({0, yaw, 0});
        engine->frame();
        EXPECT_NEAR(src->volume, 0.5f * fraction, 1e-3f);
        EXPECT_TRUE(src->isPlaying());
    }
    // The first frame without movement only drops the volume to zero, and the source is stopped in
    // the one after. Both frames are checked separately to pin that order.
    engine->frame();
    EXPECT_EQ(src->volume, 0);
    EXPECT_TRUE(src->isPlaying());
    engine->frame();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(TankSoundTest, MotorOfAnotherTankStaysSilent) {
    Node* cannon = sounded(make("Cannon_Base"), Sound_Control_CS::kCannonMotor);
    cannon->send(tank::msg::Set_Tank_ID, 2);
    cannon->send(tank::msg::Receive_Current_ID, 1);
    engine->frame();
    // Turned while tank 1 is operated, so the sound makes no motor step and does not take over the
    // new angle.
    cannon->setLocalEulerAngles({-5, 0, 0});
    engine->frame();
    EXPECT_FALSE(sourceOf(cannon)->isPlaying());
    cannon->send(tank::msg::Receive_Current_ID, 2);
    engine->frame();
    EXPECT_TRUE(sourceOf(cannon)->isPlaying()); // compares against the last operated frame's angle
}

TEST_F(TankSoundTest, MotorComparesItsFirstOperatedFrameWithAngleZero) {
    Node* turret = sounded(make("Turret_Base", make("MainBody")), Sound_Control_CS::kTurretMotor);
    turret->setLocalEulerAngles({0, 30, 0}); // set up turned; it has not moved
    EXPECT_EQ(soundOf(turret)->Last_Angle, 0);
    // The angle goes from the initial 0 to 30 without a real turn, and that difference alone
    // starts the motor. The angle is then stored, so the next frame sees no movement.
    engine->frame();
    EXPECT_TRUE(sourceOf(turret)->isPlaying());
    EXPECT_NEAR(soundOf(turret)->Last_Angle, 30, 1e-3f);
    engine->runFrames(2); // standing still: silenced, then stopped
    EXPECT_FALSE(sourceOf(turret)->isPlaying());
}

TEST_F(TankSoundTest, SoundStartedOnCreationPlaysOutOnlyForTheImpact) {
    struct Case {
        int type;
        bool playing; // after the first frame
    };
    for (Case c : {Case{Sound_Control_CS::kImpact, true}, Case{Sound_Control_CS::kTurretMotor, false},
                   Case{Sound_Control_CS::kCannonMotor, false}}) {
        Node* n = make("Part");
        n->addComponent<RigidBody>();
        auto* source = n->addComponent<AudioSource>();
        source->setClip(longClip());
        source->play(); // as a source set to play on creation does
        auto* sound = n->addComponent<Sound_Control_CS>();
        sound->Type = c.type;
        // The handler is called directly, before the first frame. With motor steps ruled out, a
        // stopped source can only come from the set up.
        sound->Receive_Current_ID(5); // another tank is operated: no motor step ever runs here
        engine->runFrames(3);
        EXPECT_EQ(source->isPlaying(), c.playing) << c.type;
        DestroyNow(n);
    }
}

TEST_F(TankSoundTest, SetUpErrorsAreReportedInTheKitsWay) {
    struct Case {
        int type;
        bool body;
    };
    // An impact sound without a RigidBody and an unknown type each have to give exactly one
    // warning. The second case has a body, so its warning cannot be about a missing one.
    for (Case c : {Case{Sound_Control_CS::kImpact, false}, Case{7, true}}) {
        log->clear();
        Node* n = sounded(make("Hull"), c.type);
        if (c.body) n->addComponent<RigidBody>();
        engine->frame();
        ASSERT_EQ(log->count(LogLevel::Warning), 1) << c.type;
        for (const LogLine& l : log->lines()) {
            if (l.level == LogLevel::Warning) {
                EXPECT_TRUE(l.text.ends_with("(Varnhold)")) << l.text;
            }
        }
        DestroyNow(n);
    }
}

TEST_F(TankSoundTest, LinkagesLeaveOnlyTheImpactSound) {
    Node* root = make("Tank");
    Node* hull = sounded(make("MainBody", root), Sound_Control_CS::kImpact);
    hull->addComponent<RigidBody>();
    buildRunningGear(1);
    // buildRunningGear makes its own root, so it is moved under the hull for the broadcast from
    // the tank's root to reach the engine sound.
    body->setParent(hull);
    Node* turret = sounded(make("Turret_Base", hull), Sound_Control_CS::kTurretMotor);
    Node* cannon = sounded(make("Cannon_Base", turret), Sound_Control_CS::kCannonMotor);
    engine->frame();

    // Sent from the turret, the message travels down to the cannon but not up to the hull or
    // across to the gear, so the engine sound must survive it.
    turret->broadcast(tank::msg::Turret_Linkage);
    engine->frame();
    EXPECT_EQ(soundOf(turret), nullptr);
    EXPECT_EQ(soundOf(cannon), nullptr);
    EXPECT_NE(soundOf(gear), nullptr);

    root->broadcast(tank::msg::MainBody_Linkage);
    engine->frame();
    EXPECT_EQ(soundOf(gear), nullptr);
    // Only the sound component goes. Its source stays on the node and has to be silenced, or the
    // engine loop would play on.
    EXPECT_FALSE(sourceOf(gear)->isPlaying());
    EXPECT_NE(soundOf(hull), nullptr);
}

TEST_F(TankSoundTest, WheelsNamedByTheSceneAreKept) {
    buildRunningGear(1);
    // A suspension arm comes first among the gear's bodies; the scene names the real wheels.
    Node* arm = make("Suspension_L_1", gear);
    arm->setLocalPosition({0, 2, 0});
    arm->addComponent<RigidBody>();
    // Placed first and on the left side, the arm would win a search through the children. It has
    // no collider, so the circumference below also shows that the real wheel was measured.
    arm->setSiblingIndex(0);
    soundOf(gear)->Wheel_Transform_L = wheelL->nodePtr();
    soundOf(gear)->Wheel_Transform_R = wheelR->nodePtr();
    engine->frame();
    EXPECT_EQ(soundOf(gear)->Wheel_RigidBody_L.get(), wheelL);
    EXPECT_NEAR(soundOf(gear)->Circumference_L, 6.28f, 1e-5f);
}

TEST_F(TankSoundTest, MediumTankEngineRisesWhenItDrives) {
    // Here the wheels are turned by the simulated drive and not by spin, so a physics world is
    // needed.
    engine->addSubsystem(std::make_unique<PhysicsWorld>());
    content::addGround(*engine);
    auto root = content::makeMediumTank(content::TrackKind::Belt, "Tank");
    content::addMediumTurret(*root);
    content::addTankSounds(*root);
    Node* tank = root.get();
    engine->addRoot(root);
    Node* gearNode = tank->find(std::string(tank::kMainBody) + "/RoadWheels");
    ASSERT_NE(gearNode, nullptr);
    engine->runSeconds(1);
    Sound_Control_CS* engineSound = soundOf(gearNode);
    ASSERT_NE(engineSound, nullptr);
    ASSERT_TRUE(engineSound->Wheel_Transform_L);
    // rfind with position 0 matches only at the start of the name, so a numbered wheel passes too.
    EXPECT_EQ(engineSound->Wheel_Transform_L->name().rfind("RoadWheel_L", 0), 0u);
    EXPECT_EQ(engineSound->Wheel_Transform_R->name().rfind("RoadWheel_R", 0), 0u);
    // Taken after one second of settling, because a tank at rest on its suspension need not have a
    // rate of exactly zero.
    float idle = engineSound->Engine_Rate;
    engine->input().keyEvent(keyFromName("w"), true);
    engine->runSeconds(2);
    EXPECT_GT(engineSound->Engine_Rate, idle + 0.1f);
    EXPECT_NE(soundOf(tank->find(std::string(tank::kMainBody))), nullptr);
    EXPECT_EQ(log->count(LogLevel::Warning), 0);
}

// Unlike missing wheels or a missing body, a missing AudioSource is no set up error: the component
// goes without a warning.
TEST_F(TankSoundTest, NoSoundSourceRemovesTheComponentSilently) {
    Node* n = make("MainBody");
    n->addComponent<Sound_Control_CS>();
    engine->frame();
    EXPECT_EQ(soundOf(n), nullptr);
    EXPECT_EQ(log->count(LogLevel::Warning), 0);
}

} // namespace
