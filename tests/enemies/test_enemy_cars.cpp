// The numbered enemy cars: the distance law, registration, destruction, its sound and contact damage.
#include "core/enemy_car_slots.hpp"
#include "enemies/enemy_cars.hpp"
#include "mission/player_energy.hpp"
#include "mission/target_manager.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/prefs.hpp"
#include "platform/physics/physics.hpp"
#include "tests/test_support.hpp"
#include "weapons/bullet_control.hpp"
#include "weapons/bullet_generator.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {

// Counts the destruction-sound messages reaching its node.
class Sound_Probe : public ComponentOf<Sound_Probe> {
public:
    int heard = 0;
    // Messages find their handler by this string, so it has to match the one sent on destruction;
    // otherwise heard stays at 0 and the checks for one sound fail.
    static void describe(ClassBuilder<Sound_Probe>& c) { c.message<&Sound_Probe::wait4sec>("wait4sec"); }
    void wait4sec() { ++heard; }
};

constexpr float kDt = 1.0f / 60;

// The wreck template is owned here and is not added to the engine, so the plain pointer given to
// each car stays valid for the whole test and wrecks() sees only the copies.
struct EnemyCars : EngineTest {
    std::shared_ptr<Node> wreckTemplate = Node::make("Wreck");
    Node* player = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        // These scenes have no ground, so without this a body that is not kinematic would fall
        // while the frames run.
        Physics::setGravity({0, 0, 0});
        player = make("Player");
    }

    // A car of number N: its root carries the component and a kinematic body; below it the visible body,
    // the hit trigger on the ignore-rays layer and the three effects, switched off.
    template <class Car> Car* car(const Vec3& at, const std::string& name = "PoliceCar") {
        Node* root = make(name);
        root->setPosition(at);
        root->addComponent<RigidBody>()->setIsKinematic(true);
        Node* body = make("Body", root);
        body->addComponent<BoxCollider>()->setSize({2, 1.5f, 4});
        Node* hurdle = make("Hurdle", root);
        // The tag carries the number of the car's class, as in "Hurdle7" for EnamyAI7. Two cars of
        // one number therefore share a tag, and a hit cannot tell them apart by it.
        hurdle->setTag("Hurdle" + std::to_string(Car::kNumber));
        hurdle->setLayer(2);
        auto* trigger = hurdle->addComponent<BoxCollider>();
        // The trigger reaches 0.2 beyond the body at the sides and at both ends, and 0.25 above
        // and below, so something flying at the car meets the trigger before the solid box.
        trigger->setSize({2.4f, 2, 4.4f});
        trigger->setIsTrigger(true);
        auto* c = root->addComponent<Car>();
        c->Player = player;
        c->burncarPrefabe = wreckTemplate.get();
        // The effects are roots of their own, not children of the car, so they stay visible when
        // the body is hidden, but destruction has to move them to the car's place.
        c->Smoke = effect("Smoke");
        c->Fire = effect("Fire");
        c->Explosion = effect("Explosion");
        return c;
    }
    Node* effect(const std::string& name) {
        Node* n = make(name);
        n->setActive(false);
        return n;
    }
    Node* soundNode() {
        Node* n = make(enemy_cars::kSoundNode);
        n->addComponent<Sound_Probe>();
        return n;
    }
    // Looks at roots only, so a copy placed below another node would not be counted.
    int wrecks() const {
        int n = 0;
        for (const auto& r : engine->roots())
            n += r->name() == "Wreck" && !r->going();
        return n;
    }
};

} // namespace

