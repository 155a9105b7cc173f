// The main menu "MainMenuFinal": the unlocking rule, the menu mute, each button's panels, banners and
// click, the back key, the level choice's timings, the level pages, and the layout on phone shapes.
#include "ads/ad_placements.hpp"
#include "audio/game_clips.hpp"
#include "audio/sound_settings.hpp"
#include "content/screen_kit.hpp"
#include "menus/gui_managers.hpp"
#include "menus/level_pages.hpp"
#include "platform/ads/ad_overlay.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/application.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/pointer_router.hpp"
#include "platform/ui/ui_text.hpp"
#include "tests/menus/menus_fixture.hpp"
#include <map>

using namespace eng;
using menus_test::GameRun;
namespace names = content::menu_names;

// Counts one-shot sounds on the menu's sound player, or gives -1 when there is no player or no
// source. Tests take it before and after a tap and compare the difference.
int GameRun::playerSounds() const {
    Bgsoundscript* p = Bgsoundscript::Instance();
    AudioSource* s = p ? p->audioSource.get() : nullptr;
    return s ? s->oneShotCount() : -1;
}

namespace {

GuiManagers& gui(const Engine& e) {
    return *e.findComponent<GuiManagers>();
}

// The panel shown: 0 main, 1 levels, 2 exit, 3 loading; -1 for none or several.
int shownPanel(const Engine& e) {
    int shown = -1;
    const auto& panels = gui(e).Guipanels;
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i] && panels[i]->activeSelf()) shown = shown < 0 ? static_cast<int>(i) : -2;
    return shown;
}

// Compared with banners() as whole strings, so the order of the codes counts. The two layouts
// differ only at the bottom left, where M, the medium rectangle, takes the place of the small BL
// banner.
constexpr const char* kLayoutA = "TL TR BR M";
constexpr const char* kLevelLayout = "TL TR BL BR";

} // namespace

struct UnlockCase {
    int stored; // "levels0"; -1: absent
    int lastOpen;
};

TEST_F(GameRun, TheLevelsUpToTheStoredProgressPlusOneOpenAndTheirPageShowsFirst) {
    // The highest open level is the stored number plus 1, held at 2010, so 5000 still gives 2010.
    // 14 and 15 sit on either side of a page break: level 15 ends the first page and level 16
    // starts the second.
    const UnlockCase cases[] = {{-1, 1},  {0, 1},       {3, 4},       {14, 15},
                                {15, 16}, {2009, 2010}, {2010, 2010}, {5000, 2010}};
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE("levels0 = " + std::to_string(c.stored));
        if (c.stored >= 0) Prefs::setInt("levels0", c.stored);
        open("MainMenuFinal");
        tap(names::kPlay);
        EXPECT_TRUE(tappable(level(c.lastOpen))) << "the page of the highest open level comes first";
        // Probes both sides of the border and level 1; the range test drops 0 when only level 1 is
        // open and 2011 at the top end.
        for (int n : {1, c.lastOpen - 1, c.lastOpen, c.lastOpen + 1}) {
            if (n < 1 || n > 2010) continue;
            // This local hides the fixture's open() within the loop body.
            const bool open = n <= c.lastOpen;
            EXPECT_EQ(interactable(level(n)), open) << n;
            // interactable is asked on any page, but a lock only for a button on the page shown:
            // with 16 open, level 15 lies on the page before and skips this check.
            if (shown(level(n))) {
                EXPECT_EQ(shown("Lock_" + std::to_string(n)), !open) << n;
            }
        }
        Prefs::deleteAll();
    }
}

TEST_F(GameRun, EachMainMenuButtonShowsItsPanelSetsItsBannersAndClicks) {
    open("MainMenuFinal");
    loadBanners();
    Bgsoundscript::Instance()->impact = game_clips::menuMusic(); // a click that lasts, to be counted
    EXPECT_EQ(shownPanel(*engine), 0);
    EXPECT_EQ(banners(), kLayoutA);
    struct Step {
        std::string button;
        int panel;
        std::string banners;
    };
    // The rows run as one path, each starting from the panel the last one left; the chosen level
    // comes last because it leaves the menu for the loading panel.
    const Step steps[] = {
        {names::kPlay, 1, kLevelLayout}, {names::kBack, 0, kLayoutA}, // the grid's BACK: backfromLevel
        {names::kExit, 2, kLayoutA},     {names::kNo, 0, kLayoutA},
        {names::kPlay, 1, kLevelLayout}, {level(1), 3, "TL TR BR M"}, // the level chosen
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        const int clicks = playerSounds();
        tap(s.button);
        EXPECT_EQ(shownPanel(*engine), s.panel);
        EXPECT_EQ(banners(), s.banners);
        EXPECT_EQ(playerSounds(), clicks + 1) << "the click";
    }
}

