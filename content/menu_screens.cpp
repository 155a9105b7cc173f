/*
 * Builds the menu scenes, one build function per scene, by creating nodes, widgets and manager
 * components and wiring them together. The builders start with the shared services, then add the
 * backdrop and usually music, then a canvas of widgets laid out by the small rectangle helpers. A
 * tap travels either as a named message to a node, whose components handle it, or through a
 * listener holding a Ref to its manager. Managers get pointers to the widgets they drive, so both
 * must exist before they are joined. The chosen colour and skin pass between scenes through Prefs.
 */
#include "content/menu_screens.hpp"
#include "ads/ad_initialize.hpp"
#include "ads/ads_manager.hpp"
#include "ads/more_and_share_click.hpp"
#include "audio/game_clips.hpp"
#include "audio/sound_settings.hpp"
#include "content/menu_art.hpp"
#include "content/menu_backdrop.hpp"
#include "content/screen_kit.hpp"
#include "core/menu_links.hpp"
#include "core/pref_keys.hpp"
#include "core/scene_names.hpp"
#include "menus/car_selection.hpp"
#include "menus/gui_managers.hpp"
#include "menus/level_manager.hpp"
#include "menus/level_pages.hpp"
#include "menus/level_selection.hpp"
#include "menus/menu_common.hpp"
#include "menus/scene_flow.hpp"
#include "menus/story_screens.hpp"
#include "mission/pause_menu.hpp"
#include "mission/target_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/prefs.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include <array>
#include <string>

using namespace eng;
namespace kit = content::screen_kit;
namespace theme = content::screen_kit::theme;
namespace art = content::menu_art;
namespace names = content::menu_names;

