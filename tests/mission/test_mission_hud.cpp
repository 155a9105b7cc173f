// The mission's screens on a phone: every text fits its box, every button is thumb-sized, nothing leaves the
// screen or covers the drive and fire controls, at the screen sizes and shapes of the phones we aim at.
#include "content/mission_hud.hpp"
#include "content/screen_kit.hpp"
#include "controls/game_manager.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/pointer_router.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "tests/mission/mission_fixture.hpp"
#include <gtest/gtest.h>
#include <map>

using namespace eng;
using mission_test::MissionScene;
namespace theme = content::screen_kit::theme;

namespace {

// Measures the mission's widgets in pixels at several screen sizes, with the HUD alone and with
// each result or pause screen over it. Boxes are compared with the screen, with each other and
// with the areas kept for controls and banner; boxes that only share an edge do not overlap. The
// layout tests resize the screen and read the boxes straight away without running a frame, while
// the touch test needs frames for its input to arrive.
bool overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}
// The half pixel of slack absorbs rounding when canvas units are scaled to pixels, so a widget
// flush with the edge still counts as inside.
bool inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

struct Screen {
    int width, height;
};
// Two sizes of 16:9, then 4:3, 21:9 and 20:9. The two of equal shape differ in scale only, the
// others in the width left beside the same height.
constexpr Screen kScreens[] = {{1280, 720}, {960, 540}, {960, 720}, {2520, 1080}, {2400, 1080}};

} // namespace

using MissionHudLayout = MissionScene;

TEST_F(MissionHudLayout, ReadableAndThumbSizedOnEveryPhoneShape) {
    start(2010); // the longest texts: "LEVEL : 2010", "Targets Destroyed: 20/20"
    // Written by hand to get the longest text without destroying 20 cars. No frame runs after
    // this, so the game does not write its own count over it.
    engine->findNode("Target_Text")->getComponent<UiText>()->text = "Targets Destroyed: 20/20";
    const Node* hud = engine->findNode("Mission_HUD");
    std::vector<Ref<Node>> screens = {gm().MessionCompletedCanvas1, gm().MessionFailedCanvas1,
                                      pause().PauseCanvas};
    for (const Screen& s : kScreens) {
        engine->setScreenSize(s.width, s.height);
        // Canvas units become pixels by the height alone: 540 lines give half the scale of 1080,
        // and a wider screen only adds room at the sides.
        const float scale = static_cast<float>(s.height) / theme::kCanvasHeight;
        const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        // Runs one step past the last screen on purpose. That index matches none of them, so all
        // are switched off and the HUD is measured alone.
        for (size_t shownScreen = 0; shownScreen <= screens.size(); ++shownScreen) {
            for (size_t i = 0; i < screens.size(); ++i)
                screens[i]->setActive(i == shownScreen);
            const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height) + " screen " +
                                      std::to_string(shownScreen);
            // Kept apart by canvas, because a button of the pause screen may well lie over one of
            // the HUD, but two on the same canvas must not meet.
            std::map<const Canvas*, std::vector<Rect>> buttons;
            for (UiWidget* w : uiDrawOrder(*engine)) {
                const Rect r = w->screenRect();
                const std::string name = w->node().path() + " at " + where;
                EXPECT_TRUE(inside(r, screen)) << name;
                if (auto* t = dynamic_cast<UiText*>(w)) {
                    // The text's preferred size is in canvas units while the widget's box is in
                    // pixels, hence the scale.
                    const Vec2 need = t->preferredSize() * scale;
                    EXPECT_LE(need.x, r.width + 0.5f) << name << ": '" << t->text << "'";
                    EXPECT_LE(need.y, r.height + 0.5f) << name;
                    EXPECT_GE(t->fontSize * scale, theme::kTextSize * scale - 0.01f) << name;
                }
                if (dynamic_cast<UiButton*>(w)) {
                    EXPECT_GE(r.width, theme::kMinTouch * scale - 0.01f) << name;
                    EXPECT_GE(r.height, theme::kMinTouch * scale - 0.01f) << name;
                    auto& mine = buttons[w->canvas()];
                    // Compared only with the buttons already seen and added afterwards, so a pair
                    // is tested once and no button is tested against itself.
                    for (const Rect& other : mine)
                        EXPECT_FALSE(overlap(r, other)) << name;
                    mine.push_back(r);
                    // The HUD's buttons take touches while no screen lies over them, a screen's always.
                    const bool onTop = shownScreen == screens.size() || !w->node().isChildOf(hud);
                    // Works both ways: a button on top must be what a finger at its centre hits,
                    // and a HUD button under a screen must not be.
                    EXPECT_EQ(uiPointerTarget(*engine, r.center()) == w, onTop)
                        << name << ": a finger reaches it";
                }
            }
        }
    }
}

TEST_F(MissionHudLayout, HudLeavesRoomForTheControlsAndTheBanner) {
    start(12);
    for (const Screen& s : kScreens) {
        engine->setScreenSize(s.width, s.height);
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        // The first two areas come from the controls' own functions, so this test follows if they
        // move. The other two are shares of the screen: at 1280x720 the last one is 448 wide and
        // 108 high and ends at the screen's edge at y = 720.
        const Rect keepClear[] = {Game_Manager::fireRect(w, h),
                                  Game_Manager::aimRect(w, h),
                                  {0, 0, w / 2, h / 2},
                                  {0, h * 0.85f, w * 0.35f, h * 0.15f}};
        for (UiWidget* widget : uiDrawOrder(*engine))
            for (const Rect& clear : keepClear)
                EXPECT_FALSE(overlap(widget->screenRect(), clear))
                    << widget->node().path() << " at " << s.width << "x" << s.height;
    }
}

TEST_F(MissionHudLayout, ATouchOnThePauseButtonPausesAndThePauseScreenTakesTheNextTouches) {
    start(3);
    UiButton* pauseButton = engine->findNode("Pause_Button")->getComponent<UiButton>();
    // Measured before the pause, so that the last check can ask about the same point once the
    // pause screen is up.
    const Vec2 at = pauseButton->screenRect().center();
    engine->input().touchEvent(0, TouchPhase::Began, at);
    // Press and release are given in separate frames, as a real tap would arrive.
    engine->frame();
    engine->input().touchEvent(0, TouchPhase::Ended, at);
    engine->frame();
    EXPECT_TRUE(pausedShown());
    EXPECT_NE(uiPointerTarget(*engine, at), pauseButton) << "the dimmed view covers the HUD";
}
