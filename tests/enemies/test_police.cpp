// Police car chase and driving, shots, the tap ray, lights and sirens, and the small helpers.
#include "enemies/police_car.hpp"
#include "enemies/police_helpers.hpp"
#include "enemies/police_lights.hpp"
#include "enemies/police_shots.hpp"
#include "platform/core/prefs.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
constexpr float kDt = 1.0f / 60;

// Gravity is left to each test: the driving test needs it to press the wheels to the ground, the
// shot test switches it off.
struct Police : EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
    }
    Node* at(const std::string& name, const Vec3& p) {
        Node* n = make(name);
        n->setPosition(p);
        return n;
    }
    // Runs a frame after the event, so a press followed by a release is seen in two separate
    // frames and counts as held for about 1/60 s.
    void key(const char* name, bool down) {
        engine->input().keyEvent(keyFromName(name), down);
        engine->frame(kDt);
    }
};
} // namespace

TEST_F(Police, ChaseTurnsWithin25AndDrivesWithin15) {
    struct Case {
        float d;
        bool turns, drives;
    };
    // 30 lies outside both ranges, 20 inside the turning range only, and 10 inside both, so
    // turning and driving are shown to have separate limits.
    for (const Case c : {Case{30, false, false}, Case{20, true, false}, Case{10, true, true}}) {
        SCOPED_TRACE("d = " + std::to_string(c.d));
        Node* car = at("Car", {100, 0, 100});
        car->setEulerAngles({0, 90, 0}); // facing +x, the tank straight ahead along +z
        Node* tank = at("Tank", {100, 0, 100 + c.d});
        auto* chase = car->addComponent<AIPoliceCar>();
        chase->target = tank;
        chase->player = tank;
        chase->enamy = car;
        engine->frame(kDt);
        EXPECT_FLOAT_EQ(chase->Distance, c.d);
        // The car starts facing exactly +x, so more than 1 degree away from it means that it has
        // begun to turn; one frame need not finish the turn.
        EXPECT_EQ(Vec3::angle(car->forward(), Vec3::right()) > 1, c.turns);
        const float moved = Vec3::distance(car->position(), {100, 0, 100});
        // Driving covers 5 units a second, about 0.083 in this frame.
        EXPECT_NEAR(moved, c.drives ? 5 * kDt : 0, 1e-4f);
        DestroyNow(car);
        DestroyNow(tank);
    }
}

TEST_F(Police, ChaseFacesTheDirectionToTheTargetUpright) {
    // Far from the origin, facing the position vector of the target would point well off the tank.
    Node* car = at("Car", {100, 0, 100});
    // Raised by 3 at 10 ahead, the tank needs a pitch of about 17 degrees as well as the turn, so
    // a roll that crept in would show in the car's right axis.
    Node* tank = at("Tank", {100, 3, 110});
    auto* chase = car->addComponent<AIPoliceCar>();
    chase->target = tank;
    chase->player = tank;
    chase->enamy = car;
    // At range 0 the tank, about 10.4 away, is too far for driving, so the car turns on the spot.
    chase->attackRange = 0;
    chase->Damping = 1000; // the whole turn in one frame
    engine->frame(kDt);
    const Vec3 toward = (tank->position() - car->position()).normalized();
    EXPECT_NEAR(Vec3::dot(car->forward(), toward), 1, 1e-5f);
    EXPECT_NEAR(car->right().y, 0, 1e-5f); // no roll
}

TEST_F(Police, TorqueCurveRisesToIdealRpmAndFallsToZeroAtMax) {
    // A controller without a node is enough, because Drive_Torque works from its two arguments and
    // needs no scene.
    CarController car;
    struct Case {
        float r, T;
    };
    // For a torque of 25 the curve starts at a tenth, 2.5, and rises in a straight line to 25 at
    // 500 rpm, so 250 gives (2.5 + 25) / 2 = 13.75. It then falls to 0 at 1000, with 12.5 at 750.
    // Negative rpm counts as 0, and above 1000 the result stays 0.
    for (const Case c : {Case{0, 2.5f}, Case{-200, 2.5f}, Case{250, 13.75f}, Case{500, 25}, Case{750, 12.5f},
                         Case{1000, 0}, Case{1500, 0}}) {
        SCOPED_TRACE("rpm = " + std::to_string(c.r));
        EXPECT_NEAR(car.Drive_Torque(25, c.r), c.T, 1e-4f);
    }
    // The sign of the torque is kept, so reverse follows the same curve.
    EXPECT_NEAR(car.Drive_Torque(-25, 0), -2.5f, 1e-5f);
}