namespace content {

namespace {

// ---------- the frame every menu shares ----------

constexpr int kScreenOrder = 10;
// Must stay above kScreenOrder, or a loading card would be hidden by the screen it covers.
constexpr int kOverlayOrder = 15; // loading panels over the screen

// The right-hand column the menus keep their buttons in, clear of the banners: 640 x 500 units from 20
// units off the right edge, between the bottom-right banner and the top-right one.
constexpr float kColumnWidth = 640;
constexpr float kColumnHeight = 500;
// With the height of 500 this leaves 110 units free above the column too, on a canvas of 720
// lines.
constexpr float kColumnBottom = 110;
// Two of these and one gap fill the column exactly, so the right-hand button of a pair starts at
// kHalf + theme::kGap.
constexpr float kHalf = (kColumnWidth - theme::kGap) / 2; // a button of a two-button row

// Anchor and pivot are both the bottom-right corner, so the offset is negative in x to move the
// column in from the edge.
UiRect columnRect() {
    return UiRect::placed({1, 0}, {-theme::kMargin, kColumnBottom}, {kColumnWidth, kColumnHeight}, {1, 0});
}

// A box in the column, `top` units down from its top edge; x from the left edge.
UiRect at(float x, float top, float width, float height) {
    // Offsets grow upward from the anchor, so `top` is negated: a top of 130 becomes -130. The
    // rectangle is relative to whichever parent it is used in, so the level grid and the stats
    // card use it as well as the column.
    return UiRect::placed({0, 1}, {x, -top}, {width, height}, {0, 1});
}

// The title above the banner block at the left, below the top-left banner.
void titleBand(Node& canvas, const std::string& text, float size = 48) {
    kit::title(canvas, "Title", text, size,
               UiRect::placed({0, 1}, {theme::kMargin, -110}, {580, 100}, {0, 1}));
}

Node* screen(Engine& engine, const std::string& name) {
    return kit::canvas(engine, name, kScreenOrder);
}

Node* column(Node& parent, const std::string& name) {
    return kit::group(parent, name, columnRect());
}

// The menu music on a node of its own, following the "music" setting.
Node* addMusic(Engine& engine, bool follower = true) {
    Node* n = engine.createNode("Menu_Music");
    auto* s = n->addComponent<AudioSource>();
    s->setClip(game_clips::menuMusic());
    s->loop = true;
    s->volume = sound_settings::kMusicVolume;
    // A caller that passes false must put something else on the node to follow the setting, as the
    // main menu does with SoundOnOff.
    if (follower) n->addComponent<musicOnOffLevelSelection>();
    return n;
}

// The backdrop with the player's tank on the turntable, in its chosen colour.
constexpr float kBesideColumn = 3.4f; // the tank stands left of the button column

// Aiming the camera to the right of the tank moves the tank left in the picture, out from behind
// the buttons.
BackdropView besideColumn() {
    BackdropView v;
    v.lookAside = kBesideColumn;
    return v;
}

// Colour and skin are read from Prefs once, when the scene is built, so a later change shows only
// in a scene built after it. The result can have null pointers if the tank could not be made.
Showpiece addBackdropTank(Engine& engine, const BackdropView& view = besideColumn()) {
    addMenuBackdrop(engine, view);
    const int car = Prefs::getInt(pref_keys::kCar);
    const int skin = Prefs::getInt(pref_keys::kCarSelected);
    // Only skins 0 to 5 have names and are offered; a stored value outside that range falls back
    // to skin 0. The tank is placed at kStageTop so that its tracks rest on the turntable.
    return addTankShowpiece(engine, "Showpiece", {0, kStageTop, 0}, 30, menus::tankColour(car),
                            skin >= 0 && skin < art::kOfferedSkins ? skin : 0);
}

// Any value other than the three garage colours reads as green, so there is a name whatever is
// stored.
const char* colourName(int car) {
    switch (car) {
    case pref_keys::kCarBlue:
        return "NAVY BLUE";
    case pref_keys::kCarWhite:
        return "ARCTIC WHITE";
    case pref_keys::kCarRed:
        return "FIRE RED";
    default:
        return "FIELD GREEN";
    }
}

// A card with a title and a line under it, filling `rect`.
Node* messageCard(Node& parent, const std::string& name, const UiRect& rect, const std::string& heading,
                  const std::string& line) {
    Node* c = kit::card(parent, name, rect)->nodePtr();
    kit::title(*c, "Heading", heading, 44, UiRect::placed({0.5f, 1}, {0, -24}, {600, 64}, {0.5f, 1}));
    kit::label(*c, "Line", line, theme::kTextSize, UiRect::placed({0.5f, 1}, {0, -96}, {600, 44}, {0.5f, 1}));
    return c;
}

// A loading card over the column: the level, its goal and a bar; hidden until someone shows it.
Node* loadingOverlay(Engine& engine, const std::string& name, int frames) {
    // The overlay has a canvas of its own, so its order can differ from the screen's. The canvas
    // root is what is hidden and returned, so whoever shows it must activate that node and not the
    // card.
    Node* root = kit::canvas(engine, name, kOverlayOrder);
    Node* col = column(*root, "Loading_Column");
    Node* c = kit::card(*col, "Loading_Card", UiRect::placed({0.5f, 0.5f}, {0, 0}, {kColumnWidth, 340}),
                        theme::kCard)
                  ->nodePtr();
    // Both texts are built empty and handed to LevelBriefing, so the level and goal need not be
    // known while the scene is built.
    auto* briefing = c->addComponent<LevelBriefing>();
    briefing->LevelText =
        kit::title(*c, "Loading_Level", "", 56, UiRect::placed({0.5f, 1}, {0, -28}, {600, 76}, {0.5f, 1}));
    briefing->GoalText = kit::label(*c, "Loading_Goal", "", theme::kLabelSize,
                                    UiRect::placed({0.5f, 1}, {0, -112}, {600, 48}, {0.5f, 1}),
                                    TextAnchor::MiddleCenter, true);
    kit::Bar bar = kit::bar(*c, "Loading_Bar", UiRect::placed({0.5f, 0}, {0, 96}, {560, 52}, {0.5f, 0}),
                            theme::kAccent, "LOADING", theme::kTextSize);
    bar.fill->setFillAmount(0);
    auto* loading = c->addComponent<MenuLoadingBar>();
    loading->Fill = bar.fill;
    loading->Text = bar.text;
    // The caller gives the length of its own wait, in frames, so that the bar keeps pace with it.
    // The start-up screen passes 0 to its bar instead, since another component fills that one.
    loading->Frames = frames;
    kit::label(*c, "Loading_Tip", "Tip: swipe across the screen to turn the turret", theme::kTextSize,
               UiRect::placed({0.5f, 0}, {0, 30}, {600, 40}, {0.5f, 0}));
    // Hidden last, once the whole card is in place.
    root->setActive(false);
    return root;
}

// An icon toggle of two buttons in one place, one of them shown.
struct Toggle {
    UiButton* on = nullptr;
    UiButton* off = nullptr;
};
// Both buttons share one rectangle, so exactly one may be active at a time. The pair starts with
// the "on" button shown whatever the setting is; the caller must give both nodes to the manager
// that swaps them.
Toggle iconToggle(Node& parent, const std::string& onName, const std::string& offName, art::Icon onIcon,
                  art::Icon offIcon, const UiRect& rect, Node* target, const std::string& onMessage,
                  const std::string& offMessage) {
    Toggle t;
    t.on = kit::iconButton(parent, onName, art::icon(onIcon), rect, target, onMessage, theme::kSecondary);
    t.off = kit::iconButton(parent, offName, art::icon(offIcon), rect, target, offMessage, theme::kButton);
    t.off->node().setActive(false);
    return t;
}

// ---------- #1 MainMenuFinal ----------

struct MainMenuParts {
    Node* gui = nullptr;
    Node* main = nullptr;
    Node* levels = nullptr;
    Node* exit = nullptr;
    Node* loading = nullptr;
};

// Besides building the panel, this fills in the button pointers of `gui` and `sound`, so both
// components must exist already. The music and sound-effect toggles send to the node of `sound`,
// the mute toggle to the node of `gui`.
Node* mainPanel(Node& canvas, GuiManagers& gui, SoundOnOff& sound, Node* moreGames) {
    Node* panel = kit::group(canvas, "Main_Panel", UiRect::stretched());
    titleBand(*panel, "CITY TANK STRIKE");
    Node* col = column(*panel, "Main_Column");
    // Listeners keep a Ref and test it at each tap, so a tap does nothing if the manager has gone.
    Ref<GuiManagers> g(&gui);
    // Makes a listener that passes a fixed name to GuiButtons. Only the pointer is captured, so
    // the name must be a string literal or otherwise outlive the button.
    auto call = [g](const char* btn) {
        return [g, btn] {
            if (GuiManagers* m = g.get()) m->GuiButtons(btn);
        };
    };
    // The label is a UiText on the button's own node, which is why its size can be changed through
    // getComponent.
    kit::button(*col, names::kPlay, "PLAY", at(0, 0, kColumnWidth, 110), call("Play"), theme::kPrimary)
        ->node()
        .getComponent<UiText>()
        ->fontSize = 52;

    // A button that opens a scene by itself, with no manager. A scene is given either by name,
    // leaving the index at -1, or by index with an empty name, as MISSIONS does. STORY also passes
    // kNextLevel, so the level is not fixed here.
    auto link = [&](const char* name, const char* text, float x, float top, const char* scene, int index = -1,
                    int level = 0) {
        UiButton* b =
            kit::button(*col, name, text, at(x, top, kHalf, 96), nullptr, "Open", theme::kSecondary);
        auto* l = b->node().addComponent<SceneLink>();
        l->sceneName = scene;
        l->sceneIndex = index;
        l->level = level;
        // The button's own node is the target, and it does not exist until kit::button returns,
        // hence the null target above and this second step.
        b->sendOnClick(&b->node(), "Open");
    };
    link(names::kGarage, "GARAGE", 0, 130, scene_names::kCarSelection);
    link(names::kMissionsButton, "MISSIONS", kHalf + theme::kGap, 130, "",
         scene_names::kSingleLevelMenuIndex);
    link(names::kRecords, "RECORDS", 0, 242, scene_names::kLevels);
    link(names::kStoryButton, "STORY", kHalf + theme::kGap, 242, scene_names::kStory, -1,
         SceneLink::kNextLevel);

    // A row of six round icons: the menu mute, music, sound effects, rate, more games, exit.
    constexpr float kIcon = theme::kMinTouch;
    // Six icons have five steps between them. The last starts at 5 * kStep = kColumnWidth - kIcon
    // and so ends flush with the column's right edge.
    constexpr float kStep = (kColumnWidth - kIcon) / 5;
    // The row above starts at 242 and is 96 high, so it ends at 338 and leaves 24 units clear.
    const float top = 362;
    Node* gn = &gui.node();
    Toggle mute = iconToggle(*col, names::kSoundOn, names::kSoundOff, art::Icon::Speaker,
                             art::Icon::SpeakerOff, at(0, top, kIcon, kIcon), gn, "SoundOn", "SoundOff");
    gui.Sound_On = &mute.on->node();
    gui.Sound_Off = &mute.off->node();
    Node* sn = &sound.node();
    // The messages name what the tap does, not what the icon shows: the "on" icon sends
    // ToogleMusicOff and the "off" icon ToogleMusicOn. The effects pair below follows the same
    // pattern.
    Toggle music = iconToggle(*col, names::kMusicOn, names::kMusicOff, art::Icon::Music, art::Icon::MusicOff,
                              at(kStep, top, kIcon, kIcon), sn, "ToogleMusicOff", "ToogleMusicOn");
    sound.MusicButtonOn = &music.on->node();
    sound.MusicButtonOff = &music.off->node();
    Toggle effects =
        iconToggle(*col, names::kEffectsOn, names::kEffectsOff, art::Icon::Effects, art::Icon::EffectsOff,
                   at(2 * kStep, top, kIcon, kIcon), sn, "ToogleSoundOff", "ToogleSoundOn");
    sound.SoundButtonOn = &effects.on->node();
    sound.SoundButtonOff = &effects.off->node();
    // Rating goes through Openlinks, not GuiButtons, so it needs a listener of its own.
    kit::iconButton(
        *col, names::kRate, art::icon(art::Icon::Star), at(3 * kStep, top, kIcon, kIcon),
        [g] {
            if (GuiManagers* m = g.get()) m->Openlinks("Rate");
        },
        theme::kPrimary);
    kit::iconButton(*col, names::kMore, art::icon(art::Icon::MoreGames), at(4 * kStep, top, kIcon, kIcon),
                    moreGames, "OnMoreGamesClick", theme::kSecondary);
    kit::iconButton(*col, names::kExit, art::icon(art::Icon::Power), at(5 * kStep, top, kIcon, kIcon),
                    call("Exit"), theme::kDanger);
    return panel;
}

// The level grid: a card in the middle with BACK, the title and the page, five by three level buttons
// with their locks, and the page arrows beside them.
Node* levelPanel(Node& canvas, GuiManagers& gui) {
    constexpr float kCardW = 920, kCardH = 500;
    constexpr float kCellW = 112, kCellH = 96, kColGap = 20, kRowGap = 16;
    constexpr int kCols = 5;
    // Five cells of 112 and four gaps of 20 make 640.
    constexpr float kGridW = kCols * kCellW + (kCols - 1) * kColGap;
    // Three rows of 96 and two gaps of 16 make 320. Set 40 units above the card's bottom, the grid
    // ends 24 units below the header row.
    constexpr float kGridH = 3 * kCellH + 2 * kRowGap;

    Node* panel = kit::group(canvas, "Level_Panel", UiRect::stretched());
    Node* c =
        kit::card(*panel, "Level_Card", UiRect::placed({0.5f, 0.5f}, {0, 0}, {kCardW, kCardH}))->nodePtr();
    kit::button(*c, names::kBack, "BACK", UiRect::placed({0, 1}, {24, -20}, {180, 96}, {0, 1}), &gui.node(),
                "backfromLevel", theme::kButton);
    kit::title(*c, "Level_Title", "SELECT LEVEL", 40,
               UiRect::placed({0.5f, 1}, {-10, -20}, {380, 96}, {0.5f, 1}));
    UiText* page = kit::label(*c, "Page_Text", "", theme::kTextSize,
                              UiRect::placed({1, 1}, {-24, -20}, {280, 96}, {1, 1}), TextAnchor::MiddleRight);

    const UiRect gridRect = UiRect::placed({0.5f, 0}, {0, 40}, {kGridW, kGridH}, {0.5f, 0});
    // Buttons and locks live in two groups with the same rectangle, filled in the same level
    // order. Child n of one group therefore belongs with child n of the other, and a lock lies
    // exactly over its button; keep the two in step when changing the loop.
    Node* buttons = kit::group(*c, "Level_Buttons", gridRect);
    Node* locks = kit::group(*c, "Level_Locks", gridRect);
    for (int level = mission::kFirstLevel; level <= mission::kLastLevel; ++level) {
        // Levels of different pages reuse the same cells, so only one page may be visible at a
        // time. Level 8 has slot 7, which is column 2 and row 1, so x = 2 * 132 = 264 and top =
        // 112. The grid has room for 15 slots; a larger kLevelsPerPage would run off its bottom.
        const int slot = (level - 1) % kLevelsPerPage;
        const UiRect cell = at(static_cast<float>(slot % kCols) * (kCellW + kColGap),
                               static_cast<float>(slot / kCols) * (kCellH + kRowGap), kCellW, kCellH);
        const std::string n = std::to_string(level);
        UiButton* b = kit::button(*buttons, names::kLevelPrefix + n, n, cell, &gui.node(), "lvlSelection",
                                  theme::kSecondary);
        // The message was first named without an argument; this call adds the level number, which
        // lets one handler serve all the buttons.
        b->sendOnClick(&gui.node(), "lvlSelection", level);
        // All level buttons start barred, including the first, because this builder does not look
        // at the player's progress.
        b->interactable = false;
        // Numbers from 1000 up have four digits and get smaller text to fit the 112-unit cell.
        if (n.size() > 3) b->node().getComponent<UiText>()->fontSize = theme::kTextSize + 4;
        UiImage* lock = kit::panel(*locks, "Lock_" + n, cell, {0.02f, 0.03f, 0.05f, 0.55f}, false);
        kit::roundFace(*lock, cell, theme::kRadius, false);
        Node* shackle =
            kit::group(lock->node(), "Lock_Icon", UiRect::placed({1, 1}, {-6, -6}, {40, 40}, {1, 1}));
        // The icon is only a picture, so it must not catch taps.
        shackle->addComponent<UiImage>(art::icon(art::Icon::Lock), theme::kText)->raycastTarget = false;
    }
    // GuiManagers and LevelPages below are given the same two groups: what one changes in them,
    // the other sees.
    gui.levelsPanel = buttons;
    gui.levelLockedPanel = locks;

    // LevelPages sits on the panel node, which is why the arrows send PreviousPage and NextPage to
    // `panel` and not to the manager.
    auto* pages = panel->addComponent<LevelPages>();
    pages->levelsPanel = buttons;
    pages->levelLockedPanel = locks;
    pages->PageText = page;
    pages->PerPage = kLevelsPerPage;
    // Half the grid, a gap of 24 and half an arrow: 320 + 24 + 50 = 394. The arrow then spans 344
    // to 444 from the middle, inside the card's half width of 460.
    const float arrowX = kGridW / 2 + 24 + 50;
    pages->PreviousButton = kit::iconButton(*c, names::kPreviousPage, art::icon(art::Icon::ArrowLeft),
                                            UiRect::placed({0.5f, 0}, {-arrowX, 40 + kGridH / 2}, {100, 140}),
                                            panel, "PreviousPage", theme::kButton);
    pages->NextButton = kit::iconButton(*c, names::kNextPage, art::icon(art::Icon::ArrowRight),
                                        UiRect::placed({0.5f, 0}, {arrowX, 40 + kGridH / 2}, {100, 140}),
                                        panel, "NextPage", theme::kButton);
    return panel;
}

// YES and NO go through GuiButtons like PLAY and EXIT on the main panel, so the manager decides
// what each does. The panel is returned visible and the caller hides it.
Node* exitPanel(Node& canvas, GuiManagers& gui) {
    Node* panel = kit::group(canvas, "Exit_Panel", UiRect::stretched());
    Node* col = column(*panel, "Exit_Column");
    Node* c = messageCard(*col, "Exit_Card", UiRect::placed({0.5f, 0.5f}, {0, 0}, {kColumnWidth, 340}),
                          "QUIT THE GAME?", "Your progress is kept for the next time.");
    Ref<GuiManagers> g(&gui);
    // The width (640 - 72) / 2 = 284 leaves 24 units at each side of the card and 24 between the
    // two buttons.
    kit::button(
        *c, names::kYes, "YES", UiRect::placed({0, 0}, {24, 32}, {(kColumnWidth - 72) / 2, 104}, {0, 0}),
        [g] {
            if (GuiManagers* m = g.get()) m->GuiButtons("Yes");
        },
        theme::kDanger);
    kit::button(
        *c, names::kNo, "NO", UiRect::placed({1, 0}, {-24, 32}, {(kColumnWidth - 72) / 2, 104}, {1, 0}),
        [g] {
            if (GuiManagers* m = g.get()) m->GuiButtons("No");
        },
        theme::kSecondary);
    return panel;
}

// Much like loadingOverlay, but a panel of the main canvas and not a canvas of its own, because
// GuiManagers holds it in its panel list with the others. A change to one card's layout has to be
// made in both.
Node* loadingPanel(Node& canvas) {
    Node* panel = kit::group(canvas, "Loading_Panel", UiRect::stretched());
    Node* col = column(*panel, "Loading_Column");
    Node* c = kit::card(*col, "Loading_Card", UiRect::placed({0.5f, 0.5f}, {0, 0}, {kColumnWidth, 340}),
                        theme::kCard)
                  ->nodePtr();
    auto* briefing = c->addComponent<LevelBriefing>();
    briefing->LevelText =
        kit::title(*c, "Loading_Level", "", 56, UiRect::placed({0.5f, 1}, {0, -28}, {600, 76}, {0.5f, 1}));
    briefing->GoalText = kit::label(*c, "Loading_Goal", "", theme::kLabelSize,
                                    UiRect::placed({0.5f, 1}, {0, -112}, {600, 48}, {0.5f, 1}),
                                    TextAnchor::MiddleCenter, true);
    kit::Bar bar = kit::bar(*c, "Loading_Bar", UiRect::placed({0.5f, 0}, {0, 96}, {560, 52}, {0.5f, 0}),
                            theme::kAccent, "LOADING", theme::kTextSize);
    auto* loading = c->addComponent<MenuLoadingBar>();
    loading->Fill = bar.fill;
    loading->Text = bar.text;
    // The bar fills over the wait before the load and the load itself.
    loading->Frames = GuiManagers::kPlayLoadFrames + 15;
    kit::label(*c, "Loading_Tip", "Tip: keep moving, the police cars shoot back", theme::kTextSize,
               UiRect::placed({0.5f, 0}, {0, 30}, {600, 40}, {0.5f, 0}));
    return panel;
}

} // namespace

// ---------- the services ----------

void addMenuServices(Engine& engine) {
    // Each menu scene calls this first and so gets its own ads node and its own sound player.
    Node* ads = engine.createNode("AdsManager");
    ads->addComponent<AdsManager>();
    Node* sound = engine.createNode("Bgsoundscript");
    auto* source = sound->addComponent<AudioSource>();
    // This source has no clip of its own here and must stay silent when the scene opens; the
    // sounds are handed to Bgsoundscript one by one below.
    source->playOnAwake = false;
    auto* player = sound->addComponent<Bgsoundscript>();
    player->impact = game_clips::click();
    player->completedsound = game_clips::completed();
    player->failedsound = game_clips::failed();
    player->collisionsoundknife = game_clips::collisionKnife();
    player->collisionsoundfruits = game_clips::collisionFruits();
    player->explusionsound = game_clips::explosion();
    player->metalsound = game_clips::metal();
}

// ---------- #0 the start-up screen ----------

void buildStartUp(Engine& engine) {
    addMenuServices(engine);
    addMusic(engine);
    // A default view has lookAside 0, unlike besideColumn(), and is passed explicitly for that
    // reason.
    BackdropView view; // the title and the bar over the middle: the tank in the middle
    view.startAngle = 40;
    addBackdropTank(engine, view);

    Node* canvas = screen(engine, "StartUp_Screen");
    kit::title(*canvas, "Title", "CITY TANK STRIKE", 76,
               UiRect::placed({0.5f, 1}, {0, -70}, {920, 110}, {0.5f, 1}));
    kit::label(*canvas, "Subtitle", "ARMOURED STREET ASSAULT", theme::kLabelSize,
               UiRect::placed({0.5f, 1}, {0, -180}, {800, 50}, {0.5f, 1}), TextAnchor::MiddleCenter, true);
    // Far wider than the canvas, so the strip reaches both edges on wide screens: 720 lines at
    // 21:9 are only 1680 units across.
    kit::panel(*canvas, "Bottom_Strip", UiRect::placed({0.5f, 0}, {0, 0}, {4000, 190}, {0.5f, 0}),
               theme::kStrip, false);
    kit::label(*canvas, "Tip", "The city's police cars are in the wrong hands. Take them down.",
               theme::kTextSize, UiRect::placed({0.5f, 0}, {0, 128}, {900, 44}, {0.5f, 0}));
    kit::Bar bar = kit::bar(*canvas, "Start_Bar", UiRect::placed({0.5f, 0}, {0, 56}, {720, 52}, {0.5f, 0}),
                            theme::kAccent, "LOADING", theme::kTextSize);
    bar.fill->setFillAmount(0);
    auto* follow = bar.root->addComponent<MenuLoadingBar>();
    // The fill image is shared: LoadingBarManager moves it, while MenuLoadingBar holds it together
    // with the text.
    follow->Fill = bar.fill;
    follow->Text = bar.text;
    follow->Frames = 0; // LoadingBarManager fills it
    engine.createNode("Loading_Bar_Manager")->addComponent<LoadingBarManager>()->LoadingBarImage = bar.fill;
}

// ---------- #1 MainMenuFinal ----------

void buildMainMenuFinal(Engine& engine) {
    // The order matters here: the sound settings, the more-games node and GuiManagers are made
    // before the panels, since the panels' buttons send to them and the panel builders store
    // widget pointers in them.
    addMenuServices(engine);
    // Its set-up runs as it joins the scene, so it joins with its ids in place.
    auto setup = Node::make("Ad_Setup");
    auto* ads = setup->addComponent<adInitialize>();
    ads->BannerId = "city-tank-strike-banner";
    ads->InterstitialId = "city-tank-strike-interstitial";
    ads->corviid = "city-tank-strike";
    ads->marletRewardedVideo = "city-tank-strike-rewarded";
    // Added only after all four ids are set, because the set-up would otherwise run with them
    // empty.
    engine.addRoot(setup);
    addBackdropTank(engine);

    // The music plays from the settings panel's own node, which keeps it in line with "music".
    Node* settings = addMusic(engine, false);
    settings->setName("Sound_Settings");
    auto* sound = settings->addComponent<SoundOnOff>();
    Node* moreGames = engine.createNode("More_Games");
    moreGames->addComponent<AudioSource>()->setClip(game_clips::click());
    // The clip is a tap sound, so it must not play as the scene opens.
    moreGames->getComponent<AudioSource>()->playOnAwake = false;
    moreGames->addComponent<MoreAndShareClick>();

    Node* guiNode = engine.createNode("GuiManagers");
    auto* gui = guiNode->addComponent<GuiManagers>();
    Node* canvas = screen(engine, "Main_Menu");
    Node* main = mainPanel(*canvas, *gui, *sound, moreGames);
    Node* levels = levelPanel(*canvas, *gui);
    Node* exit = exitPanel(*canvas, *gui);
    Node* loading = loadingPanel(*canvas);
    // The list carries no names, so position is all that tells the panels apart: 0 main, 1 levels,
    // 2 exit, 3 loading. Keep this order in line with GuiManagers.
    for (Node* p : {main, levels, exit, loading})
        gui->Guipanels.emplace_back(p);
    // As authored: the main panel; the start shows the right one.
    levels->setActive(false);
    exit->setActive(false);
    loading->setActive(false);
}

// ---------- #2 the three-level menu ----------

void buildMissionsMenu(Engine& engine) {
    // One LevelManager node receives the load messages of all three missions and BACK. Missions 2
    // and 3 are built barred, each under a lock button that opens it and then removes itself.
    addMenuServices(engine);
    addMusic(engine);
    addBackdropTank(engine);
    Node* canvas = screen(engine, "Missions_Menu");
    titleBand(*canvas, "CLASSIC MISSIONS", 44);
    Node* col = column(*canvas, "Missions_Column");

    Node* managerNode = engine.createNode("LevelManager");
    auto* click = managerNode->addComponent<AudioSource>();
    click->setClip(game_clips::click());
    click->playOnAwake = false;
    auto* manager = managerNode->addComponent<LevelManager>();
    manager->clickSound = click;

    static constexpr std::array<const char*, 3> kTitles = {"MISSION 1  HARBOUR GATE", "MISSION 2  OLD TOWN",
                                                           "MISSION 3  CITY HALL"};
    static constexpr std::array<const char*, 3> kLoads = {"LoadLevel1", "LoadLevel2", "LoadLevel3"};
    std::array<UiButton*, 3> buttons{};
    for (size_t i = 0; i < 3; ++i) {
        // Rows start at 0, 112 and 224, so the last ends at 320. The progress bar takes 344 to 388
        // and BACK 404 to 500, the column's full height.
        const UiRect r = at(0, static_cast<float>(i) * 112, kColumnWidth, 96);
        buttons[i] = kit::button(*col, names::kMission + std::to_string(i + 1), kTitles[i], r, managerNode,
                                 kLoads[i], i == 0 ? theme::kPrimary : theme::kSecondary);
        buttons[i]->node().getComponent<UiText>()->fontSize = theme::kButtonTextSize - 4;
        // Only mission 1 can be tapped at first. The manager and the locks get pointers to the
        // other two buttons below.
        if (i > 0) buttons[i]->interactable = false;
    }
    manager->Button2 = buttons[1];
    manager->Button3 = buttons[2];
    // The locks over missions 2 and 3: a tap opens the mission and the lock goes.
    for (size_t i = 1; i < 3; ++i) {
        // The same rectangle as the mission's button, so the lock covers it completely; change
        // both together.
        const UiRect r = at(0, static_cast<float>(i) * 112, kColumnWidth, 96);
        // Built without a target or message, because its work is done by components added to its
        // own node below.
        UiButton* lock = kit::button(*col, names::kMission + std::to_string(i + 1) + "_Lock",
                                     "LOCKED - TAP TO OPEN", r, nullptr, "", {0.1f, 0.11f, 0.14f, 0.92f});
        lock->node().getComponent<UiText>()->fontSize = theme::kTextSize;
        Node* icon =
            kit::group(lock->node(), "Lock_Icon", UiRect::placed({0, 0.5f}, {24, 0}, {56, 56}, {0, 0.5f}));
        icon->addComponent<UiImage>(art::icon(art::Icon::Lock), theme::kText)->raycastTarget = false;
        Node* ln = &lock->node();
        // Each lock needs its own component type, as the two hold their button in differently
        // named fields. `unlock` below must name the message that belongs to the same type.
        if (i == 1)
            ln->addComponent<Unlock2>()->Button2 = buttons[1];
        else
            ln->addComponent<Unlock3>()->Button3 = buttons[2];
        ln->addComponent<Destruct>();
        const std::string unlock = i == 1 ? "UnclockScene2" : "UnclockScene3";
        // The unlock message goes first, since its handler sits on the very node that
        // DestroyCurrentPanel is meant to remove. The message name is captured by value because it
        // is local to this turn of the loop.
        lock->onClick.addListener([ref = Ref<Node>(ln), unlock] {
            if (Node* n = ref.get()) {
                menus::click();
                n->send(MessageId(unlock));
                n->send(MessageId("DestroyCurrentPanel"));
            }
        });
        (i == 1 ? manager->Button2LockObject : manager->Button3LockObject) = ln;
    }
    kit::Bar bar = kit::bar(*col, "Mission_Progress", at(0, 344, kColumnWidth, 44), theme::kAccent, "",
                            theme::kTextSize);
    bar.fill->setFillAmount(0);
    manager->ProgressImage = bar.fill;
    manager->ProgressText = bar.text;
    // The bar shows once a mission loads.
    bar.root->setActive(false);
    // This listener comes on top of the load message each button already sends, so one tap both
    // starts the mission and reveals the bar.
    for (UiButton* b : buttons)
        b->onClick.addListener([shown = Ref<Node>(bar.root)] { menus::show(shown, true); });
    kit::button(*col, names::kBack, "BACK", at(0, 404, kColumnWidth, 96), managerNode, "LoadMainScreen",
                theme::kButton);
}

// ---------- "MainMenu": the tank ready, then on to the main menu ----------

void buildMainMenu(Engine& engine) {
    // Shows the stored colour and skin for a moment after a choice. The nxtlvl component moves on
    // by itself, and CONTINUE lets the player go at once. The name differs from buildMainmenu
    // below only in the case of one letter, and the two build different scenes.
    addMenuServices(engine);
    addMusic(engine);
    addBackdropTank(engine);
    engine.createNode("Next_Level")->addComponent<nxtlvl>();
    Node* canvas = screen(engine, "Tank_Ready");
    titleBand(*canvas, "TANK READY");
    Node* col = column(*canvas, "Ready_Column");
    const int car = Prefs::getInt(pref_keys::kCar);
    const int skin = Prefs::getInt(pref_keys::kCarSelected);
    Node* c = messageCard(*col, "Ready_Card", at(0, 40, kColumnWidth, 340), colourName(car),
                          std::string("Camouflage: ") + art::skinName(skin));
    // The card's own line ends 140 units down, so this third line starts at 150.
    kit::label(*c, "Ready_Line", "Back to headquarters in a moment...", theme::kTextSize,
               UiRect::placed({0.5f, 1}, {0, -150}, {600, 44}, {0.5f, 1}));
    UiButton* go =
        kit::button(*c, names::kContinue, "CONTINUE",
                    UiRect::placed({0.5f, 0}, {0, 24}, {592, 104}, {0.5f, 0}), nullptr, "", theme::kPrimary);
    // The link sits on the button's own node, so the target can only be set once the button
    // exists.
    go->node().addComponent<SceneLink>()->sceneName = scene_names::kMainMenuFinal;
    go->sendOnClick(&go->node(), "Open");
}

// ---------- "mainmenu": on to the main menu at once ----------

void buildMainmenu(Engine& engine) {
    // No music and no buttons here: the scene is only passed through, and the splash component
    // leads on.
    addMenuServices(engine);
    addBackdropTank(engine);
    Node* canvas = screen(engine, "Returning");
    titleBand(*canvas, "CITY TANK STRIKE");
    engine.createNode("Splash")->addComponent<splash>();
}

// ---------- "Levelselection": the second level selection ----------

void buildLevelselection(Engine& engine) {
    // One levelselection component serves the whole grid. It is given the buttons, all barred at
    // first, and the loading overlay to show during its delay before the load.
    addMenuServices(engine);
    addMusic(engine);
    addBackdropTank(engine);
    engine.createNode("Back_Key")->addComponent<LoadMeinScreen>();
    Node* canvas = screen(engine, "Quick_Play");
    titleBand(*canvas, "QUICK PLAY");
    Node* col = column(*canvas, "Quick_Column");
    Node* selectNode = engine.createNode("Level_Selection");
    auto* select = selectNode->addComponent<levelselection>();
    // Four cells and three gaps of 16 fill the column: (640 - 48) / 4 = 148.
    constexpr float kCellW = (kColumnWidth - 3 * 16) / 4;
    // A border of 12 units round three rows: it starts 12 above the column and is 344 high, ending
    // at 332, while the third row ends at 320. There is room for 12 levels; a fourth row would
    // start at 336 and run into BACK at 404.
    kit::card(*col, "Quick_Card",
              UiRect::placed({0, 1}, {-12, 12}, {kColumnWidth + 24, 3 * 112 + 8}, {0, 1}));
    for (int i = 0; i < kQuickLevels; ++i) {
        const int level = i + 1;
        // Level 6 has i = 5, so it falls in column 1 and row 1, at x = 164 and top = 112.
        UiButton* b = kit::button(
            *col, names::kLevelPrefix + std::to_string(level), std::to_string(level),
            at(static_cast<float>(i % 4) * (kCellW + 16), static_cast<float>(i / 4) * 112, kCellW, 96),
            [ref = Ref<Node>(selectNode), level] {
                if (Node* n = ref.get()) {
                    menus::click();
                    // This has to be set before the message is sent, or the handler could start
                    // the level chosen earlier.
                    GuiManagers_Links::Level = level; // the selection plays the level GuiManagers holds
                    n->send(MessageId("LevelSelection"), level);
                }
            },
            theme::kSecondary);
        b->interactable = false;
        // Added in level order, so entry 0 is level 1.
        select->LevelsToUnlock.emplace_back(b);
    }
    kit::button(*col, names::kBack, "BACK", at(0, 404, kColumnWidth, 96), selectNode, "backbtn",
                theme::kButton);
    // kLoadDelay is in seconds and the bar counts frames, hence the factor of 60 frames a second.
    select->loadingbg =
        loadingOverlay(engine, "Quick_Loading", static_cast<int>(levelselection::kLoadDelay * 60));
}

// ---------- "CarSelection": colour and camouflage ----------

void buildCarSelection(Engine& engine) {
    // All three paint colours are built as separate tanks on the same spot with only one active,
    // so changing colour means switching which tank shows. The skin is different: a step only
    // writes the preference and the label, and nothing in this function repaints a tank.
    addMenuServices(engine);
    addMusic(engine);
    BackdropView view = besideColumn();
    view.orbitSpeed = 0.1f;
    // The backdrop is added directly, not through addBackdropTank, which would put a further tank
    // on the same turntable.
    addMenuBackdrop(engine, view);

    Node* managerNode = engine.createNode("CarSelectionManager");
    auto* manager = managerNode->addComponent<CarSelectionManager>();
    // This order must match that of manager->pos, because shownColour turns a position in that
    // list back into a colour.
    static constexpr std::array<int, 3> kCars = {pref_keys::kCarBlue, pref_keys::kCarWhite,
                                                 pref_keys::kCarRed};
    const int stored = Prefs::getInt(pref_keys::kCar);
    for (int car : kCars) {
        Showpiece s = addTankShowpiece(engine, std::string("Tank_") + colourName(car), {0, kStageTop, 0}, 30,
                                       menus::tankColour(car), 0);
        // A tank that could not be built is left out, so `pos` holds no null roots.
        if (!s.root) continue;
        if (s.hull)
            if (auto* skins = s.hull->addComponent<changetexture>()) skins->m_MainTexture = art::tankSkins();
        // Exactly one tank starts active. A stored white or red shows its own tank; anything else,
        // such as the green that is not offered here, shows blue, the first entry.
        s.root->setActive(car == stored || (stored != kCars[1] && stored != kCars[2] && car == kCars[0]));
        manager->pos.emplace_back(s.root);
    }

    Node* canvas = screen(engine, "Garage");
    titleBand(*canvas, "GARAGE");
    Node* col = column(*canvas, "Garage_Column");
    kit::card(*col, "Garage_Card", UiRect::stretched(), theme::kGlass, true);
    constexpr float kArrow = theme::kMinTouch;
    // What is left of the row after two arrows, two margins of 24 and two gaps of 16.
    constexpr float kLabelW = kColumnWidth - 2 * kArrow - 2 * 24 - 2 * 16;
    auto row = [&](float top, const char* name, const std::string& text) {
        return kit::label(*col, name, text, theme::kLabelSize, at(24 + kArrow + 16, top, kLabelW, kArrow),
                          TextAnchor::MiddleCenter, true);
    };
    // The colour is read back from the tank that is active, not counted separately, so the label
    // cannot drift from what is on the turntable. With no tank shown it answers blue.
    auto shownColour = [m = Ref<CarSelectionManager>(manager)] {
        if (CarSelectionManager* mm = m.get())
            for (size_t i = 0; i < mm->pos.size(); ++i)
                if (menus::shown(mm->pos[i])) return kCars[i];
        return kCars[0];
    };
    UiText* colour = row(24, "Colour_Label", std::string("PAINT: ") + colourName(shownColour()));
    Ref<UiText> colourText(colour);
    Ref<CarSelectionManager> m(manager);
    // Returns a listener for one direction. The label is rewritten after the manager has switched
    // tanks; done before, it would name the old colour.
    auto stepColour = [m, colourText, shownColour](bool forward) {
        return [=] {
            if (CarSelectionManager* mm = m.get()) {
                menus::click();
                forward ? mm->nextv() : mm->previousv();
            }
            if (UiText* t = colourText.get()) t->text = std::string("PAINT: ") + colourName(shownColour());
        };
    };
    kit::iconButton(*col, names::kColourPrevious, art::icon(art::Icon::ArrowLeft), at(24, 24, kArrow, kArrow),
                    stepColour(false), theme::kSecondary);
    kit::iconButton(*col, names::kColourNext, art::icon(art::Icon::ArrowRight),
                    at(kColumnWidth - 24 - kArrow, 24, kArrow, kArrow), stepColour(true), theme::kSecondary);

    // A stored skin beyond the offered ones is shown as the nearest valid one, so skinName gets 0
    // to 5.
    const int skin = std::clamp(Prefs::getInt(pref_keys::kCarSelected), 0, art::kOfferedSkins - 1);
    UiText* skinLabel = row(136, "Skin_Label", std::string("CAMO: ") + art::skinName(skin));
    Ref<UiText> skinText(skinLabel);
    auto stepSkin = [skinText](int by) {
        return [=] {
            menus::click();
            // The preference is read again at each tap, since a value captured when the scene was
            // built would be stale after the first step.
            const int now = std::clamp(Prefs::getInt(pref_keys::kCarSelected), 0, art::kOfferedSkins - 1);
            // Adding kOfferedSkins first keeps the left side from going negative, where % would
            // give a negative result. Back from 0 gives (0 - 1 + 6) % 6 = 5, and on from 5 gives
            // 12 % 6 = 0.
            const int next = (now + by + art::kOfferedSkins) % art::kOfferedSkins;
            Prefs::setInt(pref_keys::kCarSelected, next);
            if (UiText* t = skinText.get()) t->text = std::string("CAMO: ") + art::skinName(next);
        };
    };
    kit::iconButton(*col, names::kSkinPrevious, art::icon(art::Icon::ArrowLeft), at(24, 136, kArrow, kArrow),
                    stepSkin(-1), theme::kSecondary);
    kit::iconButton(*col, names::kSkinNext, art::icon(art::Icon::ArrowRight),
                    at(kColumnWidth - 24 - kArrow, 136, kArrow, kArrow), stepSkin(1), theme::kSecondary);

    // The skin is already stored by the time this is tapped, while the colour is not written in
    // this function: that is left to the manager's handler.
    kit::button(*col, names::kSelect, "SELECT", at(24, 264, kColumnWidth - 48, 104), managerNode,
                "CarslectionBtn", theme::kPrimary);
    kit::button(*col, names::kBack, "BACK", at(24, 380, kColumnWidth - 48, 96), managerNode, "SelectionBack",
                theme::kButton);
}

// ---------- "Levels": the overview ----------

void buildLevelsOverview(Engine& engine) {
    addMenuServices(engine);
    addMusic(engine);
    BackdropView view = besideColumn();
    view.startAngle = 110;
    Showpiece tank = addBackdropTank(engine, view);
    // The hull is null if the tank could not be built, so it is tested first.
    if (tank.hull) tank.hull->addComponent<changetexture>()->m_MainTexture = art::tankSkins();
    // A warning lamp on a post beside the stage, blinking.
    Node* post = engine.createNode("Beacon_Post");
    // The post is 3 units high and centred on its node, so 1.5 puts its foot on the ground.
    post->setPosition({6.2f, 1.5f, -3.5f});
    post->addComponent<MeshRenderer>(Mesh::cylinder(0.08f, 3, 12), Material::make({0.3f, 0.3f, 0.32f, 1}));
    Node* lamp = engine.createNode("Beacon", post);
    // The post's top is 1.5 above its centre, so the lamp's middle sits 0.1 above it and the
    // sphere of radius 0.22 overlaps the post with no gap.
    lamp->setLocalPosition({0, 1.6f, 0});
    auto lampMaterial = Material::make(Color::white(), art::beacon(false));
    // Unlit, so that the sun does not shade the lamp and its two images look just as drawn.
    lampMaterial->unlit = true;
    lamp->addComponent<MeshRenderer>(Mesh::sphere(0.22f), lampMaterial);
    // The lit image is entry 0 and the dark one entry 1; the material itself starts dark.
    lamp->addComponent<changetextureColor>()->m_MainTexture = {art::beacon(true), art::beacon(false)};

    Node* canvas = screen(engine, "Records");
    titleBand(*canvas, "RECORDS");
    Node* menu = column(*canvas, "Records_Menu");
    Node* stats = kit::card(*menu, "Stats_Card", at(0, 0, kColumnWidth, 180))->nodePtr();
    // Adds one caption and value in a slot 200 wide: slot 0 starts at 20, slot 1 at 220. The value
    // text is returned empty for the caller to fill. The bank block below takes the third slot, at
    // 420, by hand.
    auto stat = [&](int i, const char* caption) {
        const float x = 20 + static_cast<float>(i) * 200;
        kit::label(*stats, std::string(caption) + "_Caption", caption, theme::kTextSize, at(x, 24, 200, 40),
                   TextAnchor::MiddleCenter);
        return kit::title(*stats, std::string(caption) + "_Value", "", 44, at(x, 76, 200, 72));
    };
    auto* score = engine.createNode("Score")->addComponent<ACHI>();
    score->scoreText = stat(0, "SCORE");
    UiText* passed = stat(1, "PASSED");
    // Written once as the scene is built, with no component to keep it up to date.
    passed->text = std::to_string(Prefs::getInt(pref_keys::kLevels0));
    // totalCash writes "CASH :" and the amount: it gets a caption-less block of its own.
    auto* cash = engine.createNode("Cash")->addComponent<totalCash>();
    kit::label(*stats, "Cash_Caption", "BANK", theme::kTextSize, at(420, 24, 200, 40));
    // Size 32 and not 44, because the word written before the amount needs room in the same 200
    // units.
    cash->cashtotal = kit::title(*stats, "Cash_Value", "", 32, at(420, 76, 200, 72));

    Node* quitNode = engine.createNode("Quit_Dialog");
    auto* quit = quitNode->addComponent<QuitGameDialog>();
    auto* quick = kit::button(*menu, names::kQuickPlay, "QUICK PLAY", at(0, 200, kHalf, 96), nullptr, "",
                              theme::kPrimary);
    // QUICK PLAY, BRIEFING and MAIN MENU each carry their own component and send the message to
    // themselves; only EXIT goes to the shared quit dialog.
    quick->node().addComponent<GameFirstMenu>();
    quick->sendOnClick(&quick->node(), "LoadLevelSelection");
    auto* brief = kit::button(*menu, names::kBriefing, "BRIEFING", at(kHalf + theme::kGap, 200, kHalf, 96),
                              nullptr, "", theme::kSecondary);
    auto* story = brief->node().addComponent<SceneLink>();
    story->sceneName = scene_names::kStory;
    story->level = SceneLink::kNextLevel;
    brief->sendOnClick(&brief->node(), "Open");
    auto* back =
        kit::button(*menu, names::kBack, "MAIN MENU", at(0, 312, kHalf, 96), nullptr, "", theme::kButton);
    back->node().addComponent<loading>();
    back->sendOnClick(&back->node(), "MainMenu");
    kit::button(*menu, names::kExit, "EXIT", at(kHalf + theme::kGap, 312, kHalf, 96), quitNode, "Exit_btn",
                theme::kDanger);

    // The dialog covers the same column as the menu, so only one of the two should show. Neither
    // is hidden here: both are handed to QuitGameDialog, which holds them as menuCanvas and
    // quitCanvas.
    Node* quitCanvas = kit::group(*canvas, "Records_Quit", columnRect());
    Node* c = messageCard(*quitCanvas, "Quit_Card", UiRect::placed({0.5f, 0.5f}, {0, 0}, {kColumnWidth, 340}),
                          "QUIT THE GAME?", "Your progress is kept for the next time.");
    kit::button(*c, names::kYes, "YES",
                UiRect::placed({0, 0}, {24, 32}, {(kColumnWidth - 72) / 2, 104}, {0, 0}), quitNode,
                "OnYesPress", theme::kDanger);
    kit::button(*c, names::kNo, "NO",
                UiRect::placed({1, 0}, {-24, 32}, {(kColumnWidth - 72) / 2, 104}, {1, 0}), quitNode,
                "OnNoPress", theme::kSecondary);
    quit->menuCanvas = menu;
    quit->quitCanvas = quitCanvas;
}

// ---------- the story screen ----------

void buildStory(Engine& engine) {
    // The voice, TypeWriter and sccc all sit on one node, so the single skipbtnn message from SKIP
    // reaches whichever component there handles it.
    addMenuServices(engine);
    addMusic(engine);
    BackdropView view = besideColumn();
    view.startAngle = -10;
    view.orbitSpeed = 0.04f;
    addBackdropTank(engine, view);
    Node* canvas = screen(engine, "Briefing");
    titleBand(*canvas, "MISSION BRIEFING", 44);
    Node* col = column(*canvas, "Briefing_Column");
    Node* c = kit::card(*col, "Story_Card", at(0, 0, kColumnWidth, 384))->nodePtr();
    UiText* text = kit::label(*c, "Story_Text", "", theme::kTextSize, UiRect::stretched(28, 20, 28, 20),
                              TextAnchor::UpperLeft);
    // The text is built empty and grows as it is typed, so it has to break its lines within the
    // card.
    text->wrap = true;

    Node* storyNode = engine.createNode("Story");
    auto* voice = storyNode->addComponent<AudioSource>();
    voice->playOnAwake = false;
    voice->volume = 0.5f;
    auto* writer = storyNode->addComponent<TypeWriter>();
    writer->textComp = text;
    writer->typeSound1 = game_clips::typeTick();
    auto* second = storyNode->addComponent<sccc>();
    kit::button(*col, names::kSkip, "SKIP", at(0, 404, kColumnWidth, 96), storyNode, "skipbtnn",
                theme::kPrimary);
    // The bar runs for the writer's wait plus 15 frames for the load itself, as on the main menu.
    // Both components get the same overlay, so there is one card whichever of them shows it.
    Node* overlay = loadingOverlay(engine, "Story_Loading", TypeWriter::kLoadingFrames + 15);
    writer->loadingbgg = overlay;
    second->loadingbgg = overlay;
}

} // namespace content