TEST_F(GameRun, BackOnTheMainPanelShowsMediumHidesBottomLeftAndYesQuits) {
    open("MainMenuFinal");
    loadBanners();
    tap(names::kPlay);
    // Gives the order "Back" to the handler itself. The grid's own button takes another way,
    // backfromLevel, so a tap would not reach this branch.
    gui(*engine).GuiButtons("Back");
    engine->frame();
    EXPECT_EQ(shownPanel(*engine), 0);
    EXPECT_EQ(banners(), kLayoutA);
    tap(names::kExit);
    tap(names::kYes);
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(GameRun, NextOrARewardedSkipOpensTheMenuOnTheLevelsWithTheirBanners) {
    open("MainMenuFinal"); // the run's first visit sets the advertisements up
    loadBanners();
    // 10 is the value that Next and the rewarded skip store. It is set after the first visit
    // because the start of the menu puts the key back to 0.
    Prefs::setInt("completedBack", 10);
    open("MainMenuFinal");
    engine->frame();
    EXPECT_EQ(shownPanel(*engine), 1);
    EXPECT_EQ(banners(), kLevelLayout);
    EXPECT_EQ(Prefs::getInt("completedBack"), 0);
    EXPECT_EQ(Prefs::getInt("chechstatus"), 0);
    EXPECT_EQ(Prefs::getInt("carselectednow"), 0);
}

TEST_F(GameRun, TheBackKeyOpensTheExitConfirmationOnlyFromTheMainPanel) {
    open("MainMenuFinal");
    pressBack();
    EXPECT_EQ(shownPanel(*engine), 2);
    pressBack();
    EXPECT_EQ(shownPanel(*engine), 2) << "nothing but the main panel answers the back key";
    tap(names::kNo);
    tap(names::kPlay);
    pressBack();
    EXPECT_EQ(shownPanel(*engine), 1);
}

TEST_F(GameRun, RateOpensTheStorePageAndClicks) {
    std::vector<std::string> opened;
    Application::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    open("MainMenuFinal");
    Bgsoundscript::Instance()->impact = game_clips::menuMusic();
    const int clicks = playerSounds();
    tap(names::kRate);
    // Gif1 clicks like Rate but opens no page, hence one address and two clicks below.
    gui(*engine).Openlinks("Gif1");
    // The opener holds a reference to the local list, so it is removed before ASSERT_EQ, which can
    // leave the test early.
    Application::setUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(playerSounds(), clicks + 2);
}

TEST_F(GameRun, AChosenLevelShowsTheInterstitialAfter26FramesAndLoadsPlaySceneAfter101) {
    open("MainMenuFinal");
    loadBanners();
    for (int i = 0; i < 200; ++i)
        engine->frame(); // the interstitial has loaded
    // Called directly, so the frame count read next is that of the choice; a tap would have used
    // up a frame of its own.
    gui(*engine).lvlSelection(5);
    const long long chosen = engine->clock().frameCount;
    EXPECT_EQ(GuiManagers::Level, 5);
    long long shownAt = -1;
    for (int i = 0; i < 200 && scene() != "PlayScene"; ++i) {
        engine->frame();
        const Json report = AdNetwork::find(*engine)->report();
        // Takes a show later than the choice, so one shown during the warm-up frames is passed
        // over. If none comes, shownAt stays at -1 and the difference below cannot match.
        if (shownAt < 0)
            for (const auto& e : report["events"])
                if (e["format"] == "interstitial" && e["event"] == "show" &&
                    e["frame"].get<long long>() > chosen)
                    shownAt = e["frame"].get<long long>();
    }
    EXPECT_EQ(shownAt - chosen, AdPlacements::kLevelChosenFrames);
    ASSERT_EQ(scene(), "PlayScene");
    const long long began = engine->scenes().visits().back().frame - chosen;
    EXPECT_GE(began, GuiManagers::kPlayLoadFrames + 14); // then a quarter of a second of loading
    EXPECT_LE(began, GuiManagers::kPlayLoadFrames + 17);
}

struct MuteCase {
    // 2 mutes; 3 or no key leaves the sound on, with the On button showing.
    int sound; // "Sound"; -1 absent
    bool paused;
    bool onShown;
};

TEST_F(GameRun, TheMenuMuteFollowsSoundEveryFrameAndActsOnAllAudio) {
    const MuteCase cases[] = {{-1, false, true}, {2, true, false}, {3, false, true}};
    for (const MuteCase& c : cases) {
        SCOPED_TRACE("Sound = " + std::to_string(c.sound));
        // The pause is global and outlives scenes and rows, so it is cleared first: what is read
        // after opening is then the menu's own doing.
        AudioListener::setPause(false);
        if (c.sound >= 0) Prefs::setInt("Sound", c.sound);
        open("MainMenuFinal");
        EXPECT_EQ(AudioListener::paused(), c.paused);
        EXPECT_EQ(shown(names::kSoundOn), c.onShown);
        EXPECT_EQ(shown(names::kSoundOff), !c.onShown);
        Prefs::deleteAll();
    }
    AudioListener::setPause(false);
    open("MainMenuFinal");
    tap(names::kSoundOn);
    EXPECT_EQ(Prefs::getInt("Sound"), 2);
    EXPECT_TRUE(AudioListener::paused());
    open("CarSelection"); // the tank selection keeps it, without buttons
    EXPECT_TRUE(AudioListener::paused());
    open("MainMenuFinal");
    tap(names::kSoundOff);
    EXPECT_EQ(Prefs::getInt("Sound"), 3);
    EXPECT_FALSE(AudioListener::paused());
}

TEST_F(GameRun, TheLevelPagesStepFifteenAtATimeBetweenTheFirstAndTheLast) {
    // 20 completed levels open level 21, which lies on the second page, 16 to 30; Page counts from
    // 0, hence 1.
    Prefs::setInt("levels0", 20);
    open("MainMenuFinal");
    tap(names::kPlay);
    auto& pages = *engine->findComponent<LevelPages>();
    EXPECT_EQ(pages.Page, 1);
    EXPECT_EQ(pages.PageText->text, "LEVELS 16 - 30");
    EXPECT_TRUE(tappable(level(21)));
    EXPECT_FALSE(interactable(level(22)));
    tap(names::kPreviousPage);
    EXPECT_TRUE(tappable(level(1)) && !shown(level(16)));
    EXPECT_FALSE(tappable(names::kPreviousPage));
    // Pages hold 15 levels: the last has index 133 and starts at 133 * 15 + 1 = 1996, and 134
    // pages end exactly at 2010.
    pages.ShowPage(pages.pageCount() - 1);
    engine->frame();
    EXPECT_EQ(pages.PageText->text, "LEVELS 1996 - 2010");
    EXPECT_TRUE(shown(level(2010)));
    EXPECT_FALSE(tappable(names::kNextPage));
    EXPECT_EQ(pages.pageCount(), 134);
}

namespace {

// Edges may meet or cross by up to half a pixel: with a ending at 100, b counts as overlapping
// only if it starts below 99.5.
bool overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f &&
           b.yMin() < a.yMax() - 0.5f;
}
// Allows half a pixel of overshoot on each side, for rounding in the scaled layout.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.xMin() >= outer.xMin() - 0.5f && inner.yMin() >= outer.yMin() - 0.5f &&
           inner.xMax() <= outer.xMax() + 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
}
bool inAdverts(const Node& n) {
    return Canvas::rootOf(n) && Canvas::rootOf(n)->node().name() == AdOverlay::kRootName;
}

