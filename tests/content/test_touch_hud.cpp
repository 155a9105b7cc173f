#include "cameras/gun_camera.hpp"
#include "content/game_setup.hpp"
#include "content/hud.hpp"
#include "content/shooting_range.hpp"
#include "controls/game_manager.hpp"
#include "controls/tank_joystick.hpp"
#include "platform/core/prefs.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include "platform/ui/ui_text.hpp"
#include "tests/test_support.hpp"
#include "weapons/bullet_generator.hpp"
#include <functional>
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool inside(const Rect& r, float w, float h) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h;
}
} // namespace

// From 4:3 to 21:9 and small to large: every piece on screen, the stick's whole travel too, nothing
// overlapping (the fire and aim buttons included), the fire button at least thumb-sized.
TEST(TouchHudLayout, NeverOverlapsAndStaysOnScreen) {
    const Vec2 screens[] = {{1024, 768}, {960, 540},   {1280, 720}, {1920, 1080},
                            {1600, 720}, {2520, 1080}, {800, 600}};
    for (const Vec2 s : screens) {
        const auto l = content::TouchHudLayout::forScreen(s.x, s.y);
        const auto pieces = l.pieces();
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_TRUE(inside(pieces[i], s.x, s.y)) << s.x << "x" << s.y << " piece " << i;
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(overlap(pieces[i], pieces[j]))
                    << s.x << "x" << s.y << " pieces " << i << ", " << j;
        }
        EXPECT_GE(l.fire.width, 0.2f * l.shortSide) << s.x << "x" << s.y;
        EXPECT_GE(l.joystickReach.x, l.margin - 1e-3f);
        EXPECT_GE(l.joystickReach.y, l.margin - 1e-3f);
    }
}

// The shooting range with its touch HUD at a screen size, settled.
struct TouchRange : EngineTest {
    Node* player = nullptr;
    content::TouchHudLayout layout;

    void build(int w, int h, const std::function<void()>& beforeBuild = {}) {
        engine->setScreenSize(w, h);
        content::installSubsystems(*engine, {});
        if (beforeBuild) beforeBuild();
        content::buildShootingRange(*engine);
        engine->runSeconds(1.5f);
        player = engine->findNode("Player_Tank");
        ASSERT_NE(player, nullptr);
        layout = content::TouchHudLayout::forScreen(static_cast<float>(w), static_cast<float>(h));
    }
    void tap(Vec2 p, int finger = 0) {
        engine->input().touchEvent(finger, TouchPhase::Began, p);
        engine->frame();
        engine->input().touchEvent(finger, TouchPhase::Ended, p);
        engine->frame();
    }
    int shells() const {
        int n = 0;
        for (const auto& r : engine->roots())
            n += (r->name() == "Bullet_AP" || r->name() == "Bullet_HE") && !r->going();
        return n;
    }
    Bullet_Generator_CS* gun() const {
        return player->find("MainBody/Turret/Turret_Base/Cannon_Base/Barrel_Base/Bullet_Generator")
            ->getComponent<Bullet_Generator_CS>();
    }
};

// At 20:9 the rectangles from the screen width overlapped: one tap at (1440, 246) both fired and opened the
// sight. Now it only aims, and a tap on the fire button only fires.
TEST_F(TouchRange, OneTapNeverBothFiresAndAims) {
    build(1600, 720);
    tap({1440, 246});
    engine->frame();
    EXPECT_TRUE(Gun_Camera_CS::Camera_Flag);
    EXPECT_EQ(shells(), 0);
    tap(layout.fire.center());
    engine->frame();
    EXPECT_EQ(shells(), 1);
    EXPECT_TRUE(Gun_Camera_CS::Camera_Flag);
}

// A turn order stored by a run that quit mid-turn does not turn the turret of the next run.
TEST_F(TouchRange, StoredTurnOrderDoesNotTurnTheTurret) {
    build(1280, 720, [] { Prefs::setInt("leftright", 1); });
    Node* turret = player->find("MainBody/Turret/Turret_Base");
    engine->runSeconds(2);
    EXPECT_NEAR(mathf::deltaAngle(0, turret->localEulerAngles().y), 0, 1e-3f);
    EXPECT_EQ(Prefs::getInt("leftright"), 0);
}

// The zoom slider shows only with the sight; the turret swipe is off while the sight is on (a drag aims);
// the shell button shows the loaded type and a tap loads the other.
TEST_F(TouchRange, HudFollowsTheSightAndTheShellType) {
    build(1280, 720);
    Node* zoom = engine->findNode("HUD_Canvas")->find("Zoom_Slider");
    Node* swipe = engine->findNode("Turret_Swipe");
    auto* label = engine->findNode("HUD_Canvas")->find("Shell_Button/Shell_Label")->getComponent<UiText>();
    EXPECT_FALSE(zoom->activeSelf());
    EXPECT_TRUE(swipe->activeSelf());
    EXPECT_EQ(label->text, "AP");

    tap(layout.aim.center());
    engine->frame();
    EXPECT_TRUE(zoom->activeSelf());
    EXPECT_FALSE(swipe->activeSelf());
    tap(layout.aim.center());
    engine->frame();
    EXPECT_FALSE(zoom->activeSelf()); // gone with the sight, though the aim press showed it
    EXPECT_TRUE(swipe->activeSelf());

    tap(layout.shellButton.center());
    EXPECT_EQ(gun()->Bullet_Type, 1);
    EXPECT_EQ(label->text, "HE");
    tap(layout.shellButton.center());
    EXPECT_EQ(gun()->Bullet_Type, 0);
    EXPECT_EQ(label->text, "AP");
}

// The stick's knob and travel lie where the layout puts them, wholly on screen.
TEST_F(TouchRange, StickSitsWhollyOnScreen) {
    build(1600, 720);
    auto* stick = engine->findComponent<Tank_Joystick>();
    EXPECT_EQ(stick->defaultRect, layout.joystickKnob);
    const Rect reach = stick->reach();
    EXPECT_NEAR(reach.x, layout.joystickReach.x, 1e-3f);
    EXPECT_NEAR(reach.y, layout.joystickReach.y, 1e-3f);
    EXPECT_NEAR(reach.width, layout.joystickReach.width, 1e-3f);
    EXPECT_TRUE(inside(reach, 1600, 720));
}
