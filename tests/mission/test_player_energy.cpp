// The player's energy bar, the time bar and the health slider on bare scenes.
#include "core/game_links.hpp"
#include "mission/level_outcome.hpp"
#include "mission/player_energy.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/prefs.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {

// Tests the energy bar, the time bar and the health slider on scenes built by hand from the few
// components each needs. A police hit reaches the bar through the stored value EnergyLoss, which
// the bar takes and sets back to 0 in the next frame; a car's contact changes the image's fill
// directly. Either way an empty bar tells the outcome controller and freezes the tank. Class-wide
// state outlives an engine, so the table tests clear it for each case.
class RecordingSoundPlayer : public ComponentOf<RecordingSoundPlayer>, public BgsoundscriptOperations {
public:
    int metalHits = 0;
    void metalsoundplay() override { ++metalHits; }
};

// The pointers belong to nodes of the current engine. After the engine is replaced they are stale
// until build has run again.
struct EnergyBar : EngineTest {
    MyImageProgressBar* bar = nullptr;
    UiImage* fill = nullptr;
    UiText* text = nullptr;
    GameManager* gm = nullptr;
    RigidBody* body = nullptr;

    // The bar with its image at `startFill`, an outcome controller and a player's tank that is a body.
    void build(float startFill, const std::string& authored = "100%") {
        gm = make("Outcome")->addComponent<GameManager>();
        Node* tank = make("Tank");
        // Nothing here hands the tank to the bar or to the controller; the tag is what marks it as
        // the player's.
        tank->setTag("Player");
        body = tank->addComponent<RigidBody>();
        Node* hud = make("Bar");
        fill = hud->addComponent<UiImage>();
        fill->setFillAmount(startFill);
        text = make("Percent")->addComponent<UiText>(authored);
        bar = hud->addComponent<MyImageProgressBar>();
        bar->ProgressBarImage = fill;
        bar->ProgressText = text;
        // Lets the new components start before the first hit arrives.
        engine->frame();
    }
    // One frame for each hit, because the stored value is no queue: a second hit written before
    // the bar has read the first would be lost.
    void hits(int n) {
        for (int i = 0; i < n; ++i) {
            Prefs::setInt("EnergyLoss", 10);
            engine->frame();
        }
    }
};

} // namespace

TEST_F(EnergyBar, PoliceHitsLowerTheBarAndEmptyingItFails) {
    struct Case {
        float start;
        int hits;
        float fill;
        const char* text;
        bool failed;
    };
    // A hit takes 0.02 and the fill stops at 0. So 25 hits leave 1 - 0.5 = 0.5, while 0.03
    // survives one hit with 0.01 and is emptied by the second, as 0.01 is less than a hit costs.
    const Case cases[] = {{1, 1, 0.98f, "98%", false},    {1, 25, 0.5f, "50%", false},
                          {1, 49, 0.02f, "2%", false},    {1, 50, 0, "0%", true},
                          {0.01f, 1, 0, "0%", true},      {0.5f, 3, 0.44f, "44%", false},
                          {0.03f, 1, 0.01f, "1%", false}, {0.03f, 2, 0, "0%", true}};
    for (const Case& c : cases) {
        // The assignment makes the new engine before it destroys the old one, so the class-wide
        // state is cleared after both, and before build makes components that use it.
        engine = std::make_unique<Engine>(config());
        class_wide::resetAll();
        build(c.start);
        hits(c.hits);
        EXPECT_NEAR(fill->fillAmount(), c.fill, 1e-4f) << c.start << " after " << c.hits;
        EXPECT_EQ(text->text, c.text) << c.start << " after " << c.hits;
        EXPECT_EQ(gm->failureBegun, c.failed) << c.start << " after " << c.hits;
        EXPECT_EQ(body->isKinematic(), c.failed) << "an empty bar freezes the tank";
        EXPECT_EQ(Prefs::getInt("EnergyLoss"), 0) << "each hit is taken once";
    }
}

// Writing 10 twice leaves 10, not 20. The extra frames show that no second loss follows later.
TEST_F(EnergyBar, TwoHitsInOneFrameCountAsOne) {
    build(1);
    Prefs::setInt("EnergyLoss", 10);
    Prefs::setInt("EnergyLoss", 10);
    engine->runFrames(3);
    EXPECT_NEAR(fill->fillAmount(), 0.98f, 1e-6f);
}

TEST_F(EnergyBar, FullBarKeepsItsAuthoredTextUntilTheFirstHit) {
    build(1, "FULL");
    // An untouched full bar does not write its text, so the text set in the scene stays until the
    // fill changes.
    engine->runFrames(3);
    EXPECT_EQ(text->text, "FULL");
    hits(1);
    EXPECT_EQ(text->text, "98%");
}

TEST_F(EnergyBar, EachHitPlaysTheMetalSound) {
    // Made before the bar, so it is already there when the bar's first frame runs.
    auto* player = make("Sound_Player")->addComponent<RecordingSoundPlayer>();
    build(1);
    hits(3);
    EXPECT_EQ(player->metalHits, 3);
}

