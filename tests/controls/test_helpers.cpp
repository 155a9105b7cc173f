// Camera, scene and vehicle helpers and the speedometer.
#include "controls/game_manager.hpp"
#include "controls/scene_helpers.hpp"
#include "controls/speedometer.hpp"
#include "controls/vehicle_helpers.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/gui.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
constexpr float kDt = 1.0f / 60;

// PhysicsWorld is added before gravity is set to zero, so the velocities and positions the tests
// check come from the component under test or from what the test sets, not from falling.
struct Helpers : EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        Physics::setGravity({0, 0, 0});
    }
    Node* at(const std::string& name, const Vec3& p) {
        Node* n = make(name);
        n->setPosition(p);
        return n;
    }
    RigidBody* floating(Node* n) {
        auto* b = n->addComponent<RigidBody>();
        b->setUseGravity(false);
        n->addComponent<SphereCollider>()->setRadius(0.5f);
        return b;
    }
    // Drives finger 0 and runs one frame per call, so Began, Moved and Ended reach the components
    // in separate frames.
    void touch(TouchPhase phase, Vec2 p) {
        engine->input().touchEvent(0, phase, p);
        engine->frame(kDt);
    }
    // Counts scene roots with exactly this name. The templates come from Node::make and are held
    // by the test's own pointers, so a count of 1 after the first shot is the spawned copy alone.
    int templatesMade(const std::string& name) const {
        int n = 0;
        for (const auto& r : engine->roots())
            n += r->name() == name;
        return n;
    }
};
} // namespace

TEST_F(Helpers, DragTurnsTheViewAndTheNextDragGoesOnFromThere) {
    Node* cam = make("Camera");
    cam->setEulerAngles({10, 20, 0});
    auto* view = cam->addComponent<RotateCameraView>();
    // The first frame drops the camera's starting rotation of (10, 20, 0): the view begins from
    // angles of zero.
    engine->frame(kDt);
    EXPECT_LT(Quat::angle(cam->rotation(), Quat::identity()), 1e-3f);
    touch(TouchPhase::Began, {100, 300});
    // 320 of 1280 px turns the view by 45 degrees, so the whole width is worth 180.
    touch(TouchPhase::Moved, {100 + 1280 / 4.0f, 300}); // a quarter of the width to the right
    touch(TouchPhase::Ended, {100 + 1280 / 4.0f, 300});
    EXPECT_FLOAT_EQ(view->xAngle, 45);
    // This drag starts at another point on purpose. xAngle must go on from 45 to 90, which shows
    // that a drag adds to the angle the last one left and that the finger's absolute position
    // doesn't matter.
    touch(TouchPhase::Began, {600, 0});
    touch(TouchPhase::Moved, {600 + 1280 / 4.0f, 720}); // another quarter, and the whole height up
    EXPECT_FLOAT_EQ(view->xAngle, 90);
    EXPECT_FLOAT_EQ(view->yAngle, -90);
}

TEST_F(Helpers, CameraCirclesItsTargetAtTheSameRateAt30And60Fps) {
    for (const float dt : {1.0f / 30, 1.0f / 60}) {
        Node* target = at("Target", {5, 0, 5});
        Node* cam = at("Camera", {5, 2, -5});
        cam->addComponent<Cameramove>()->Target = target;
        // The small margin keeps rounding in the summed dt from adding an extra frame. One frame
        // too many would turn the camera a further 1 degree at 30 fps or 0.5 at 60, far outside
        // the 0.05 tolerance below.
        for (float t = 0; t < 1 - 1e-4f; t += dt)
            engine->frame(dt);
        // 0.5 degrees per 1/60 s: 30 degrees in a second, at the same distance and height.
        const Vec3 off = cam->position() - target->position();
        EXPECT_NEAR(off.y, 2, 1e-4f);
        EXPECT_NEAR(Vec2(off.x, off.z).magnitude(), 10, 1e-3f);
        // The camera starts at offset (0, 2, -10), hence the reference direction. The angle is
        // unsigned, so this checks how far the camera circled, not which way.
        EXPECT_NEAR(Vec3::angle({0, 0, -1}, {off.x, 0, off.z}), 30, 0.05f);
        DestroyNow(cam);
        DestroyNow(target);
    }
}