struct Screen {
    int width, height;
};
// Widths to heights of about 1.78, 1.78, 1.33, 2.33 and 2.22.
constexpr Screen kScreens[] = {{1280, 720}, {960, 540}, {960, 720}, {2520, 1080}, {2400, 1080}};

// The banners a menu screen shares the screen with.
std::vector<std::pair<AdSize, AdPosition>> layoutOf(const std::string& banners) {
    std::vector<std::pair<AdSize, AdPosition>> out;
    // Each code is searched for as plain text, so no code may be part of another. M shares the
    // bottom-left corner with BL.
    const std::map<std::string, std::pair<AdSize, AdPosition>> all = {
        {"TL", {AdSize::Banner, AdPosition::TopLeft}},
        {"TR", {AdSize::Banner, AdPosition::TopRight}},
        {"BL", {AdSize::Banner, AdPosition::BottomLeft}},
        {"BR", {AdSize::Banner, AdPosition::BottomRight}},
        {"M", {AdSize::MediumRectangle, AdPosition::BottomLeft}}};
    for (const auto& [name, place] : all)
        if (banners.find(name) != std::string::npos) out.push_back(place);
    return out;
}

} // namespace

// Every menu screen on the phones we aim at: inside the screen, texts that fit and read, thumb-sized
// buttons that do not overlap and that a finger reaches, and, on phones from 16:9 to 21:9, clear of the
// banners the menus show with it.
TEST_F(GameRun, EveryMenuScreenReadsAndFitsOnEveryPhoneShape) {
    // The banners field names the places to keep free; their rectangles are computed, so no advert
    // has to be loaded.
    struct View {
        std::string scene;
        std::vector<std::string> taps;
        std::string banners;
    };
    const View views[] = {
        {"StartUp", {}, ""},
        {"MainMenuFinal", {}, kLayoutA},
        {"MainMenuFinal", {names::kPlay}, kLevelLayout},
        {"MainMenuFinal", {names::kExit}, kLayoutA},
        {"MainMenuFinal", {names::kPlay, "Level_2010"}, "TL TR BR M"},
        {"Missions", {}, kLayoutA},
        {"CarSelection", {}, kLayoutA},
        {"Levels", {}, kLayoutA},
        {"Levels", {names::kExit}, kLayoutA},
        {"MainMenu", {}, kLayoutA},
        {"Levelselection", {}, kLayoutA},
        {"Levelselection", {"Level_1"}, kLayoutA},
        {"Story", {}, kLayoutA},
        {"Story", {names::kSkip}, kLayoutA},
    };
    Prefs::setInt("levels0", 2010); // every level button open, the longest numbers
    for (const View& v : views) {
        for (const Screen& s : kScreens) {
            // The size is set before the scene opens, and the scene is opened anew for each size,
            // as the taps have left other panels showing.
            engine->setScreenSize(s.width, s.height);
            open(v.scene);
            for (const std::string& t : v.taps)
                tap(t);
            const std::string where = v.scene + (v.taps.empty() ? "" : " after " + v.taps.back()) + " at " +
                                      std::to_string(s.width) + "x" + std::to_string(s.height);
            // Pixels per canvas unit, taken from the height alone; it turns the smallest touch
            // size and the preferred text size into the pixels that screenRect gives.
            const float scale = static_cast<float>(s.height) / content::screen_kit::theme::kCanvasHeight;
            const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
            const Rect screen{0, 0, w, h};
            // 1.7 lies just under 16:9, about 1.78, so of the screens listed only 960x720 goes
            // without the banner check.
            const bool wide = w / h > 1.7f;
            // Holds the buttons already passed, so each pair is compared once.
            std::vector<Rect> buttons;
            for (UiWidget* widget : uiDrawOrder(*engine)) {
                if (inAdverts(widget->node())) continue;
                const Rect r = widget->screenRect();
                const std::string name = widget->node().path() + " in " + where;
                if (widget->node().name() == "Dim" || widget->node().name() == "Bottom_Strip") continue;
                EXPECT_TRUE(inside(r, screen)) << name;
                if (auto* t = dynamic_cast<UiText*>(widget)) {
                    const Vec2 need = t->preferredSize() * scale;
                    if (!t->wrap) {
                        EXPECT_LE(need.x, r.width + 0.5f) << name << ": '" << t->text << "'";
                    }
                    EXPECT_GE(t->fontSize, content::screen_kit::theme::kTextSize - 0.01f) << name;
                }
                auto* button = dynamic_cast<UiButton*>(widget);
                if (!button) continue;
                EXPECT_GE(r.width, content::screen_kit::theme::kMinTouch * scale - 0.5f) << name;
                EXPECT_GE(r.height, content::screen_kit::theme::kMinTouch * scale - 0.5f) << name;
                if (!button->acceptsPointer()) continue; // a locked button may lie under its lock
                for (const Rect& other : buttons)
                    EXPECT_FALSE(overlap(r, other)) << name;
                buttons.push_back(r);
                const UiWidget* top = uiRaycast(*engine, r.center());
                // An advert on top is excused here. Anything else on top that is not selectable,
                // such as a picture or a text, turns into null and fails the comparison.
                if (top && !inAdverts(top->node())) {
                    EXPECT_EQ(top->isSelectable() ? top : nullptr, widget) << name << ": a finger reaches it";
                }
                if (!wide) continue;
                for (const auto& [size, position] : layoutOf(v.banners))
                    EXPECT_FALSE(overlap(r, AdOverlay::bannerRect(size, position, w, h)))
                        << name << " lies under the " << adPositionName(position) << " banner";
            }
        }
    }
}