TEST_F(EnemyCars, DistanceLawClosesInHoldsAndBacksOffAndAlwaysFacesTheTank) {
    struct Case {
        float d;
        float advance; // along the facing, in steps of moveSpeed x dt
    };
    // The values sit on both sides of each bound. With moveSpeed 6 a step is 6 / 60 = 0.1: at
    // 14.01 the car moves +0.1, at 14 and 8.01 it stands, at 8 it moves -0.1. A distance of
    // exactly 0, or of 1e6 and more, gives no step.
    const Case cases[] = {{30, 1}, {14.01f, 1}, {14, 0}, {10, 0},     {8.01f, 0}, {8, -1},
                          {3, -1}, {0.5f, -1},  {0, 0},  {999999, 1}, {1e6f, 0},  {2e6f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("d = " + std::to_string(c.d));
        auto* ai = car<EnamyAI4>({0, 0, 0});
        ai->moveSpeed = 6;
        // Facing +x with the tank straight ahead along +z: the step goes along the old facing (+x), then
        // the car turns to the tank.
        ai->node().setEulerAngles({0, 90, 0});
        player->setPosition({0, 0, c.d});
        engine->frame(kDt);
        EXPECT_NEAR(ai->node().position().x, c.advance * 6 * kDt, 1e-5f);
        EXPECT_NEAR(ai->node().position().z, 0, 1e-5f);
        // The direction is taken from where the car stands after its step. At d = 0.5 it has
        // backed to x = -0.1, so the tank lies about 11 degrees off +z, and a turn made before the
        // step would miss it.
        const Vec3 toTank = (player->position() - ai->node().position()).normalized();
        if (c.d > 0) {
            EXPECT_NEAR(Vec3::dot(ai->node().forward(), toTank), 1, 1e-5f);
        }
        // The slot of a number belongs to the class and not to one car, so it is cleared before
        // the next case makes another EnamyAI4.
        DestroyNow(&ai->node());
        enemy_cars::resetClassWideState();
    }
}

TEST_F(EnemyCars, FirstCarOfANumberTakesEveryHurdleHitUntilItIsGone) {
    auto* first = car<EnamyAI7>({0, 0, 50}, "First");
    auto* second = car<EnamyAI7>({20, 0, 50}, "Second");
    engine->frame(kDt);
    EXPECT_EQ(EnamyAI7::ea7.get(), first);
    EXPECT_EQ(enemy_slots::get(7), first);
    EXPECT_TRUE(enemy_slots::wreck(7));
    // onetime tells the two cars apart: it stays false on the car that holds the slot and is true
    // on the one that came while the slot was taken.
    EXPECT_FALSE(first->onetime);
    EXPECT_TRUE(second->onetime);

    DestroyNow(&first->node());
    EXPECT_FALSE(EnamyAI7::ea7);
    EXPECT_FALSE(enemy_slots::wreck(7)); // the second car was made while the slot was held
    // The slot is empty at this point, so a newly made car takes it, while the second car, still
    // alive, does not move up into it.
    auto* third = car<EnamyAI7>({40, 0, 50}, "Third");
    engine->frame(kDt);
    EXPECT_EQ(EnamyAI7::ea7.get(), third);
    EXPECT_FALSE(EnamyAI8::ea8);

    // Scenes add cars by number.
    Node* body = make("Body21");
    // No frame runs between this call and the checks, so the car has its body and its slot as soon
    // as addCar returns. 21 is the highest number tested that gives a car; 22 gives null.
    Enemy_Car* added = enemy_cars::addCar(*make("Car21"), 21, body);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->className(), "EnamyAI21");
    EXPECT_EQ(added->policeNode(), body);
    EXPECT_EQ(EnamyAI21::ea21.get(), added);
    EXPECT_EQ(enemy_cars::addCar(*make("Car22"), 22, body), nullptr);
}

TEST_F(EnemyCars, DestructionWrecksCountsSoundsHidesAndRemovesOnce) {
    soundNode();
    make("Level")->addComponent<TargetManager>();
    auto* ai = car<EnamyAI3>({5, 0, 40});
    Node* body = ai->node().find("Body");
    // Turned against its root, the body has a rotation of its own, so a wreck that copied the
    // root's rotation would fail the angle check below.
    body->setLocalEulerAngles({0, 30, 0});
    ai->Police3 = body;
    engine->frame(kDt);
    ai->EnableWheelGravity3();
    EXPECT_EQ(wrecks(), 1);
    Node* wreck = engine->findNode("Wreck");
    EXPECT_NEAR(Vec3::distance(wreck->position(), body->position()), 0, 1e-5f);
    EXPECT_LT(Quat::angle(wreck->rotation(), body->rotation()), 0.01f);
    for (const char* fx : {"Smoke", "Fire", "Explosion"}) {
        Node* n = engine->findNode(fx);
        ASSERT_NE(n, nullptr) << fx;
        EXPECT_NEAR(Vec3::distance(n->position(), body->position()), 0, 1e-5f);
    }
    EXPECT_FALSE(body->activeSelf());
    // Once the hurdle is off, a further call still makes a wreck and lights the effects but
    // neither counts nor sounds, which is the path the next test takes from the start.
    EXPECT_FALSE(ai->node().find("Hurdle")->activeSelf());
    EXPECT_EQ(TargetManager::NoOfTargetsKilled, 1);
    EXPECT_EQ(engine->findNode(enemy_cars::kSoundNode)->getComponent<Sound_Probe>()->heard, 1);

    // Again a second later: one more wreck, the effects back on, but no count, no sound, no new removal.
    engine->runSeconds(1);
    // Put out by hand, so that finding them lit afterwards is the work of the second call and not
    // left over from the first.
    for (const char* fx : {"Smoke", "Fire", "Explosion"})
        engine->findNode(fx)->setActive(false);
    ai->EnableWheelGravity3();
    EXPECT_EQ(wrecks(), 2);
    for (const char* fx : {"Smoke", "Fire", "Explosion"})
        EXPECT_NE(engine->findNode(fx), nullptr) << fx;
    EXPECT_EQ(TargetManager::NoOfTargetsKilled, 1);
    EXPECT_EQ(engine->findNode(enemy_cars::kSoundNode)->getComponent<Sound_Probe>()->heard, 1);
    Ref<Node> carNode(&ai->node());
    // This brings the time to 1 + 1.9 = 2.9 s after the first call. Had the second call started
    // the wait again, the car would last until 4 s and the final check would fail.
    engine->runSeconds(1.9f);
    EXPECT_TRUE(carNode);
    engine->runSeconds(0.2f); // 3 s after the first call
    EXPECT_FALSE(carNode);
}

