// Hinge joints: holding bodies together, breaking, springs, limits, motors and removal.
#include "tests/platform/physics_fixture.hpp"
#include <btBulletDynamicsCommon.h>
#include <cmath>

using namespace eng;
using physics_test::PhysicsEventLog;
using PhysicsJoints = physics_test::PhysicsTest;

namespace {
// A null connected body ties the joint to the world. The anchor is in the local space of the node
// that gets the joint. The setters run after the component is added but before the first step, and
// callers rely on that gap to change the body too.
HingeJoint* hinge(Node* n, RigidBody* to, const Vec3& anchor, const Vec3& axis) {
    auto* j = n->addComponent<HingeJoint>();
    j->setConnectedBody(to);
    j->setAnchor(anchor);
    j->setAxis(axis);
    return j;
}
} // namespace

// The anchor lies 0.8 left of the arm's centre, which is the post's centre at (0, 5, 0). Gravity
// swings the arm about z until its centre hangs 0.8 below that point, at y = 4.2. The kinematic
// post carries the load without moving.
TEST_F(PhysicsJoints, HingeHoldsTwoBodiesAtTheAnchorAndTheyDoNotCollide) {
    Node* post = box("Post", {0, 5, 0}, {1, 1, 1}, 1);
    body(post)->setIsKinematic(true);
    // The arm overlaps the post; joined, the two must not push each other apart.
    Node* arm = box("Arm", {0.8f, 5, 0}, {2, 0.4f, 0.4f}, 2);
    hinge(arm, body(post), {-0.8f, 0, 0}, {0, 0, 1});
    // Drag kills the swing within the 200 steps (4 s at 0.02 s each); without it the arm would
    // still be swinging when its height is read.
    body(arm)->setAngularDrag(3);
    steps(200);
    Vec3 anchor = arm->transformPoint({-0.8f, 0, 0});
    EXPECT_LT(Vec3::distance(anchor, {0, 5, 0}), 0.02f);
    EXPECT_NEAR(arm->position().y, 4.2f, 0.02f); // hangs straight down from the hinge
    EXPECT_NEAR(arm->position().z, 0, 0.01f);
}

// With no gravity and no drag the wheel keeps whatever spin it is given, so angle and speed can be
// checked against plain arithmetic.
TEST_F(PhysicsJoints, HingeAngleIsZeroAtCreationAndFollowsRightHandedTurns) {
    Physics::setGravity({0, 0, 0});
    Node* wheel = box("Wheel", {0, 0, 0}, {1, 1, 1}, 1);
    auto* j = hinge(wheel, nullptr, {0, 0, 0}, {0, 1, 0});
    body(wheel)->setAngularDrag(0);
    wheel->setRotation(Quat::euler(0, 30, 0)); // turned before the joint is made: that is its zero
    steps(1);
    EXPECT_NEAR(j->angle(), 0, 1e-3f);
    body(wheel)->setAngularVelocity({0, 1, 0});
    steps(10);
    // 10 steps of 0.02 s at 1 rad/s make 0.2 rad, about 11.46 degrees. The body's spin is set in
    // radians, but the joint reports degrees and degrees per second.
    EXPECT_NEAR(j->angle(), 10 * 0.02f * 57.2958f, 0.5f);
    EXPECT_NEAR(j->velocity(), 57.2958f, 0.5f);
}

// The same 1 kg body hangs from the world under two limits: 5 is below its weight, so the joint
// gives way, and 20 is above it, so the joint holds. Two logs sit on the node to show that each
// listener hears of the break exactly once.
TEST_F(PhysicsJoints, HingeBreaksAboveItsBreakForceAndReportsOnce) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    for (Case c : {Case{5, true}, Case{20, false}}) { // the hanging body weighs 9.81
        Node* lamp = box("Lamp", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1);
        auto* j = hinge(lamp, nullptr, {0, 0.5f, 0}, {1, 0, 0});
        j->setBreakForce(c.breakForce);
        auto* first = lamp->addComponent<PhysicsEventLog>();
        auto* second = lamp->addComponent<PhysicsEventLog>();
        steps(50);
        EXPECT_EQ(first->count("break"), c.breaks ? 1 : 0);
        EXPECT_EQ(second->count("break"), c.breaks ? 1 : 0);
        // Breaking removes the component from the node, so j must not be used after a break; it is
        // read only in the branch where the joint held.
        EXPECT_EQ(lamp->getComponent<HingeJoint>() == nullptr, c.breaks);
        if (c.breaks) {
            EXPECT_GT(first->breakForce, c.breakForce);
            // One second of free fall covers about 4.9 units, far past this bound from a start at
            // 5.
            EXPECT_LT(lamp->position().y, 2); // fell once free
        } else {
            EXPECT_NEAR(lamp->position().y, 5, 0.02f);
            EXPECT_NEAR(j->currentForce().y, 9.81f, 0.2f);
        }
        // The next case builds its lamp in the same place, so this one has to be gone first.
        DestroyNow(lamp);
    }
}

