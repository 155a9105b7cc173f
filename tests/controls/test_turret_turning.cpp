#include "controls/turret_turning.hpp"
#include "platform/core/prefs.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

struct TurretTurning : EngineTest {
    void touch(int finger, TouchPhase phase, Vec2 at) {
        engine->input().touchEvent(finger, phase, at);
        // One frame per event keeps Began, Moved and Ended apart, so a component meets them one
        // after another.
        engine->frame();
    }
    int order() { return Prefs::getInt("leftright"); }
};

TEST_F(TurretTurning, OneSwipePerFingerPastThirtyPixels) {
    make("Swipe")->addComponent<SmoothMoveSwipe>();
    Prefs::setInt("leftright", 5);
    touch(0, TouchPhase::Began, {640, 400});
    touch(0, TouchPhase::Moved, {615, 400}); // 25 px: nothing yet
    EXPECT_EQ(order(), 5);
    touch(0, TouchPhase::Moved, {609, 400}); // 31 px to the left
    EXPECT_EQ(order(), -1);
    Prefs::setInt("leftright", 7);
    touch(0, TouchPhase::Moved, {500, 400}); // no second swipe for this finger
    EXPECT_EQ(order(), 7);
    touch(0, TouchPhase::Ended, {500, 400});
    EXPECT_EQ(order(), 0);
    EXPECT_EQ(Prefs::getInt("updown"), 0);

    touch(1, TouchPhase::Began, {640, 400});
    touch(1, TouchPhase::Moved, {680, 440}); // diagonal: takes the swipe, writes nothing
    EXPECT_EQ(order(), 0);
    EXPECT_TRUE(engine->findComponent<SmoothMoveSwipe>()->swiped);
}

TEST_F(TurretTurning, FirstFingerOutsideTheAreaBlindsTheSwipe) {
    make("Swipe")->addComponent<SmoothMoveSwipe>();
    engine->input().touchEvent(0, TouchPhase::Began, {100, 100}); // on the joystick, lower left
    engine->input().touchEvent(1, TouchPhase::Began, {640, 400});
    engine->frame();
    touch(1, TouchPhase::Moved, {560, 400});
    EXPECT_EQ(order(), 0);
}

TEST_F(TurretTurning, HalfScreenTouchesKeepTheirOrderAfterLifting) {
    make("Halves")->addComponent<touchCanmera>();
    engine->frame();
    touch(0, TouchPhase::Began, {1000, 300});
    touch(0, TouchPhase::Ended, {1000, 300});
    engine->frame();
    EXPECT_EQ(order(), 1);
    touch(0, TouchPhase::Began, {200, 300});
    EXPECT_EQ(order(), -1);
}

TEST_F(TurretTurning, TurnerTurnsPerFrameFromRestAndStopsOnGameOver) {
    Node* turret = make("Turret");
    auto* turn = turret->addComponent<turretRotate>();
    turn->speed = 10;
    engine->frame(); // first frame: factor 0.1, then no order sets it back to rest (0.4)
    EXPECT_FLOAT_EQ(turn->aaa, 0.4f);
    Prefs::setInt("leftright", 1);
    engine->frame();
    EXPECT_NEAR(turret->localEulerAngles().y, 4, 1e-3f);
    engine->frame();
    EXPECT_NEAR(turret->localEulerAngles().y, 9, 1e-3f);
    auto* off = turret->addComponent<dontRotateTurret>();
    off->gameOver = true;
    engine->frame();
    engine->frame();
    EXPECT_FALSE(turn->enabled());
    float y = turret->localEulerAngles().y;
    engine->frame();
    EXPECT_FLOAT_EQ(turret->localEulerAngles().y, y);
    EXPECT_EQ(dontRotateTurret::drt.get(), off);

    Node* barrel = make("Barrel", turret);
    barrel->setLocalEulerAngles({10, 20, 0});
    barrel->addComponent<barrelRotation>();
    engine->frame();
    EXPECT_NEAR(Quat::angle(barrel->localRotation(), Quat::identity()), 0, 1e-3f);
}

TEST_F(TurretTurning, ButtonsWriteTheirOrders) {
    auto* b = make("Buttons")->addComponent<touchbtn>();
    b->pointerDown();
    EXPECT_EQ(order(), 1);
    b->pointright();
    EXPECT_EQ(order(), -1);
    b->node().send("stop");
    EXPECT_EQ(order(), 0);
    b->node().send("pointleft");
    EXPECT_EQ(order(), 1);
    b->pointerUp();
    EXPECT_EQ(order(), 0);
}