TEST_F(EnemyCars, WithoutAnActiveHurdleNothingIsCountedAndTheBodyStays) {
    Node* sound = soundNode();
    auto* ai = car<EnamyAI5>({0, 0, 40});
    ai->Police5 = ai->node().find("Body");
    // The active hurdle is the condition for the count, the sound and hiding the body; the wreck
    // and the effects do not depend on it.
    ai->node().find("Hurdle")->setActive(false);
    engine->frame(kDt);
    ai->EnableWheelGravity5();
    EXPECT_EQ(wrecks(), 1);
    EXPECT_TRUE(engine->findNode("Smoke"));
    EXPECT_EQ(TargetManager::NoOfTargetsKilled, 0);
    EXPECT_EQ(sound->getComponent<Sound_Probe>()->heard, 0);
    EXPECT_TRUE(ai->Police5->activeSelf());
}

TEST_F(EnemyCars, SoundsOffOrNoSoundNodeStillHideTheCar) {
    // Here 1 means silent and 0 means audible, the reverse of what the key suggests.
    Prefs::setInt("volume", 1);
    Node* sound = soundNode();
    auto* ai = car<EnamyAI6>({0, 0, 40});
    ai->Police6 = ai->node().find("Body");
    engine->frame(kDt);
    ai->EnableWheelGravity6();
    EXPECT_EQ(sound->getComponent<Sound_Probe>()->heard, 0);
    EXPECT_FALSE(ai->Police6->activeSelf());

    Prefs::setInt("volume", 0);
    // Sounds are on again but the node to play them is gone, so the second car has to pass over
    // the missing node and still hide its body.
    DestroyNow(sound);
    auto* other = car<EnamyAI9>({0, 0, 60});
    other->Police9 = other->node().find("Body");
    engine->frame(kDt);
    other->EnableWheelGravity9();
    EXPECT_FALSE(other->Police9->activeSelf());
    // Both cars count although no TargetManager component was added in this test, because the
    // count is static.
    EXPECT_EQ(TargetManager::NoOfTargetsKilled, 2);
}

TEST_F(EnemyCars, DestructionSoundRunsTwoSecondsPerMessageWithoutPuttingOffTheFirstEnd) {
    Node* speaker = effect("Speaker");
    auto* sound = make(enemy_cars::kSoundNode)->addComponent<wait4secFunn>();
    sound->SoundContainer = speaker;
    engine->frame(kDt);
    sound->node().broadcast("wait4sec");
    EXPECT_TRUE(speaker->activeSelf());
    engine->runSeconds(1);
    // Sent at 1 s, this message has an end of its own at 3 s. The speaker still goes off at 2 s,
    // between the checks at 1.95 and 2.05.
    sound->node().broadcast("wait4sec");
    engine->runSeconds(0.95f);
    EXPECT_TRUE(speaker->activeSelf());
    engine->runSeconds(0.1f); // 2 s after the first message
    EXPECT_FALSE(speaker->activeSelf());
    // Now at 3.55 s, past the end of the second message, which must not switch the speaker back
    // on.
    engine->runSeconds(1.5f);
    EXPECT_FALSE(speaker->activeSelf());

    Prefs::setInt("volume", 1);
    sound->wait4sec();
    EXPECT_FALSE(speaker->activeSelf());
}

