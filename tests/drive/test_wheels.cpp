#include "core/main_body_setting.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "drive/drive_control.hpp"
#include "drive/drive_wheel.hpp"
#include "drive/static_track.hpp"
#include "drive/static_wheel.hpp"
#include "drive/steer_wheel.hpp"
#include "drive/wheel_resize.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
constexpr int kNoDriveHandler = 99; // the drive control reads no controls: the tests write its orders

// Stands in for the road wheel's damage model, which takes the drive off a lost side.
class Wheel_Loss_Probe : public ComponentOf<Wheel_Loss_Probe> {
public:
    static void describe(ClassBuilder<Wheel_Loss_Probe>& c) {
        c.message<&Wheel_Loss_Probe::Wheel_Linkage>("Wheel_Linkage");
    }
    void Wheel_Linkage(int side) {
        if (tank::sideOf(node().localPosition().y) != side) return;
        if (auto* d = getComponent<Drive_Wheel_CS>()) Destroy(d);
    }
};

float spinAboutAxle(const Node* wheel) {
    // Forward roll is a positive turn about the tank's right axis on both sides.
    return Vec3::dot(wheel->getComponent<RigidBody>()->angularVelocity(), wheel->parent()->parent()->right());
}
} // namespace

// A box main body on static ground, four road wheels on hinges in a running-gear parent turned 90 degrees
// about z, as an assembled tank carries them.
struct WheelRig : EngineTest {
    Node* body = nullptr;
    Node* gear = nullptr;
    RigidBody* bodyRb = nullptr;
    Drive_Control_CS* drive = nullptr;
    std::vector<Node*> left, right;

    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        Node* ground = make("Ground");
        ground->setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({400, 1, 400});

        Node* root = make("Tank");
        body = make("MainBody", root);
        body->setPosition({0, 0.8f, 0});
        bodyRb = body->addComponent<RigidBody>();
        bodyRb->setMass(1000);
        body->addComponent<BoxCollider>()->setSize({2, 0.6f, 4});
        body->addComponent<MainBody_Setting_CS>();
        drive = body->addComponent<Drive_Control_CS>();
        drive->Input_Type = kNoDriveHandler;

        gear = make("RoadWheels", body);
        gear->setLocalEulerAngles({0, 0, 90});
        for (float z : {-1.2f, 1.2f}) {
            left.push_back(wheel(gear, "RoadWheel_L", {-0.5f, 1.1f, z}, false, bodyRb));
            right.push_back(wheel(gear, "RoadWheel_R", {-0.5f, -1.1f, z}, true, bodyRb));
        }
    }

    Node* wheel(Node* parent, const std::string& name, Vec3 localPos, bool rightSide, RigidBody* connected) {
        Node* w = make(name, parent);
        w->setLocalPosition(localPos);
        if (rightSide) w->setLocalEulerAngles({0, 0, 180});
        w->addComponent<RigidBody>()->setMass(30);
        w->addComponent<SphereCollider>()->setRadius(0.3f);
        auto* hinge = w->addComponent<HingeJoint>();
        hinge->setAxis({0, 1, 0});
        hinge->setConnectedBody(connected);
        w->addComponent<Drive_Wheel_CS>();
        return w;
    }

    // A steering node on the body's left front, turning about the body's up axis, with one wheel below it.
    Node* addSteering() {
        Node* steer = make("Steering", body);
        steer->setLocalPosition({-1.1f, -0.5f, 2.6f});
        steer->setLocalEulerAngles({0, 0, 90});
        auto* rb = steer->addComponent<RigidBody>();
        rb->setMass(10);
        steer->addComponent<SphereCollider>()->setRadius(0.05f);
        auto* hinge = steer->addComponent<HingeJoint>();
        hinge->setAxis({1, 0, 0}); // the body's up axis
        hinge->setConnectedBody(bodyRb);
        hinge->setUseSpring(true);
        hinge->setSpring({20000, 500, 0});
        steer->addComponent<Steer_Wheel_CS>();
        wheel(steer, "RoadWheel_S", {}, false, rb);
        return steer;
    }

    void order(float l, float r, float lb = 0, float rb = 0) {
        drive->Parking_Brake = false;
        drive->L_Temp = l;
        drive->R_Temp = r;
        drive->L_Brake = lb;
        drive->R_Brake = rb;
    }
    // Runs frames until one more physics step has been taken.
    void physicsStep() {
        const int64_t n = Physics::world()->stepCount();
        while (Physics::world()->stepCount() == n)
            engine->frame();
    }
    void hold(const char* key, bool down) { engine->input().keyEvent(keyFromName(key), down); }
};