TEST_F(Helpers, ChaserMovesOnlyBetweenFourAndFortyFiveUnits) {
    struct Case {
        float d;
        bool moves;
    };
    for (const Case c : {Case{3, false}, Case{10, true}, Case{44, true}, Case{46, false}}) {
        SCOPED_TRACE("d = " + std::to_string(c.d));
        Node* tank = at("Tank", {0, 0, c.d});
        // The test never assigns the chaser's target; the chaser is expected to find the tagged
        // tank itself.
        tank->setTag("Player");
        Node* chaser = at("Chaser", {0, 0, 0});
        RigidBody* body = floating(chaser);
        auto* chase = chaser->addComponent<aaween>();
        // At 8 units per second the chaser covers about 1.6 units here, so 10 becomes 8.4 and 44
        // becomes 42.4. Neither moving case leaves its range before the speed is read.
        engine->runSeconds(0.2f);
        EXPECT_EQ(chase->target.get(), tank);
        // The limit is kept squared, 2025 for 45 units, so it has to be compared with a squared
        // distance.
        EXPECT_FLOAT_EQ(chase->maxSqrDist, 45 * 45);
        EXPECT_NEAR(Vec2(body->velocity().x, body->velocity().z).magnitude(), c.moves ? 8 : 0, 1e-3f);
        // Both nodes go before the next case, or a tagged tank from an earlier distance could be
        // picked as the target.
        DestroyNow(chaser);
        DestroyNow(tank);
    }
}

TEST_F(Helpers, PoliceGunFiresOneVolleyEveryThreeSecondsWithinForty) {
    auto shot = Node::make("Shot");
    auto flash = Node::make("Flash");
    Node* tank = at("Tank", {0, 0, 30});
    Node* gun = at("Gun", {0, 0, 0});
    Node* muzzle = make("Muzzle", gun);
    muzzle->setLocalPosition({0, 0, 1});
    auto* aim = gun->addComponent<lookatttt>();
    aim->target = tank;
    aim->Player = tank;
    aim->pointoffire = muzzle;
    aim->bulletsfirePolice = shot.get();
    aim->Explosionfire = flash.get();
    // The tank moves from +z to +x before the first frame, so the gun passes the aim check only if
    // it really turns.
    tank->setPosition({30, 0, 0});
    engine->frame(kDt);
    EXPECT_NEAR(Vec3::dot(gun->forward(), Vec3::right()), 1, 1e-5f);
    EXPECT_EQ(templatesMade("Shot"), 1);
    EXPECT_EQ(templatesMade("Flash"), 1);
    Node* first = engine->findNode("Shot");
    // The muzzle sits one unit ahead of the gun and swings with it. The shot matches its turned
    // position, so the gun has to aim first and fire afterwards within the frame.
    EXPECT_NEAR(Vec3::distance(first->position(), muzzle->position()), 0, 1e-5f);
    EXPECT_NEAR(Vec3::dot(first->forward(), Vec3::right()), 1, 1e-5f);
    // 2.9 seconds after the first volley the gun is still waiting; the next 0.2 seconds carry it
    // past the three-second mark.
    engine->runSeconds(2.9f);
    EXPECT_EQ(templatesMade("Shot"), 1);
    engine->runSeconds(0.2f);
    EXPECT_EQ(templatesMade("Shot"), 2);

    // At 40 exactly it neither aims nor fires.
    engine->runSeconds(3.1f);
    const int shots = templatesMade("Shot");
    tank->setPosition({0, 0, 40});
    // Four seconds is longer than the firing interval, so a gun that still counted the tank as in
    // range would add a shot.
    engine->runSeconds(4);
    EXPECT_EQ(templatesMade("Shot"), shots);
    EXPECT_NEAR(Vec3::dot(gun->forward(), Vec3::right()), 1, 1e-5f);
}

TEST_F(Helpers, SteeringNarrowsWithSpeedAndFollowsThrottle) {
    Node* car = make("Car");
    RigidBody* body = floating(car);
    auto* steer = car->addComponent<TController>();
    auto* fl = make("FL", car)->addComponent<SuspensionWheel>();
    auto* fr = make("FR", car)->addComponent<SuspensionWheel>();
    steer->FrontLeftWheelCollider = fl;
    steer->FrontRightWheelCollider = fr;
    struct Case {
        float speed, h, v, angle;
    };
    // Full steering gives 10 degrees at rest and 5.5 at speed 2.5, a loss of 1.8 per unit of
    // speed. At 7 that line would reach -2.6, but the angle stops at 1. Reverse throttle flips the
    // sign, and no throttle means no steering.
    for (const Case c : {Case{2.5f, 1, 1, 5.5f}, Case{0, 1, 1, 10}, Case{7, 1, 1, 1}, Case{0, 1, -1, -10},
                         Case{0, 1, 0, 0}}) {
        body->setVelocity({0, 0, c.speed});
        engine->input().axisEvent("Horizontal", c.h);
        engine->input().axisEvent("Vertical", c.v);
        engine->frame(kDt);
        EXPECT_NEAR(fl->steerAngle(), c.angle, 1e-3f) << c.speed << " " << c.v;
        EXPECT_NEAR(fr->steerAngle(), c.angle, 1e-3f);
    }
}