TEST_F(EnemyCars, RemovalWaitsWhileTheGameClockStands) {
    auto* ai = car<EnamyAI2>({0, 0, 40});
    engine->frame(kDt);
    ai->EnableWheelGravity2();
    Ref<Node> carNode(&ai->node());
    engine->runSeconds(2);
    // The game clock stands at 2 s from here. A wait in real time would be over during the next 5
    // s; in game time the car goes between 2.9 and 3.1 s.
    Time::setTimeScale(0);
    engine->runSeconds(5);
    EXPECT_TRUE(carNode);
    Time::setTimeScale(1);
    engine->runSeconds(0.9f);
    EXPECT_TRUE(carNode);
    engine->runSeconds(0.2f);
    EXPECT_FALSE(carNode);
}

TEST_F(EnemyCars, ContactWithACarLowersTheEnergyAndStopsAtZero) {
    auto* bar = make("HUD")->addComponent<MyImageProgressBar>();
    auto* image = make("Bar")->addComponent<UiImage>();
    bar->ProgressBarImage = image;
    auto* damage = make("Tank")->addComponent<EECollider>();
    Node* carNode = make("Car");
    carNode->setTag("Car");
    auto* carCollider = carNode->addComponent<BoxCollider>();
    Node* wallNode = make("Wall");
    auto* wallCollider = wallNode->addComponent<BoxCollider>();
    struct Case {
        float fill;
        Collider* other;
        float after;
    };
    // A contact takes 0.3: 1 becomes 0.7, while 0.2 would become -0.1 and is held at 0. The wall
    // lacks the "Car" tag, so 0.5 stays and nothing is logged.
    const Case cases[] = {{1, carCollider, 0.7f}, {0.2f, carCollider, 0}, {0.5f, wallCollider, 0.5f}};
    for (const Case& c : cases) {
        image->setFillAmount(c.fill);
        log->clear();
        // Called directly, so the result depends on the tag and the fill alone and not on a
        // physics step finding the overlap.
        damage->onTriggerEnter(*c.other);
        EXPECT_NEAR(image->fillAmount(), c.after, 1e-6f);
        EXPECT_EQ(log->contains("Aha"), c.other == carCollider);
    }
}

// A shell fired into a car's hit trigger wrecks the car and flies on.
TEST_F(EnemyCars, ShellThroughTheHurdleTriggerWrecksTheCar) {
    make("Level")->addComponent<TargetManager>();
    soundNode();
    auto* ai = car<EnamyAI12>({0, 1, 25});
    ai->Police12 = ai->node().find("Body");
    Node* muzzle = make("Muzzle");
    muzzle->setPosition({0, 1, 0});
    auto* gen = muzzle->addComponent<Bullet_Generator_CS>();
    gen->Receive_Current_ID(0);
    engine->frame(kDt);
    muzzle->broadcast("Fire_Linkage", 1);
    std::vector<Bullet_Control_CS*> shells = engine->findComponents<Bullet_Control_CS>();
    ASSERT_EQ(shells.size(), 1u);
    // Taken as a Ref because the shell may be destroyed during the run; the Ref then reads as
    // null, where a plain pointer would dangle.
    Ref<Node> shell(&shells[0]->node());
    engine->runSeconds(0.3f);
    EXPECT_EQ(TargetManager::NoOfTargetsKilled, 1);
    EXPECT_EQ(wrecks(), 1);
    EXPECT_TRUE(engine->findNode("Smoke"));
    EXPECT_TRUE(engine->findNode("Explosion"));
    EXPECT_FALSE(ai->Police12->activeSelf());
    ASSERT_TRUE(shell);
    // The trigger's far face starts at 25 + 2.2 = 27.2, so a shell beyond 30 has passed right
    // through the car.
    EXPECT_GT(shell->position().z, 30);
    Ref<Node> carNode(&ai->node());
    Time::setTimeScale(0);
    engine->runSeconds(4);
    EXPECT_TRUE(carNode);
    Time::setTimeScale(1);
    engine->runSeconds(2.6f); // 2.9 s of game time since the shot, at most 2.9 since the wreck
    EXPECT_TRUE(carNode);
    // Now 3.3 s of game time since the shot. The wreck came within the first 0.3 s, so at least 3
    // s have passed since it, whatever the exact moment of the hit.
    engine->runSeconds(0.4f);
    EXPECT_FALSE(carNode);
    EXPECT_EQ(wrecks(), 1);
}