TEST_F(WheelRig, TorqueDrivesTheBodyForwardAndTheCapHoldsTheWheelSpin) {
    EXPECT_NEAR(Drive_Wheel_CS::maxAngVelocityFor(10, 0.3f), 33.35f, 0.01f);
    drive->Max_Speed = 2;
    engine->runSeconds(0.3f); // settle on the ground
    const float cap = Drive_Wheel_CS::maxAngVelocityFor(2, 0.3f);
    ASSERT_NEAR(left[0]->getComponent<Drive_Wheel_CS>()->MaxAngVelocity, cap, 1e-4f);

    order(-1, 1);
    float maxSpin = 0;
    for (int i = 0; i < 150; ++i) {
        physicsStep();
        for (Node* w : left)
            maxSpin = std::max(maxSpin, w->getComponent<RigidBody>()->angularVelocity().magnitude());
        for (Node* w : right)
            maxSpin = std::max(maxSpin, w->getComponent<RigidBody>()->angularVelocity().magnitude());
    }
    EXPECT_LE(maxSpin, cap * 1.02f);
    for (Node* w : left)
        EXPECT_GT(spinAboutAxle(w), cap * 0.9f);
    for (Node* w : right)
        EXPECT_GT(spinAboutAxle(w), cap * 0.9f);
    // At the cap the wheels roll at the top speed: the body goes straight ahead at about Max_Speed.
    EXPECT_GT(bodyRb->velocity().z, 1.6f);
    EXPECT_LT(bodyRb->velocity().z, 2.2f);
    EXPECT_GT(body->position().z, 3.0f);
    EXPECT_NEAR(body->position().x, 0, 0.2f);
}

TEST_F(WheelRig, ParkingBrakeLocksOnlyBelowOneMetrePerSecondAndReleasesUndrivenWheels) {
    left[0]->getComponent<Drive_Wheel_CS>()->Drive_Flag = false;
    engine->runSeconds(0.3f);
    struct Case {
        float speed;
        bool locked;
    };
    for (const Case c : {Case{0.99f, true}, Case{1.0f, false}}) {
        drive->Parking_Brake = true;
        drive->L_Temp = drive->R_Temp = 0;
        bodyRb->setVelocity({0, 0, c.speed});
        physicsStep();
        for (Node* w : {left[0], left[1], right[0]}) {
            float drag = w->getComponent<RigidBody>()->angularDrag();
            EXPECT_EQ(std::isinf(drag), c.locked) << "speed " << c.speed << " wheel " << w->name();
        }
    }
}

TEST_F(WheelRig, BrakeFactorOneAppliesTheTurnBrakeDragExceptBelowASteerInAccelerationMode) {
    Node* steered = addSteering()->child(0);
    drive->Turn_Brake_Drag = 77;
    engine->frame();
    order(-1, 1, 1, 0);
    physicsStep();
    EXPECT_FLOAT_EQ(left[0]->getComponent<RigidBody>()->angularDrag(), 77);
    EXPECT_FLOAT_EQ(steered->getComponent<RigidBody>()->angularDrag(), 77);
    EXPECT_FLOAT_EQ(right[0]->getComponent<RigidBody>()->angularDrag(), 0);

    drive->Acceleration_Flag = true;
    physicsStep();
    EXPECT_FLOAT_EQ(left[0]->getComponent<RigidBody>()->angularDrag(), 77);
    EXPECT_FLOAT_EQ(steered->getComponent<RigidBody>()->angularDrag(), 0.05f);
    EXPECT_FALSE(steered->getComponent<Drive_Wheel_CS>()->Turn_Brake_Flag);
}