// A finger that swipes and lifts off the area stops the turn, wherever it lifts (or is cancelled), and the
// next finger can swipe again.
TEST_F(TurretTurning, SwipeEndsWhereverTheFingerLifts) {
    for (TouchPhase end : {TouchPhase::Ended, TouchPhase::Canceled}) {
        SetUp();
        make("Swipe")->addComponent<SmoothMoveSwipe>();
        touch(0, TouchPhase::Began, {640, 400});
        touch(0, TouchPhase::Moved, {700, 400});
        ASSERT_EQ(order(), 1);
        touch(0, TouchPhase::Moved, {1100, 100}); // off the area (lower right)
        touch(0, end, {1100, 100});
        EXPECT_EQ(order(), 0);
        touch(1, TouchPhase::Began, {640, 400});
        touch(1, TouchPhase::Moved, {580, 400});
        EXPECT_EQ(order(), -1);
        TearDown();
    }
}

// With anyFinger (two-thumb play), a finger that went down in the area swipes while another holds the stick,
// and fingers that went down elsewhere never swipe.
TEST_F(TurretTurning, AnyFingerSwipesBesideAThumbOnTheStick) {
    auto* swipe = make("Swipe")->addComponent<SmoothMoveSwipe>();
    swipe->anyFinger = true;
    touch(0, TouchPhase::Began, {150, 150}); // the left thumb, outside the area
    touch(0, TouchPhase::Moved, {150, 260}); // its drag never counts as a swipe
    EXPECT_EQ(order(), 0);
    touch(1, TouchPhase::Began, {800, 450}); // the right thumb, while the left stays down
    touch(1, TouchPhase::Moved, {850, 450});
    EXPECT_EQ(order(), 1);
    touch(1, TouchPhase::Ended, {1200, 150}); // lifted off the area
    EXPECT_EQ(order(), 0);
    EXPECT_FALSE(swipe->swiped);
    touch(2, TouchPhase::Began, {800, 450});
    touch(2, TouchPhase::Moved, {740, 450});
    EXPECT_EQ(order(), -1);
}

TEST_F(TurretTurning, SwitchingTheSwipeOffStopsItsTurn) {
    Node* n = make("Swipe");
    n->addComponent<SmoothMoveSwipe>();
    touch(0, TouchPhase::Began, {640, 400});
    touch(0, TouchPhase::Moved, {700, 400});
    ASSERT_EQ(order(), 1);
    n->setActive(false);
    EXPECT_EQ(order(), 0);
}

// An order stored by an earlier run never turns the turret of a later one.
TEST_F(TurretTurning, StoredOrderDoesNotTurnANewTurner) {
    Prefs::setInt("leftright", 1);
    Node* turret = make("Turret");
    turret->addComponent<turretRotate>()->speed = 10;
    engine->runFrames(30);
    EXPECT_EQ(order(), 0);
    EXPECT_NEAR(Quat::angle(turret->localRotation(), Quat::identity()), 0, 1e-4f);
}

// The turner's rate is per 1/60 s: the same hold turns the same angle at any frame rate.
TEST_F(TurretTurning, TurnerTurnsTheSameAngleAtAnyFrameRate) {
    float turned[3] = {};
    const float rates[3] = {30, 60, 120};
    for (int i = 0; i < 3; ++i) {
        SetUp();
        Node* turret = make("Turret");
        turret->addComponent<turretRotate>()->speed = 2;
        engine->frame(1.0f / rates[i]);
        Prefs::setInt("leftright", 1);
        for (int f = 0; f < static_cast<int>(rates[i]); ++f) // one second
            engine->frame(1.0f / rates[i]);
        turned[i] = turret->localEulerAngles().y;
        TearDown();
    }
    EXPECT_NEAR(turned[1], 2 * 0.4f + 59 * 2 * 0.5f, 1e-2f); // 59.8 degrees, as the per-frame rule gives
    EXPECT_NEAR(turned[0], turned[1], 1e-2f);
    EXPECT_NEAR(turned[2], turned[1], 0.15f); // half frames: the first step's lower factor lasts one frame
}
