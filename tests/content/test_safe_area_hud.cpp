// The game's screens on a wide phone with a notch at either end: at 1600 x 720 with 80 pixels kept clear
// left and right, no button, bar or text of the HUD, the pause screen or the completion screen lies in the
// insets. Checked over the rectangles the widgets are drawn and hit-tested at.
#include "cameras/gun_camera.hpp"
#include "content/game_setup.hpp"
#include "controls/game_manager.hpp"
#include "core/game_links.hpp"
#include "mission/level_outcome.hpp"
#include "mission/pause_menu.hpp"
#include "mission/target_manager.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen_text.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/ui/ui_widget.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;
using testing_support::EngineTest;

namespace {

constexpr float kInset = 80;

struct SafeAreaHud : EngineTest, ::testing::WithParamInterface<const char*> {
    struct Laid {
        std::string what;
        Rect rect;
    };

    void load(const char* scene, float inset) {
        engine->setScreenSize(1600, 720);
        engine->setSafeArea({inset, 0, inset, 0});
        content::installSubsystems(*engine, {});
        content::registerContent(*engine);
        GuiManagers_Links::Level = 3;
        ASSERT_TRUE(engine->scenes().loadNow(*engine, engine->scenes().indexOf(scene)));
        engine->runFrames(3);
    }

    // Every button, bar, text and image drawn now, but the backdrops and full-screen images, which cover
    // the view (and the insets with it) by design.
    std::vector<Laid> laidOut() const {
        std::vector<Laid> out;
        const Rect area = engine->safeRect();
        for (UiWidget* w : engine->findComponents<UiWidget>())
            if (w->isShown() && !uiCoversCanvas(w->node()))
                out.push_back({w->node().name() + " (" + w->className() + ")", drawnRect(*w)});
        auto fullScreen = [&](const Rect& r) { return r.width > area.width || r.height > area.height; };
        for (ScreenTexture* t : engine->findComponents<ScreenTexture>())
            if (t->isShown() && !fullScreen(t->screenRect()))
                out.push_back({t->node().name() + " (ScreenTexture)", t->screenRect()});
        for (ScreenText* t : engine->findComponents<ScreenText>())
            if (t->isShown()) out.push_back({t->node().name() + " (ScreenText)", t->screenRect()});
        return out;
    }

    // A text is drawn where its alignment puts it in its rectangle, at its own size; other widgets fill
    // their rectangles.
    static Rect drawnRect(const UiWidget& w) {
        const Rect r = w.screenRect();
        const auto* text = dynamic_cast<const UiText*>(&w);
        if (!text || text->text.empty()) return r;
        const Vec2 size = text->preferredSize() * w.canvas()->scaleFactor();
        return {r.x + (r.width - size.x) * anchorX(text->alignment),
                r.y + (r.height - size.y) * anchorY(text->alignment), size.x, size.y};
    }

    // The widgets reaching into the insets, by name.
    std::vector<std::string> inInsets() const {
        std::vector<std::string> out;
        constexpr float kSlack = 0.01f;
        for (const Laid& l : laidOut()) {
            const float x0 = std::min(l.rect.x, l.rect.xMax()), x1 = std::max(l.rect.x, l.rect.xMax());
            if (x1 - x0 <= 0 || l.rect.height == 0) continue;
            if (x0 < kInset - kSlack || x1 > 1600 - kInset + kSlack) out.push_back(l.what);
        }
        return out;
    }

    void pressBack() {
        engine->input().keyEvent(KeyCode::Escape, true);
        engine->frame();
        engine->input().keyEvent(KeyCode::Escape, false);
        engine->frame();
    }
};

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s;
}

} // namespace

TEST_P(SafeAreaHud, NothingWithoutInsetsWouldBeAProofOfNothing) {
    load(GetParam(), 0);
    EXPECT_FALSE(inInsets().empty()) << "at the screen's own edges something sits in the strips tested below";
}

TEST_P(SafeAreaHud, NoWidgetLiesInTheInsets) {
    load(GetParam(), kInset);
    ASSERT_GT(laidOut().size(), 3u);
    EXPECT_EQ(joined(inInsets()), "") << "the HUD";

    if (std::string(GetParam()) == "Mission_Test") {
        pressBack();
        ASSERT_TRUE(engine->findComponents<OnEscapePause>().at(0)->IsPause);
        EXPECT_EQ(joined(inInsets()), "") << "the pause screen";
        pressBack();
        TargetManager::IncreamentTarget();
        TargetManager::IncreamentTarget();
        TargetManager::IncreamentTarget();
        for (int i = 0; i < 600 && !(GameManager::gm && GameManager::gm->resultScreenShown); ++i)
            engine->frame();
        ASSERT_TRUE(GameManager::gm && GameManager::gm->resultScreenShown);
        EXPECT_EQ(joined(inInsets()), "") << "the completion screen";
    } else {
        // The aim button takes touches where it is drawn, moved out of the right inset: here on its left
        // edge, which lay outside it at the screen's edge. It shows the sight's zoom slider and meter.
        Game_Manager& gm = *engine->findComponents<Game_Manager>().at(0);
        const Rect drawn = gm.aimButtonImage->getComponent<ScreenTexture>()->screenRect();
        ASSERT_LT(drawn.xMax(), Game_Manager::aimRect(1600, 720).xMax());
        EXPECT_EQ(gm.aimTouchPosition, drawn);
        const Vec2 aim{drawn.x + 8, drawn.center().y};
        engine->input().touchEvent(0, TouchPhase::Began, aim);
        engine->frame();
        engine->input().touchEvent(0, TouchPhase::Ended, aim);
        engine->runFrames(3);
        ASSERT_TRUE(Gun_Camera_CS::Camera_Flag);
        EXPECT_EQ(joined(inInsets()), "") << "the sight";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SafeAreaHud, ::testing::Values("Mission_Test", "Shooting_Range"));
