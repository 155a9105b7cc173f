#include "content/hud.hpp"
#include "controls/tank_joystick.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_image.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

// On the default 1280 x 720 screen the knob rests at (48.64, 50.4) with a side of 192 px and travels
// 96 px per axis; its centre is (144.64, 146.4).
struct Joystick : EngineTest {
    Tank_Joystick* stick = nullptr;
    const Vec2 centre{144.64f, 146.4f};
    static constexpr float kTravel = 96;

    void SetUp() override {
        EngineTest::SetUp();
        content::JoystickSettings s;
        s.deadZone = {0, 0};
        s.normalize = false;
        stick = content::addTouchJoystick(*engine, s);
        engine->frame();
    }
    void touch(int finger, TouchPhase phase, Vec2 p) {
        engine->input().touchEvent(finger, phase, p);
        engine->frame();
    }
    void down(Vec2 p, int finger = 0) { touch(finger, TouchPhase::Began, p); }
    void move(Vec2 p, int finger = 0) { touch(finger, TouchPhase::Moved, p); }
    void up(Vec2 p, int finger = 0) { touch(finger, TouchPhase::Ended, p); }
    // Latches the knob at its centre and drags it by a raw deflection.
    void drag(Vec2 raw) {
        down(centre);
        move(centre + Vec2{raw.x * kTravel, raw.y * kTravel});
    }
    void release() {
        up(centre);
        engine->frame();
    }
    Rect knob() const { return stick->gui->pixelInset; }
};

TEST_F(Joystick, SetUpPlacesASquareKnobAndItsTravel) {
    EXPECT_NEAR(stick->defaultRect.x, 48.64f, 1e-3f);
    EXPECT_NEAR(stick->defaultRect.y, 50.4f, 1e-3f);
    EXPECT_FLOAT_EQ(stick->defaultRect.width, 192);
    EXPECT_FLOAT_EQ(stick->defaultRect.height, 192);
    EXPECT_EQ(knob(), stick->defaultRect);
    EXPECT_NEAR(stick->guiCenter.x, centre.x, 1e-3f);
    EXPECT_NEAR(stick->guiBoundary.min.y, 50.4f - 96, 1e-3f);
    // The base covers the whole area the knob can reach.
    const Rect base = stick->base->getComponent<ScreenTexture>()->pixelInset;
    EXPECT_NEAR(base.x, stick->guiBoundary.min.x, 1e-3f);
    EXPECT_FLOAT_EQ(base.width, 384);
}

TEST_F(Joystick, DeadZoneNormalisingAndRoundingShapeEachAxis) {
    struct Case {
        Vec2 dead;
        bool normalize, roundH, roundV;
        Vec2 raw;
        Vec2 published;
    };
    const Case cases[] = {
        {{0.2f, 0.2f}, true, false, false, {0.6f, 0}, {0.5f, 0}},
        {{0.2f, 0.2f}, true, false, false, {0.1f, -0.6f}, {0, -0.5f}},
        {{0.2f, 0.2f}, false, false, false, {0.6f, 0.1f}, {0.6f, 0}}, // dead zone without rescaling
        {{0, 0}, true, true, false, {0.49f, 0.3f}, {0, 0.3f}},        // below the threshold: 0
        {{0, 0}, true, true, false, {0.51f, 0}, {1, 0}},
        {{0, 0}, true, true, true, {-0.7f, 0.7f}, {-1, 1}},
        {{0, 0}, false, true, true, {0.7f, -0.7f}, {0.7f, -0.7f}},  // snapping needs normalize
        {{0.5f, 0}, false, false, false, {-0.4f, 0.2f}, {0, 0.2f}}, // per-axis zones
        {{0, 0}, false, false, false, {5, 0}, {1, 0}},              // far beyond the travel: exactly 1
        {{0, 0}, false, false, false, {-5, -5}, {-1, -1}},
    };
    for (const Case& c : cases) {
        stick->deadZone = c.dead;
        stick->normalize = c.normalize;
        stick->roundHorizontal = c.roundH;
        stick->roundVertical = c.roundV;
        drag(c.raw);
        EXPECT_NEAR(Tank_Joystick::position.x, c.published.x, 1e-4f) << c.raw.x << " " << c.raw.y;
        EXPECT_NEAR(Tank_Joystick::position.y, c.published.y, 1e-4f) << c.raw.x << " " << c.raw.y;
        release();
        ASSERT_EQ(Tank_Joystick::position, Vec2{});
    }
    // The threshold itself does not snap.
    EXPECT_EQ(stick->RoundPosition(0.5f), 0);
    EXPECT_EQ(stick->RoundPosition(-0.5f), 0);
}