// Enemy cars lower the fill directly (by 0.3). A bar that this empties fails the level in the same frame,
// and the percentage follows the fill without waiting for a police hit.
TEST_F(EnergyBar, ContactDamageIsJudgedAtOnce) {
    struct Case {
        float start;
        const char* text;
        bool failed;
    };
    // The fill is held at 0 when the contact takes more than is left: 0.25 - 0.3 gives 0%, not
    // -5%. Reaching exactly 0, as 0.3 does, fails the level too.
    const Case cases[] = {{0.25f, "0%", true}, {0.3f, "0%", true}, {1, "70%", false}, {0.5f, "20%", false}};
    for (const Case& c : cases) {
        engine = std::make_unique<Engine>(config());
        class_wide::resetAll();
        build(c.start);
        // EnergyLoss is left alone, so what the next frame does can only come from the bar looking
        // at its own fill.
        fill->setFillAmount(fill->fillAmount() - 0.3f); // what a car's contact does
        engine->frame();
        EXPECT_EQ(text->text, c.text) << c.start;
        EXPECT_EQ(gm->failureBegun, c.failed) << c.start;
        EXPECT_EQ(body->isKinematic(), c.failed) << c.start;
    }
}

TEST_F(EnergyBar, WithoutAnOutcomeControllerOnlyTheDisplayChanges) {
    build(0.02f);
    // Without the controller there is nobody to report the failure to; the hit still empties the
    // bar, and the update must cope with the missing object.
    DestroyNow(gm);
    hits(1);
    EXPECT_EQ(text->text, "0%");
    EXPECT_FALSE(GameManager::gm);
}

using TimeBar = EngineTest;

// The time bar fills by 10 a second and fails the level when full; each bar starts from 0.
TEST_F(TimeBar, FillsFromZeroAndFailsWhenFull) {
    // The progress is class-wide, so a new bar that did not set it back to 0 would be full, and
    // fail the level, on its first tick.
    MyProgressBar::Progress = 100; // left full by an earlier scene
    auto* gm = make("Outcome")->addComponent<GameManager>();
    auto* slider = make("Slider")->addComponent<UiSlider>();
    slider->maxValue = 100;
    auto* timeBar = make("Time")->addComponent<MyProgressBar>();
    timeBar->ProgressSlider = slider;
    // The extra 0.05 s keeps the checks clear of the ticks, which come once a second: 10 after
    // 1.05 s, 90 after 9.05 s and 100 after 10.05 s.
    engine->runSeconds(1.05f);
    EXPECT_EQ(MyProgressBar::Progress, 10);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_FALSE(gm->GameOver) << "the first tick of a new bar does not fail the level";
    engine->runSeconds(8);
    EXPECT_FALSE(gm->GameOver);
    engine->runSeconds(1);
    EXPECT_EQ(MyProgressBar::Progress, 100);
    EXPECT_TRUE(gm->GameOver);
    // The bar only raises the flag; the controller acts on it in its own update, which this frame
    // makes sure has run.
    engine->frame();
    EXPECT_TRUE(gm->failureBegun);
    EXPECT_EQ(MyProgressBar::mpb.get(), timeBar);
}

struct HealthSlider : EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        // Added after the base set-up, which makes the engine. Without a physics world the shots
        // would neither fall nor hit.
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
    }
    // A shot falling on a resting body that carries the health slider.
    Node* shoot(const std::string& tag) {
        Node* shot = make("Shot");
        shot->setTag(tag);
        // The shot's lower side starts at 1.8 and the box's top lies at 0.5, so at a speed of 10
        // it lands in about 0.13 s, well within the 0.5 s that the test waits.
        shot->setPosition({0, 2, 0});
        shot->addComponent<SphereCollider>()->setRadius(0.2f);
        shot->addComponent<RigidBody>()->setVelocity({0, -10, 0});
        return shot;
    }
};

TEST_F(HealthSlider, ShotsTaggedBulletCostTenHealth) {
    Node* hud = make("Health_Bar");
    auto* slider = hud->addComponent<UiSlider>();
    slider->maxValue = 100;
    slider->setValue(100);
    Node* tank = make("Tank");
    tank->addComponent<BoxCollider>()->setSize({4, 1, 4});
    tank->addComponent<Player_Health>()->healthSystem = hud;
    auto* gm = make("Outcome")->addComponent<GameManager>();

    // Held as a Ref, which reads as empty once its node is destroyed; a plain pointer could not be
    // asked whether the shot is still there.
    Ref<Node> other(shoot("Bullet")); // a capital B is something else
    engine->runSeconds(0.5f);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_TRUE(other);
    // Cleared away so that it does not lie in the path of the second shot.
    DestroyNow(other.get());

    Ref<Node> shot(shoot("bullet"));
    engine->runSeconds(0.5f);
    EXPECT_EQ(slider->value(), 90);
    EXPECT_TRUE(log->contains("current health  = 90"));
    EXPECT_FALSE(shot) << "the shot is removed";
    EXPECT_FALSE(gm->decided()) << "health triggers no failure";
}