TEST_F(WheelRig, WheelCarriedIntoItsGearKeepsItsSideDespiteRounding) {
    // Placed in the world first and then put into the turned gear of a tank standing at an angle, a left
    // wheel's rotation about z reads a hair off 0 (here about 2e-6 degrees); it is still a left wheel.
    Node* hull = make("Hull");
    hull->setRotation(Quat::euler(6 * 1.7f, 6 * 13.1f, -6 * 0.9f));
    Node* turnedGear = make("Gear", hull);
    turnedGear->setLocalEulerAngles({0, 0, 90});
    struct Case {
        float z;
        bool left;
    };
    for (Case c : {Case{0, true}, Case{180, false}, Case{1, false}}) {
        Node* w = make("RoadWheel_X");
        w->setRotation(turnedGear->rotation() * Quat::euler(0, 0, c.z));
        w->setParent(turnedGear, true);
        w->addComponent<RigidBody>();
        auto* d = w->addComponent<Drive_Wheel_CS>();
        engine->frame();
        EXPECT_EQ(d->Direction, c.left) << c.z << " read back as " << w->localEulerAngles().z;
        DestroyNow(w);
    }
}

TEST_F(WheelRig, LeftWheelsTakeTheMirroredCommandSoOppositeOrdersPivotTheTank) {
    engine->runSeconds(0.3f);
    for (Node* w : left)
        EXPECT_TRUE(w->getComponent<Drive_Wheel_CS>()->Direction);
    for (Node* w : right)
        EXPECT_FALSE(w->getComponent<Drive_Wheel_CS>()->Direction);

    order(-1, -1); // left side forward, right side backward
    engine->runSeconds(1.0f);
    for (Node* w : left)
        EXPECT_GT(spinAboutAxle(w), 3);
    for (Node* w : right)
        EXPECT_LT(spinAboutAxle(w), -3);
    EXPECT_GT(bodyRb->angularVelocity().y, 0.3f); // a turn to the right
    EXPECT_NEAR(body->position().z, 0, 0.3f);
}

TEST_F(WheelRig, WheelLinkageOnTheRightLeavesTheLeftWheelsDriving) {
    for (Node* w : left)
        w->addComponent<Wheel_Loss_Probe>();
    for (Node* w : right)
        w->addComponent<Wheel_Loss_Probe>();
    engine->runSeconds(0.3f);
    body->broadcast(tank::msg::Wheel_Linkage, 1);
    engine->frame();
    for (Node* w : right)
        EXPECT_EQ(w->getComponent<Drive_Wheel_CS>(), nullptr);
    for (Node* w : left)
        ASSERT_NE(w->getComponent<Drive_Wheel_CS>(), nullptr);

    order(-1, 1);
    engine->runSeconds(1.0f);
    for (Node* w : left)
        EXPECT_GT(spinAboutAxle(w), 3);
    EXPECT_GT(bodyRb->angularVelocity().y, 0.1f); // pushed on the left only, it swings right
}

TEST_F(WheelRig, SteerWheelFollowsTheMouseKeysAndHandsTheAngleToItsHingeSpring) {
    Node* steer = addSteering();
    auto* sw = steer->getComponent<Steer_Wheel_CS>();
    auto* hinge = steer->getComponent<HingeJoint>();
    engine->frame();

    struct Keys {
        const char* a;
        const char* b;
        float horizontal;
    };
    for (const Keys k :
         {Keys{"e", "q", 0}, Keys{"d", "a", 0}, Keys{"d", "q", 0.7f}, Keys{"a", nullptr, -1}}) {
        hold(k.a, true);
        if (k.b) hold(k.b, true);
        engine->frame();
        EXPECT_NEAR(sw->Horizontal, k.horizontal, 1e-5f) << k.a << (k.b ? k.b : "");
        hold(k.a, false);
        if (k.b) hold(k.b, false);
        engine->frame();
    }
    // No key: the mouse scheme steers back to straight.
    engine->runSeconds(2);
    EXPECT_FLOAT_EQ(sw->Current, 0);

    // Full right at 45 degrees per second reaches 35 degrees after 35/45 s, then holds.
    hold("d", true);
    engine->runFrames(40);
    EXPECT_NEAR(sw->Current, 30, 0.05f);
    engine->runFrames(7);
    EXPECT_FLOAT_EQ(sw->Current, 35);
    EXPECT_FLOAT_EQ(hinge->spring().targetPosition, 35);
    EXPECT_FLOAT_EQ(hinge->spring().spring, 20000);
    // The wheel's spin cap acts on its whole turn, steering included, so the tank has to roll for the
    // steering node to follow.
    order(-0.5f, 0.5f);
    engine->runSeconds(1);
    // The steering node turns right, most of the way (the ground scrubs the rolling wheel back a little).
    EXPECT_GT(hinge->angle(), 20);
    EXPECT_LT(hinge->angle(), 37);
    order(0, 0);

    // A gap under half a degree is closed at once.
    hold("d", false);
    engine->runSeconds(2);
    sw->Max_Angle = 0.4f;
    sw->Rotation_Speed = 6;
    hold("d", true);
    engine->frame();
    EXPECT_FLOAT_EQ(sw->Current, 0.4f);
}