TEST_F(Joystick, KnobFollowsTheFingerInsideItsTravel) {
    drag({0.25f, 0});
    EXPECT_NEAR(knob().center().x, centre.x + 24, 1e-3f);
    // The finger may leave the knob and still drives it, clamped to the travel area.
    move({2000, -500});
    EXPECT_NEAR(knob().x, stick->guiBoundary.max.x, 1e-3f);
    EXPECT_NEAR(knob().y, stick->guiBoundary.min.y, 1e-3f);
    EXPECT_EQ(knob().width, 192);
    EXPECT_EQ(Tank_Joystick::position, (Vec2{1, -1}));
    // Lifting on the knob and at once tapping it again latches it again.
    move(centre + Vec2{24, 0});
    up(centre + Vec2{24, 0});
    down(centre + Vec2{24, 0});
    EXPECT_EQ(stick->lastFingerId, 0);
    EXPECT_NEAR(Tank_Joystick::position.x, 0.25f, 1e-4f);
}

TEST_F(Joystick, FingerOffTheKnobIsIgnoredUntilItSlidesOn) {
    down({900, 400});
    move({600, 300});
    EXPECT_EQ(stick->lastFingerId, -1);
    EXPECT_EQ(knob(), stick->defaultRect);
    EXPECT_EQ(Tank_Joystick::position, Vec2{});
    // Sliding onto the knob latches it in that frame (the knob then centres on the finger).
    move(centre + Vec2{40, 0});
    EXPECT_EQ(stick->lastFingerId, 0);
    EXPECT_NEAR(Tank_Joystick::position.x, 40 / kTravel, 1e-4f);
}

TEST_F(Joystick, EveryWayOfLettingGoRecentresInTheSameFrame) {
    enum How { Lift, Cancel, NoTouchesAtAll, Disable };
    for (How how : {Lift, Cancel, NoTouchesAtAll, Disable}) {
        drag({0.5f, 0.5f});
        ASSERT_GT(Tank_Joystick::position.x, 0) << how;
        const Vec2 p = centre + Vec2{48, 48};
        switch (how) {
        case Lift:
            up(p);
            break;
        case Cancel:
            touch(0, TouchPhase::Canceled, p);
            break;
        case NoTouchesAtAll:
            // A stick left latched while the finger is gone (its end was missed, say).
            up(p);
            stick->lastFingerId = 0;
            stick->gui->pixelInset.x += 30;
            Tank_Joystick::position = {1, 1};
            engine->frame();
            break;
        case Disable:
            stick->Disable();
            break;
        }
        EXPECT_EQ(Tank_Joystick::position, Vec2{}) << how;
        EXPECT_EQ(stick->lastFingerId, -1) << how;
        EXPECT_EQ(knob(), stick->defaultRect) << how;
        engine->frame();
    }
}

TEST_F(Joystick, SecondFingerTakesTheKnobOver) {
    down(centre, 0);
    down(centre + Vec2{90, 0}, 1);
    EXPECT_EQ(stick->lastFingerId, 1);
    move(centre + Vec2{300, 0}, 1); // the knob stops at the end of its travel
    EXPECT_EQ(Tank_Joystick::position, (Vec2{1, 0}));
    // The first finger still rests on the knob; its movements no longer move it.
    move(centre + Vec2{10, 5}, 0);
    EXPECT_EQ(stick->lastFingerId, 1);
    EXPECT_EQ(Tank_Joystick::position, (Vec2{1, 0}));
    // Lifting the owner releases it.
    up(centre + Vec2{300, 0}, 1);
    EXPECT_EQ(stick->lastFingerId, -1);
    EXPECT_EQ(Tank_Joystick::position, Vec2{});
}