TEST_F(Helpers, FourWheelControllerBrakesAndDrivesAtOnceWithSpace) {
    Node* car = make("Car");
    floating(car);
    auto* drive = car->addComponent<T2TController>();
    SuspensionWheel* w[4];
    // The order matters to the checks below: indices 0 and 1 are the front wheels, which steer,
    // and 2 and 3 the rear ones, which drive and brake.
    Ref<SuspensionWheel>* slots[4] = {&drive->FR, &drive->FL, &drive->RR, &drive->RL};
    for (int i = 0; i < 4; ++i)
        *slots[i] = w[i] = make("W" + std::to_string(i), car)->addComponent<SuspensionWheel>();
    engine->input().axisEvent("Vertical", 1);
    engine->input().axisEvent("Horizontal", 0.5f);
    engine->input().keyEvent(keyFromName("space"), true);
    engine->frame(kDt);
    for (int i : {2, 3}) {
        EXPECT_FLOAT_EQ(w[i]->motorTorque(), 10);
        EXPECT_FLOAT_EQ(w[i]->brakeTorque(), 20);
    }
    for (int i : {0, 1})
        EXPECT_FLOAT_EQ(w[i]->steerAngle(), 10);
    engine->input().keyEvent(keyFromName("space"), false);
    engine->frame(kDt);
    EXPECT_FLOAT_EQ(w[2]->brakeTorque(), 0);
}

TEST_F(Helpers, TiltSetsTheCentreOfMassAndMovesBackOnlyWhileTiltedRight) {
    Node* tank = make("Tank");
    // The body is on a child node while the tilt component is on the parent, so the centre of mass
    // has to reach the child's body.
    RigidBody* body = floating(make("MainBody", tank));
    auto* tilt = tank->addComponent<TankTiltController>();
    tilt->com = {0, -0.5f, 0.3f};
    engine->frame(kDt);
    EXPECT_NEAR(Vec3::distance(body->centerOfMass(), {0, -0.5f, 0.3f}), 0, 1e-5f);
    EXPECT_EQ(tank->position().z, 0);
    engine->input().setAcceleration({0.3f, 0, -1});
    engine->frame(kDt);
    EXPECT_NEAR(tank->position().z, -0.5f, 1e-5f);
}

TEST_F(Helpers, StoppedTankLosesItsControlsAndFreezes) {
    Node* tank = make("Tank");
    RigidBody* body = floating(tank);
    auto* manager = tank->addComponent<Game_Manager>();
    auto* meter = tank->addComponent<speedometer>();
    auto* stop = tank->addComponent<stopTank>();
    // A second stopTank checks that the static st stays with the one added first.
    auto* later = make("Other")->addComponent<stopTank>();
    engine->frame(kDt);
    EXPECT_EQ(stopTank::st.get(), stop);
    EXPECT_TRUE(manager->enabled());
    // The flag takes effect on the next frame: the other controls on the node are disabled and the
    // body turns kinematic, while stopTank itself stays enabled.
    stop->GameOver = true;
    engine->frame(kDt);
    EXPECT_FALSE(manager->enabled());
    EXPECT_FALSE(meter->enabled());
    EXPECT_TRUE(stop->enabled());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_NE(later, stopTank::st.get());

    auto* freeze = tank->addComponent<RigidBodyConstraints>();
    make("Other2")->addComponent<RigidBodyConstraints>();
    engine->frame(kDt);
    EXPECT_EQ(RigidBodyConstraints::RBC.get(), freeze);
    // Adding the component freezes nothing; the constraints change when rbc2 is called.
    EXPECT_EQ(body->constraints(), kFreezeNone);
    freeze->rbc2();
    EXPECT_EQ(body->constraints(), kFreezeAll);
}

TEST_F(Helpers, SpeedometerReadsTheSameKmhAt30And60Fps) {
    // The meter is never handed this node. The text has to exist under the name kTextNode for the
    // reading to show up in it.
    auto* text = make(speedometer::kTextNode)->addComponent<UiText>();
    Node* tank = make("Tank");
    RigidBody* body = floating(tank);
    auto* meter = tank->addComponent<speedometer>();
    meter->topSpeed = 72;
    meter->stopAngle = -120;
    meter->topSpeedAngle = 120;
    // 10 m/s is 10 * 3.6 = 36 km/h, or about 22.37 mph. It is set once and must hold for both
    // frame rates.
    body->setVelocity({0, 0, 10});
    for (const float dt : {1.0f / 30, 1.0f / 60}) {
        engine->frame(dt);
        EXPECT_EQ(text->text, "36.00");
        EXPECT_NEAR(meter->mph, 22.37, 1e-3);
        EXPECT_NEAR(meter->Needle_Angle(), 0, 1e-3f); // half of topSpeed: half-way round
    }
    body->setVelocity({0, 0, 0});
    engine->frame(kDt);
    EXPECT_EQ(text->text, "0.00");
    EXPECT_FLOAT_EQ(meter->Needle_Angle(), -120);
}