TEST_F(WheelRig, SteerWheelLeavesOnMainBodyLinkageAndIdlesWhileAnotherTankIsOperated) {
    Node* steer = addSteering();
    auto* sw = steer->getComponent<Steer_Wheel_CS>();
    sw->Set_Tank_ID(2);
    sw->Receive_Current_ID(1);
    hold("d", true);
    engine->runSeconds(0.5f);
    EXPECT_EQ(sw->Current, 0);
    body->root()->broadcast(tank::msg::MainBody_Linkage);
    engine->frame();
    EXPECT_EQ(steer->getComponent<Steer_Wheel_CS>(), nullptr);
}

TEST_F(WheelRig, WheelResizeBringsTheWheelToFullSizeOverTheFirstStepsAndLeaves) {
    struct Case {
        float start;
        int minSteps, maxSteps; // physics steps until the resizer is gone (0.05 a step, then one at 1)
    };
    for (const Case c : {Case{0.5f, 11, 12}, Case{1.0f, 1, 1}, Case{1.5f, 11, 12}}) {
        Node* w = left[0];
        w->setLocalScale(Vec3::one());
        auto* resize = w->addComponent<Wheel_Resize_CS>();
        resize->ScaleDown_Size = c.start;
        float lo = 10, hi = 0;
        int steps = 0;
        while (w->getComponent<Wheel_Resize_CS>() && steps < 40) {
            physicsStep();
            ++steps;
            lo = std::min(lo, w->localScale().x);
            hi = std::max(hi, w->localScale().x);
        }
        EXPECT_GE(steps, c.minSteps) << "start " << c.start;
        EXPECT_LE(steps, c.maxSteps) << "start " << c.start;
        EXPECT_FLOAT_EQ(lo, std::min(c.start, 1.0f)) << "start " << c.start;
        EXPECT_FLOAT_EQ(hi, std::max(c.start, 1.0f)) << "start " << c.start;
        EXPECT_EQ(w->localScale(), Vec3::one());
    }
}

TEST_F(WheelRig, StaticWheelTurnsWithTheTrackReferenceWheelOnlyWhileTheTankIsVisible) {
    // A right-side show wheel: turned 180 degrees about z, with a disabled sphere giving its size.
    Node* show = make("SupportWheel", gear);
    show->setLocalPosition({0.5f, -1.1f, 0});
    show->setLocalEulerAngles({0, 0, 180});
    auto* sphere = show->addComponent<SphereCollider>();
    sphere->setRadius(0.2f);
    sphere->setEnabled(false);
    auto* sw = show->addComponent<Static_Wheel_CS>();
    engine->frame();

    auto track = std::make_shared<Static_Track_CS>();
    track->Reference_Radius_L = 0.6f;
    track->Reference_Radius_R = 0.4f;
    track->Diff_Ang_L = 3;
    track->Diff_Ang_R = 5;
    body->broadcast(tank::msg::Get_Static_Track, static_cast<Component*>(track.get()));
    EXPECT_TRUE(sw->Work_Flag);
    EXPECT_FALSE(sw->Direction);
    EXPECT_FLOAT_EQ(sw->Rate, 2); // the right reference radius over its own

    const Quat start = show->localRotation();
    engine->runFrames(3);
    EXPECT_LT(Quat::angle(show->localRotation(), start), 1e-3f); // nobody sees the tank: no work

    body->getComponent<MainBody_Setting_CS>()->Visible_Flag = true;
    engine->runFrames(4);
    EXPECT_FLOAT_EQ(sw->Pitch, -10);
    EXPECT_LT(Quat::angle(show->localRotation(), Quat::angleAxis(-40, Vec3::up()) * start), 0.01f);
    Vec3 e = show->localEulerAngles();
    EXPECT_NEAR(e.x, 0, 0.01f);
    EXPECT_NEAR(e.z, 180, 0.01f);
}
