// Suspension wheels: a four-wheel box car settles on its springs, drives, brakes and steers.
#include "tests/platform/physics_fixture.hpp"
#include <cmath>

using namespace eng;

namespace {

// The car weighs 1000 and rests on four equal springs, so each one carries 2452.5, which squeezes
// a spring of 30000 by about 0.082. The tests work out their expected heights and forces from
// these constants.
struct PhysicsWheels : physics_test::PhysicsTest {
    Node* car = nullptr;
    SuspensionWheel* wheels[4] = {}; // front left, front right, rear left, rear right
    static constexpr float kMass = 1000;
    static constexpr float kSpring = 30000;
    static constexpr float kDistance = 0.3f;
    static constexpr float kRadius = 0.4f;

    // The wheels are children of the car's node and carry no body themselves. They are mounted at
    // the height of the car's centre, so the car's height on flat ground equals suspension
    // extension plus wheel radius.
    void buildCar(const Vec3& at) {
        car = box("Car", at, {1.8f, 0.5f, 4}, kMass);
        const Vec3 corners[4] = {{-0.9f, 0, 1.4f}, {0.9f, 0, 1.4f}, {-0.9f, 0, -1.4f}, {0.9f, 0, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            Node* n = make("Wheel" + std::to_string(i), car);
            n->setLocalPosition(corners[i]);
            wheels[i] = n->addComponent<SuspensionWheel>();
            wheels[i]->setRadius(kRadius);
            wheels[i]->setSuspensionDistance(kDistance);
            // The last value is the spring's rest point as a fraction of the suspension distance:
            // 0.5 of 0.3 is an extension of 0.15 without load.
            wheels[i]->setSuspensionSpring({kSpring, 3000, 0.5f});
        }
    }
    void rearTorque(float t) {
        wheels[2]->setMotorTorque(t);
        wheels[3]->setMotorTorque(t);
    }
};

} // namespace

// The car is dropped from above its resting height and gets 4 s to stop bouncing. It should end at
// 0.15 - 0.082 + 0.4, about 0.468.
TEST_F(PhysicsWheels, BoxCarSettlesOnItsSprings) {
    ground();
    buildCar({0, 1.2f, 0});
    steps(200);
    RigidBody* rb = body(car);
    EXPECT_LT(rb->velocity().magnitude(), 0.02f);
    EXPECT_LT(rb->angularVelocity().magnitude(), 0.02f);
    // Each spring carries a quarter of the weight: extension = rest point - load / stiffness.
    float extension = 0.5f * kDistance - kMass * 9.81f / 4 / kSpring;
    EXPECT_NEAR(car->position().y, extension + kRadius, 0.01f);
    float total = 0;
    for (auto* w : wheels) {
        ASSERT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.force, kMass * 9.81f / 4, 75);
        total += hit.force;
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        EXPECT_EQ(hit.collider->node().name(), "Ground");
        EXPECT_NEAR(w->rpm(), 0, 1);
    }
    // This is tighter than the single checks: four errors of 75 could add up to 300, but the sum
    // may be off by only about 196, since together the wheels must carry the whole weight.
    EXPECT_NEAR(total, kMass * 9.81f, 0.02f * kMass * 9.81f);
    EXPECT_GT(car->getComponent<Collider>()->bounds().min.y, 0.05f); // the body never touches the ground
}

// Starting at 0.55, close to the resting height, lets the car settle within one second, so that
// leftover bouncing does not disturb the drive.
TEST_F(PhysicsWheels, MotorDrivesForwardAndBrakesStopTheCar) {
    ground();
    buildCar({0, 0.55f, 0});
    steps(50);
    rearTorque(800);
    steps(150);
    RigidBody* rb = body(car);
    EXPECT_GT(car->position().z, 3);
    EXPECT_NEAR(car->position().x, 0, 0.05f);
    float speed = rb->velocity().z;
    EXPECT_GT(speed, 3);
    // A wheel that rolls without slipping turns at speed / radius; 60 / (2 pi) converts radians
    // per second to turns per minute. At 4 units per second that is about 95 rpm.
    EXPECT_NEAR(wheels[2]->rpm(), speed / kRadius * 60 / (2 * 3.14159f), 5);
    Vec3 pose;
    Quat spin;
    wheels[0]->getWorldPose(pose, spin);
    // The reported pose is that of the hanging wheel, which lies below its mounting node by the
    // current extension.
    EXPECT_LT(pose.y, wheels[0]->node().position().y);
    rearTorque(0);
    for (auto* w : wheels)
        w->setBrakeTorque(3000);
    steps(150);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
    EXPECT_LT(Vec3::dot(car->up(), Vec3::up()), 1.0f + 1e-6f);
    // A dot product of 0.99 allows a tilt of about 8 degrees.
    EXPECT_GT(Vec3::dot(car->up(), Vec3::up()), 0.99f); // upright after the stop
}

// The car starts out facing +z, so a right turn shows as growing x in both position and heading;
// 0.2 means that the nose has come round by at least about 11 degrees.
TEST_F(PhysicsWheels, PositiveSteerAngleTurnsRight) {
    ground();
    buildCar({0, 0.55f, 0});
    steps(50);
    wheels[0]->setSteerAngle(20);
    wheels[1]->setSteerAngle(20);
    rearTorque(600);
    steps(150);
    EXPECT_GT(car->position().x, 0.5f);
    EXPECT_GT(car->forward().x, 0.2f);
    EXPECT_GT(Vec3::dot(car->up(), Vec3::up()), 0.98f);
}

// There is no ground here and gravity is off, so the torque can only speed up the wheel. The car
// must stay still, because drive reaches the body only through ground contact.
TEST_F(PhysicsWheels, WheelInTheAirSpinsUpAndIsNotGrounded) {
    buildCar({0, 50, 0});
    body(car)->setUseGravity(false);
    rearTorque(50);
    steps(20);
    EXPECT_FALSE(wheels[2]->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheels[2]->getGroundHit(hit));
    EXPECT_GT(wheels[2]->rpm(), 10);
    EXPECT_NEAR(body(car)->velocity().magnitude(), 0, 1e-4f);
}