TEST_F(Police, CarControllerDrivesByModeSteersBrakesAndReadsKmh) {
    Physics::setGravity({0, -9.81f, 0});
    // Centred at -0.5 and 1 high, the ground has its top at y = 0.
    Node* ground = at("Ground", {0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({400, 1, 400});
    // The box below is 0.5 high, so its underside starts at 0.7 - 0.25 = 0.45, clear of the
    // ground, which leaves the wheels to carry the car.
    Node* carNode = at("Car", {0, 0.7f, 0});
    carNode->addComponent<RigidBody>()->setMass(1000);
    carNode->addComponent<BoxCollider>()->setSize({1.8f, 0.5f, 4});
    auto* car = carNode->addComponent<CarController>();
    // The order must match the wheels array on the next line: front right, front left, rear right,
    // rear left, with +x to the right and +z ahead. A swap would put a steered or driven wheel at
    // the wrong corner.
    const Vec3 corners[4] = {{0.9f, 0, 1.4f}, {-0.9f, 0, 1.4f}, {0.9f, 0, -1.4f}, {-0.9f, 0, -1.4f}};
    Ref<SuspensionWheel>* wheels[4] = {&car->wheelFR, &car->wheelFL, &car->wheelRR, &car->wheelRL};
    for (int i = 0; i < 4; ++i) {
        Node* w = make("Wheel" + std::to_string(i), carNode);
        w->setLocalPosition(corners[i]);
        auto* s = w->addComponent<SuspensionWheel>();
        s->setRadius(0.4f);
        s->setSuspensionSpring({30000, 3000, 0.5f});
        *wheels[i] = s;
    }
    Node* cog = make("CentreOfGravity", carNode);
    cog->setLocalPosition({0, -0.3f, 0.2f});
    car->centerOfGravity = cog;
    auto* text = make("Readout")->addComponent<UiText>();
    car->speedText = text;
    car->torque = 800; // enough to move a tonne
    // Both axes keep their value until another event changes them, so the throttle and the
    // steering stay on for the rest of the test.
    engine->input().axisEvent("Vertical", 1);
    engine->input().axisEvent("Horizontal", -0.5f);
    engine->runSeconds(0.5f);
    EXPECT_NEAR(Vec3::distance(carNode->getComponent<RigidBody>()->centerOfMass(), {0, -0.3f, 0.2f}), 0,
                1e-5f);
    EXPECT_EQ(car->wheelFR->motorTorque(), 0); // rear drive
    EXPECT_GT(car->wheelRL->motorTorque(), 0);
    // Half the axis to the negative side gives the front wheels -3 degrees, while the rear wheels
    // stay straight.
    EXPECT_FLOAT_EQ(car->wheelFL->steerAngle(), -3);
    EXPECT_FLOAT_EQ(car->wheelRR->steerAngle(), 0);
    car->driveMode = CarController::All;
    engine->runSeconds(1.5f);
    for (Ref<SuspensionWheel>* w : wheels)
        EXPECT_GT((*w)->motorTorque(), 0);
    // The readout is the ground speed in km/h.
    const float speed = carNode->getComponent<RigidBody>()->velocity().magnitude();
    // The tolerance below is a tenth of the speed, so a car that hardly moved would make that
    // check say nothing; the test stops here instead.
    ASSERT_GT(speed, 1);
    EXPECT_NEAR(car->Speed(), speed * 3.6f, 0.1f * speed * 3.6f);
    // Searching backwards from position 0 finds the text only at the very start, so this is a
    // check of the prefix.
    EXPECT_EQ(text->text.rfind("Speed: ", 0), 0u);
    EXPECT_NE(text->text.find(" km/h"), std::string::npos);
    // The throttle is still held, yet each wheel gets the full brake torque of 100.
    engine->input().buttonEvent("Fire1", true);
    engine->runSeconds(0.1f);
    for (Ref<SuspensionWheel>* w : wheels)
        EXPECT_EQ((*w)->brakeTorque(), 100);
}

TEST_F(Police, ShotFliesStraightSignalsOneHitOnThePlayersTriggerAndExpires) {
    Physics::setGravity({0, 0, 0});
    Node* tank = at("Tank", {0, 0, 3});
    tank->setTag("Player");
    tank->addComponent<RigidBody>()->setUseGravity(false);
    auto* sensor = tank->addComponent<BoxCollider>();
    sensor->setSize({3, 3, 1});
    sensor->setIsTrigger(true);
    // Builds a shot and returns a Ref, since shots remove themselves and the tests then ask
    // whether the node is still there. The body is kinematic, so the shot's own component moves
    // it.
    auto shot = [&](const Vec3& from) {
        Node* n = at("Shot", from);
        n->addComponent<RigidBody>()->setIsKinematic(true);
        n->addComponent<SphereCollider>()->setRadius(0.1f);
        n->addComponent<policebulletFire>();
        return Ref<Node>(n);
    };
    Ref<Node> hit = shot({0, 0, 0});
    engine->frame(kDt);
    EXPECT_NEAR(hit->position().z, 10 * kDt, 1e-5f);
    // At 10 units a second the shot, 0.1 in radius, reaches the trigger's near face at z = 2.5
    // after about 0.24 s, well within this run.
    engine->runSeconds(0.5f);
    EXPECT_FALSE(hit);
    EXPECT_EQ(Prefs::getInt("EnergyLoss"), 10);

    // The loss is kept in the preferences, so the 10 from the first shot would otherwise still be
    // there when the miss is checked.
    Prefs::setInt("EnergyLoss", 0);
    // The trigger ends at x = 1.5, so a shot along x = 10 passes it and ends by its lifetime of 2
    // s: still there after 1.9 s at z = 19, gone after 2.05 s.
    Ref<Node> miss = shot({10, 0, 0});
    engine->runSeconds(1.9f);
    ASSERT_TRUE(miss);
    EXPECT_NEAR(miss->position().z, 19, 0.2f);
    engine->runSeconds(0.15f);
    EXPECT_FALSE(miss);
    EXPECT_EQ(Prefs::getInt("EnergyLoss"), 0);

    // Without the tag the same path crosses the same trigger, yet the shot flies on and signals
    // nothing; 0.5 s is too short for it to expire.
    tank->setTag("Untagged");
    Ref<Node> other = shot({0, 0, 0});
    engine->runSeconds(0.5f);
    EXPECT_TRUE(other);
    EXPECT_EQ(Prefs::getInt("EnergyLoss"), 0);
}

TEST_F(Police, TapRaySwitchesOffOnlyNumberedCarNodes) {
    Node* gun = make("Gun");
    gun->addComponent<Fire>();
    struct Case {
        const char* tag;
        bool off;
    };
    // The tag must be "Car" with a number in range: 5 and 21 match, while the bare "Car" and 22 do
    // not.
    for (const Case c : {Case{"Car5", true}, Case{"Car21", true}, Case{"Car", false}, Case{"Car22", false}}) {
        SCOPED_TRACE(c.tag);
        Node* target = at("Target", {0, 0, 20});
        target->addComponent<BoxCollider>()->setSize({2, 2, 2});
        target->setTag(c.tag);
        engine->frame(kDt);
        log->clear();
        engine->input().mouseButtonEvent(0, true);
        engine->frame(kDt);
        // The button has to come up again, or the next case would have no new press to react to.
        engine->input().mouseButtonEvent(0, false);
        engine->frame(kDt);
        // Logged in all four cases, so a target that stays on was spared for its tag and not
        // because the click was missed.
        EXPECT_TRUE(log->contains("hmm"));
        EXPECT_EQ(target->activeSelf(), !c.off);
        DestroyNow(target);
    }
}

TEST_F(Police, ShortPressesCycleLightModesAndLongPressesPlayHornOrSiren) {
    Node* car = make("Car");
    auto* lights = car->addComponent<LightManager>();
    auto* sound = car->addComponent<AudioSource>();
    // With this off, isPlaying() reports only what the light manager started.
    sound->playOnAwake = false;
    lights->Siren1 = AudioClip::synth(SynthClip::Siren);
    lights->Siren2 = AudioClip::synth(SynthClip::Horn); // any clip that tells the two apart
    lights->Horn = AudioClip::synth(SynthClip::Click);
    Node* bar = make("Bar", car);
    auto* spinner = make("Spinner", bar)->addComponent<CopLight>();
    spinner->rotation = true;
    auto* blinker = make("Blinker", bar)->addComponent<CopLight>();
    blinker->flickering = true;
    auto* bulb = spinner->node().addComponent<Light>(LightType::Point);
    engine->frame(kDt);
    // The manager found both lights by itself during the first frame, although they sit two levels
    // below the car.
    ASSERT_EQ(lights->LightList.size(), 2u);
    EXPECT_FALSE(bulb->enabled());

    auto shortPress = [&] {
        key("f", true);
        key("f", false);
    };
    // Mode 1 turns the lights on without sound: the spinner makes 50 x 6 = 300 degrees a second, 5
    // in a frame, and the blinker does not flicker yet.
    shortPress();
    EXPECT_EQ(lights->sirenMode, 1);
    EXPECT_TRUE(log->contains("You clicked once!"));
    EXPECT_TRUE(bulb->enabled());
    EXPECT_FALSE(sound->isPlaying());
    float y = spinner->node().localEulerAngles().y;
    engine->frame(kDt);
    EXPECT_NEAR(spinner->node().localEulerAngles().y - y, 50 * 6 * kDt, 1e-3f);
    EXPECT_FALSE(blinker->flicker);

    // Mode 2 adds the looping second siren and the flicker and speeds the spinner up to 70 x 6 =
    // 420 degrees a second, 7 in a frame.
    shortPress();
    EXPECT_EQ(lights->sirenMode, 2);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->clip(), lights->Siren2);
    EXPECT_TRUE(sound->loop);
    y = spinner->node().localEulerAngles().y;
    engine->frame(kDt);
    EXPECT_NEAR(spinner->node().localEulerAngles().y - y, 70 * 6 * kDt, 1e-3f);
    EXPECT_TRUE(blinker->flicker);

    // Held past countDown in mode 2: the first siren until release, then the second again.
    key("f", true);
    engine->runSeconds(0.25f);
    EXPECT_TRUE(lights->horn);
    EXPECT_EQ(sound->clip(), lights->Siren1);
    EXPECT_TRUE(log->contains("2nd siren"));
    key("f", false);
    EXPECT_FALSE(lights->horn);
    EXPECT_EQ(lights->mode, 0);
    EXPECT_TRUE(log->contains("Horn off"));
    EXPECT_EQ(sound->clip(), lights->Siren2);
    EXPECT_TRUE(sound->isPlaying());
    // A long press must not count as a short one too, so the mode is still 2 after the release.
    EXPECT_EQ(lights->sirenMode, 2);

    // The third short press wraps from 2 back to 0, which silences the siren and puts the lights
    // out.
    shortPress();
    EXPECT_EQ(lights->sirenMode, 0);
    EXPECT_TRUE(log->contains("Resetting lightmode"));
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(bulb->enabled());

    // Held in mode 0: the horn, silent again on release.
    key("f", true);
    // With the frame of the press the key has been held for about 0.12 s; the next run makes it
    // about 0.27 s, and countDown lies between the two.
    engine->runSeconds(0.1f);
    EXPECT_FALSE(lights->horn); // not yet held for countDown
    engine->runSeconds(0.15f);
    EXPECT_EQ(sound->clip(), lights->Horn);
    EXPECT_TRUE(log->contains("Horn"));
    key("f", false);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(lights->sirenMode, 0);
}

TEST_F(Police, FlickeringLightBlinksAfterItsDelay) {
    Node* n = make("Blinker");
    auto* light = n->addComponent<Light>(LightType::Point);
    auto* cop = n->addComponent<CopLight>();
    cop->flickering = true;
    cop->delayFlicker = 1;
    cop->Offset = 30;
    engine->frame(kDt);
    EXPECT_NEAR(n->localEulerAngles().y, 30, 1e-3f);
    EXPECT_EQ(cop->testLight.get(), light);
    // The samples fall at about 1.32, 1.52 and 1.92 s. The light starts at intensity 1, and
    // flickering uses 0 and 3, so each reading shows which stage it has reached.
    engine->runSeconds(1.3f);
    EXPECT_EQ(light->intensity, 1);
    engine->runSeconds(0.2f); // 1.4 s: off
    EXPECT_EQ(light->intensity, 0);
    engine->runSeconds(0.4f); // 1.8 s: on
    EXPECT_EQ(light->intensity, 3);
    EXPECT_TRUE(log->contains("Flicker"));
}

TEST_F(Police, SirenEffectTurnsTheTwoLightsApart) {
    auto* red = make("Red")->addComponent<Light>(LightType::Point);
    auto* blue = make("Blue")->addComponent<Light>(LightType::Point);
    auto* siren = make("Siren")->addComponent<SirenEffect>();
    siren->redLight = red;
    siren->blueLight = blue;
    siren->Speed = 90;
    engine->runSeconds(0.5f);
    EXPECT_NEAR(siren->redTemp.y, 45, 0.01f);
    // The running angle goes below zero, while the node's euler angles read from 0 to 360, so the
    // same turn appears there as 315.
    EXPECT_NEAR(siren->blueTemp.y, -45, 0.01f);
    EXPECT_NEAR(red->node().eulerAngles().y, 45, 0.01f);
    EXPECT_NEAR(blue->node().eulerAngles().y, 315, 0.01f);
}

TEST_F(Police, SirensSoundWhilePoliceCarsAreNear) {
    Node* tank = at("Tank", {0, 0, 0});
    Node* siren = make("Siren");
    auto* source = siren->addComponent<AudioSource>();
    // The siren needs both its node and its audio source on, so the source starts disabled to show
    // that the trigger enables it as well.
    source->setEnabled(false);
    auto* near1 = make("Near")->addComponent<TriggerSirenSound>();
    near1->player = tank;
    near1->sirenObject = siren;
    Node* car = at("Police", {0, 0, 50});
    near1->police1 = car;
    engine->frame(kDt);
    EXPECT_FALSE(siren->activeSelf()); // exactly 50: off
    car->setPosition({0, 0, 49.9f});
    engine->frame(kDt);
    EXPECT_TRUE(siren->activeSelf());
    EXPECT_TRUE(source->enabled());
    // Removed before the next trigger is added, or two of them would switch the same siren node
    // from different distances.
    DestroyNow(&near1->node());

    auto* near3 = make("Near3")->addComponent<TriggerSirenSound2>();
    near3->player = tank;
    near3->sirenObject = siren;
    // Two cars stand at exactly 100 and one at 150, so none is near; moving only the third to 99
    // is enough to start the siren.
    Node* cars[3] = {at("P1", {0, 0, 100}), at("P2", {100, 0, 0}), at("P3", {0, 0, -150})};
    near3->police1 = cars[0];
    near3->police2 = cars[1];
    near3->police3 = cars[2];
    engine->frame(kDt);
    EXPECT_FALSE(siren->activeSelf());
    cars[2]->setPosition({0, 0, -99});
    engine->frame(kDt);
    EXPECT_TRUE(siren->activeSelf());
    DestroyNow(cars[2]); // a wrecked car is gone: it counts as far away
    engine->frame(kDt);
    EXPECT_FALSE(siren->activeSelf());
    DestroyNow(&near3->node());

    auto* near5 = make("Near5")->addComponent<TriggerSirenSound3>();
    near5->player = tank;
    near5->sirenObject = siren;
    // This is the only car given to the trigger, about 84.9 away in a straight line, and it is
    // enough without the others.
    near5->police5 = at("P5", {60, 0, 60});
    engine->frame(kDt);
    EXPECT_TRUE(siren->activeSelf());
}

TEST_F(Police, GasPushesTheTankAndFireEffectsGoAfterTheirTime) {
    Node* tank = make("Tank");
    tank->setEulerAngles({0, 90, 0});
    auto* gas = make("Button")->addComponent<Gas>();
    gas->tank = tank;
    engine->frame(kDt);
    EXPECT_NEAR(tank->position().x, 20 * kDt, 1e-5f);
    // Called between frames, it uses the length of the last one, so it adds the same 20 / 60 =
    // 0.333 again.
    gas->Gass();
    EXPECT_NEAR(tank->position().x, 40 * kDt, 1e-5f);

    Node* flames = make("Flames");
    auto fx = Node::make("Effect"); // set up before it joins the scene, as a template copy is
    auto* off = fx->addComponent<firemobileOff>();
    off->timeoff = 2;
    off->FirGm = flames;
    Ref<Node> effect(engine->addRoot(fx));
    engine->runSeconds(1.9f);
    EXPECT_TRUE(flames->activeSelf());
    engine->runSeconds(0.2f);
    EXPECT_FALSE(flames->activeSelf());
    // fx still owns the node's memory here, so the Ref empties because the node was destroyed and
    // not because its last owner let go.
    EXPECT_FALSE(effect);
}