TEST_F(Joystick, TouchPadMarksPressesWithoutMovingOrPublishing) {
    auto* pad =
        content::addTouchJoystick(*engine, {.touchPad = true, .deadZone = {0, 0}, .normalize = false});
    stick->Disable();
    engine->frame();
    const Rect zone = pad->touchZone;
    ASSERT_EQ(zone, pad->defaultRect);
    EXPECT_FLOAT_EQ(pad->gui->color.a, pad->touchPadReleased);

    down(zone.center());
    move(zone.center() + Vec2{60, 60});
    EXPECT_EQ(pad->lastFingerId, 0);
    EXPECT_FLOAT_EQ(pad->gui->color.a, pad->touchPadPressed);
    EXPECT_EQ(pad->fingerDownPos, zone.center());
    EXPECT_EQ(pad->gui->pixelInset, pad->defaultRect);
    EXPECT_EQ(Tank_Joystick::position, Vec2{});

    // Opted in, the pad publishes the drag from where the finger went down.
    pad->touchPadDrag = true;
    move(zone.center() + Vec2{48, -96});
    EXPECT_NEAR(Tank_Joystick::position.x, 0.5f, 1e-4f);
    EXPECT_NEAR(Tank_Joystick::position.y, -1, 1e-4f);

    up(zone.center());
    EXPECT_FLOAT_EQ(pad->gui->color.a, pad->touchPadReleased);
    EXPECT_EQ(Tank_Joystick::position, Vec2{});
}

TEST_F(Joystick, PadThatComputesNothingLeavesTheSticksValueUnshaped) {
    // The pad updates after the stick and shapes with its own dead zone; it has no value of its own.
    auto* pad = content::addTouchJoystick(*engine, {.touchPad = true, .deadZone = {0.2f, 0.2f}});
    engine->frame();
    pad->touchZone = {1000, 500, 100, 100}; // away from the stick's knob
    drag({0.6f, 0});
    EXPECT_EQ(pad->lastFingerId, -1);
    EXPECT_NEAR(Tank_Joystick::position.x, 0.6f, 1e-4f);
    release();
    EXPECT_EQ(Tank_Joystick::position, Vec2{});
}

TEST_F(Joystick, CanvasKnobFollowsTheFingerAtAnyCanvasScale) {
    stick->Disable();
    engine->setScreenSize(1920, 1080); // the canvas scales by 1.5
    auto* j = content::addCanvasJoystick(*engine, nullptr);
    j->deadZone = {0, 0};
    j->normalize = false;
    engine->frame();
    ASSERT_TRUE(j->guiImage);
    const Rect rest = j->guiImage->screenRect();
    EXPECT_NEAR(rest.x, 1920 * 0.038f, 1e-2f);
    EXPECT_NEAR(rest.width, 288, 1e-2f);

    const Vec2 c = rest.center();
    down(c);
    move(c + Vec2{72, 0});
    EXPECT_NEAR(j->guiImage->screenRect().center().x, c.x + 72, 1e-2f);
    EXPECT_NEAR(Tank_Joystick::position.x, 0.5f, 1e-4f);
    EXPECT_EQ(Tank_Joystick::position.y, 0);
    up(c);
    EXPECT_NEAR(j->guiImage->screenRect().x, rest.x, 1e-2f);
}

TEST_F(Joystick, RemovedAndEarlierSceneJoysticksAreSkipped) {
    // Two joysticks sharing a finger: the one that latches it releases the other.
    auto* other = content::addTouchJoystick(*engine);
    engine->frame();
    ASSERT_EQ(Tank_Joystick::joysticks.size(), 2u);
    down(centre);
    EXPECT_EQ((stick->lastFingerId == 0) + (other->lastFingerId == 0), 1);
    release();

    // A removed joystick stays listed but reads empty.
    DestroyNow(&other->node());
    down(centre);
    EXPECT_EQ(stick->lastFingerId, 0);
    release();

    // After a scene load the list still holds the old scene's joysticks; the new ones gather it again.
    engine->scenes().add("Second", [](Engine& e) {
        content::addTouchJoystick(e);
        content::addTouchJoystick(e);
    });
    engine->scenes().loadNow(*engine, engine->scenes().indexOf("Second"));
    engine->frame();
    auto sticks = engine->findComponents<Tank_Joystick>();
    ASSERT_EQ(sticks.size(), 2u);
    for (const auto& r : Tank_Joystick::joysticks)
        EXPECT_TRUE(r) << "a stale entry is still listed";
    // Both knobs overlap: the latest to take finger 0 owns it, the other is released.
    down(centre);
    EXPECT_EQ((sticks[0]->lastFingerId == 0) + (sticks[1]->lastFingerId == 0), 1);
}