// The weight acts along the line through the anchor, so a lever of 2 gives no torque although the
// joint carries the full 9.81 of force. A limit of 1 must therefore survive the first 30 steps.
TEST_F(PhysicsJoints, BreakTorqueCountsTheHingeTorqueNotTheLever) {
    Node* lamp = box("Lamp", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1);
    auto* j = hinge(lamp, nullptr, {0, 2, 0}, {1, 0, 0}); // a long lever, hanging straight: no torque needed
    j->setBreakTorque(1);
    auto* events = lamp->addComponent<PhysicsEventLog>();
    steps(30);
    EXPECT_EQ(events->count("break"), 0);
    // The hinge turns about x only, so a twist about z has to be taken up by the joint itself, and
    // 50 is far over the limit of 1.
    lamp->getComponent<RigidBody>()->addTorque({0, 0, 50}, ForceMode::Impulse); // twists against the hinge
    steps(2);
    EXPECT_EQ(events->count("break"), 1);
}

// The first two cases approach a target from either side of zero. The third puts a spring of 1e7
// on a mass of 0.1, where a force worked out from the previous step's angle alone would overshoot
// further on each step until the numbers blow up.
TEST_F(PhysicsJoints, SpringPullsTowardTheTargetAndStiffSpringsStayStable) {
    Physics::setGravity({0, 0, 0});
    struct Case {
        float spring, damper, target, mass;
    };
    for (Case c : {Case{100, 10, 45, 1}, Case{100, 10, -60, 1}, Case{1e7f, 1e5f, 30, 0.1f}}) {
        Node* arm = box("Arm", {0, 0, 0}, {0.2f, 0.2f, 1}, c.mass);
        auto* j = hinge(arm, nullptr, {0, 0, 0}, {0, 1, 0});
        j->setUseSpring(true);
        j->setSpring({c.spring, c.damper, c.target});
        steps(150);
        EXPECT_NEAR(j->angle(), c.target, 1.0f) << c.spring;
        // A diverging simulation ends in infinities or NaN, which this catches in the position as
        // well as in the angle.
        EXPECT_TRUE(arm->position().isFinite());
        // The target may move every frame, as steering does.
        j->setSpring({c.spring, c.damper, 0});
        steps(150);
        EXPECT_NEAR(j->angle(), 0, 1.0f);
        DestroyNow(arm);
    }
}

// The sign of the first motor value sets the direction, so the flap is driven into the upper limit
// and then into the lower one. The tolerance of 1.5 degrees allows for some give while the motor
// keeps pushing.
TEST_F(PhysicsJoints, LimitsHoldAgainstAMotor) {
    Physics::setGravity({0, 0, 0});
    Node* flap = box("Flap", {0, 0, 0}, {1, 0.1f, 1}, 1);
    auto* j = hinge(flap, nullptr, {0, 0, 0}, {1, 0, 0});
    j->setUseLimits(true);
    j->setLimits({-10, 20});
    j->setUseMotor(true);
    j->setMotor({90, 100});
    steps(100);
    EXPECT_NEAR(j->angle(), 20, 1.5f);
    j->setMotor({-90, 100});
    steps(100);
    EXPECT_NEAR(j->angle(), -10, 1.5f);
    // The motor is left running from the last call, so passing -30 shows that the limit alone had
    // been holding the flap at -10.
    j->setUseLimits(false);
    steps(50);
    EXPECT_LT(j->angle(), -30);
}

TEST_F(PhysicsJoints, RemovingTheJointFreesTheBody) {
    Node* lamp = box("Lamp", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1);
    hinge(lamp, nullptr, {0, 0.5f, 0}, {1, 0, 0});
    steps(20);
    EXPECT_EQ(world->bulletWorld()->getNumConstraints(), 1);
    // The constraint count is read again with no step in between, so removal has to take effect at
    // once. The 30 steps that follow are 0.6 s of free fall, about 1.8 units, which brings the
    // lamp below 4.
    DestroyNow(lamp->getComponent<HingeJoint>());
    EXPECT_EQ(world->bulletWorld()->getNumConstraints(), 0);
    steps(30);
    EXPECT_LT(lamp->position().y, 4);
}

TEST_F(PhysicsJoints, AChainOfHingedPiecesHangsTogether) {
    // A belt-like chain: each piece hinged to the one before, the first to the world.
    RigidBody* previous = nullptr;
    Node* last = nullptr;
    for (int i = 0; i < 8; ++i) {
        Node* piece =
            box("Piece" + std::to_string(i), {0.3f * static_cast<float>(i), 5, 0}, {0.28f, 0.05f, 0.3f}, 1);
        // Each anchor sits 0.15 left of its piece, halfway between centres 0.3 apart. On the first
        // pass previous is still null, which fixes the chain to the world at x = -0.15.
        hinge(piece, previous, {-0.15f, 0, 0}, {0, 0, 1});
        previous = body(piece);
        last = piece;
    }
    steps(250);
    EXPECT_LT(last->position().y, 3.5f); // swung down
    // Hanging straight, the last centre is 0.15 + 7 x 0.3 = 2.25 below the first anchor, at y =
    // 2.75. The bounds around that value leave room for remaining swing, while a broken chain
    // would have fallen far below them.
    EXPECT_GT(last->position().y, 2.4f); // but still hangs from the chain (8 x 0.3 long)
    EXPECT_EQ(world->bulletWorld()->getNumConstraints(), 8);
}
