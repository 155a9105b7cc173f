/*
 * Builds a mission's screens and controllers out of screen-kit widgets and wires them to each
 * other. The screen builders make widgets and return pointers to them, and each button sends its
 * handler's name to a node. The two result canvases carry their own controllers, while the pause
 * screen and the HUD's pause button report to a separate node. addMissionToPlayScene runs the
 * builders in dependency order, then stores the nodes and widgets they return in the controllers'
 * fields, so several controllers share the siren, the energy widgets and the result canvases. The
 * two result jingles are synthesised from note lists.
 */
#include "content/mission_hud.hpp"
#include "content/screen_kit.hpp"
#include "core/game_links.hpp"
#include "mission/level_outcome.hpp"
#include "mission/level_setup.hpp"
#include "mission/pause_menu.hpp"
#include "mission/player_energy.hpp"
#include "mission/result_screens.hpp"
#include "mission/target_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/synth_clips.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include <cmath>
#include <utility>
#include <vector>

using namespace eng;
namespace kit = content::screen_kit;
namespace theme = content::screen_kit::theme;

namespace content {

namespace {

// Canvas order: the HUD under the result screens, the pause screen on top.
constexpr int kHudOrder = 5;
constexpr int kResultOrder = 10;
constexpr int kPauseOrder = 20;

// The HUD along the top right: the pause button in the corner, the texts and the energy bar beside it.
constexpr float kPauseSide = 100;
// One margin lies outside the pause button and the other separates it from the info block.
constexpr float kInfoRight = kPauseSide + 2 * theme::kMargin; // the info block's right edge from the screen's
constexpr float kInfoWidth = 460;
constexpr float kInfoHeight = 100;
constexpr float kBarHeight = 44;
constexpr float kSirenVolume = 0.3f;

// ---------- sounds ----------

// A run of notes (frequency, seconds) with a plucked envelope, made the first time it is played. Each note
// ends on the sample nearest its end time, so the notes fill the clip's rounded length exactly.
AudioClip::Ptr jingle(const char* name, const std::vector<std::pair<float, float>>& notes) {
    // Summed in double over the same values and in the same order as `end` below, so the last
    // note's end equals this length.
    double length = 0;
    for (const auto& note : notes)
        length += note.second;
    // The notes are captured by value because the samples are made later, when the caller's
    // temporary vector is gone.
    return deferredSynth(name, length, [notes] {
        std::vector<float> samples;
        double end = 0;
        for (auto [hz, seconds] : notes) {
            end += seconds;
            // The count comes from the running end time less the samples already made, not from
            // this note's own duration. Rounding each note separately would let the errors add up,
            // and the buffer could then miss the clip's length.
            const int n = framesForSeconds(end) - static_cast<int>(samples.size());
            for (int i = 0; i < n; ++i) {
                // Time restarts at zero for each note, so envelope and sine both begin at zero and
                // the note starts without a jump.
                const float t = static_cast<float>(i) / kSynthSampleRate;
                // The attack reaches full level after 5 ms (0.005 * 200 = 1). The decay is scaled
                // by the note's length, so a short and a long note both fall to about 3% (e^-3.5)
                // at their end.
                const float envelope = std::min(1.0f, t * 200) * std::exp(-3.5f * t / seconds);
                const float phase = 2 * 3.14159265f * hz * t;
                // The second harmonic at 0.3 brightens the tone. The sum cannot exceed 0.45 * 1.3
                // = 0.585, which stays inside the -1 to 1 sample range.
                samples.push_back(0.45f * envelope * (std::sin(phase) + 0.3f * std::sin(2 * phase)));
            }
        }
        return samples;
    });
}

const AudioClip::Ptr& completedClip() {
    // The static is created on the first call and shared by every later one, so rebuilding the
    // scene reuses the clip and the returned reference stays valid.
    static const AudioClip::Ptr clip =
        jingle("mission:completed", {{523.3f, 0.12f}, {659.3f, 0.12f}, {784.0f, 0.12f}, {1046.5f, 0.5f}});
    return clip;
}

const AudioClip::Ptr& failedClip() {
    static const AudioClip::Ptr clip =
        jingle("mission:failed", {{392.0f, 0.22f}, {329.6f, 0.22f}, {261.6f, 0.22f}, {196.0f, 0.6f}});
    return clip;
}

// A node that plays its clip each time it is shown (starts hidden).
Node* soundNode(Engine& engine, const std::string& name, const AudioClip::Ptr& clip) {
    Node* n = engine.createNode(name);
    auto* s = n->addComponent<AudioSource>();
    s->setClip(clip);
    s->playOnAwake = true;
    n->setActive(false);
    return n;
}

// Unlike soundNode, this leaves the node active and playOnAwake at its default.
Node* addSiren(Engine& engine) {
    Node* n = engine.createNode("Police_Siren");
    auto* s = n->addComponent<AudioSource>();
    s->setClip(SynthClip::Siren);
    s->loop = true;
    s->volume = kSirenVolume;
    return n;
}

// ---------- screens ----------

// A full-screen dim that takes every touch, and a card on it at the right, clear of the large banner that
// the menus' layout puts at the bottom left while a result or pause screen shows.
constexpr float kCardWidth = 660;
// Returns the card's node, which the callers fill with labels and buttons. The dim is made first
// so that the card lies over it. Anchor and pivot are both the middle of the right edge, so a
// wider card grows leftwards.
Node* card(Node& canvas, Vec2 size) {
    kit::panel(canvas, "Dim", UiRect::stretched(), theme::kDim);
    // Opaque: the HUD's white labels (FIRE, AIM) would show through a glass card.
    const Color opaque{theme::kCard.r, theme::kCard.g, theme::kCard.b, 1};
    return kit::panel(canvas, "Card", UiRect::placed({1, 0.5f}, {-theme::kMargin, 0}, size, {1, 0.5f}),
                      opaque)
        ->nodePtr();
}

// Offsets run down from the card's top edge: the title covers 20 to 100 and the subtitle 106 to
// 150, so the two do not overlap.
UiRect cardTitle() {
    return UiRect::placed({0.5f, 1}, {0, -60}, {kCardWidth - 20, 80});
}
UiRect cardSubtitle() {
    return UiRect::placed({0.5f, 1}, {0, -128}, {kCardWidth - 40, 44});
}
// A button of the card's two-column grid: column 0 or 1, its centre `y` above the card's bottom.
UiRect gridButton(int column, float y) {
    // The column centres lie one button width plus one gap apart, half of that on each side of the
    // card's middle, which leaves exactly one gap between the buttons.
    const float x = (column == 0 ? -1 : 1) * (theme::kButtonWidth + theme::kGap) / 2;
    return UiRect::placed({0.5f, 0}, {x, y}, {theme::kButtonWidth, theme::kButtonHeight});
}
constexpr float kLowRow = 86;
constexpr float kHighRow = kLowRow + theme::kButtonHeight + theme::kGap;

// The root gets a sound source that stays silent when the canvas is shown. The caller adds its
// controller to this same node.
Node* resultCanvas(Engine& engine, const std::string& name) {
    Node* root = kit::canvas(engine, name, kResultOrder);
    root->addComponent<AudioSource>()->playOnAwake = false;
    return root;
}

} // namespace

// Makes the widgets with their starting texts and adds no controller; the caller attaches those
// through the returned pointers. A press of the pause button goes to `pauseHandler` as "OnPause".
HudWidgets buildMissionHud(Engine& engine, int level, Node* pauseHandler) {
    HudWidgets w;
    w.canvas = kit::canvas(engine, "Mission_HUD", kHudOrder);
    w.info = kit::group(*w.canvas, "Mission_Info", UiRect::stretched());

    Node* strip =
        kit::panel(*w.info, "Info_Strip",
                   UiRect::placed({1, 1}, {-kInfoRight, -theme::kMargin}, {kInfoWidth, kInfoHeight}, {1, 1}),
                   theme::kStrip, false)
            ->nodePtr();
    w.levelText = kit::label(*strip, "Level_Text", mission::levelText(level), theme::kLabelSize,
                             UiRect::placed({0.5f, 1}, {0, -4}, {kInfoWidth - 20, 48}, {0.5f, 1}));
    // A level without a positive goal starts with an empty target text instead of a count such as
    // 0 of 0.
    const int goal = mission::levelGoal(level);
    w.targetText =
        kit::label(*strip, "Target_Text", goal > 0 ? mission::progressText(0, goal) : "", theme::kTextSize,
                   UiRect::placed({0.5f, 0}, {0, 4}, {kInfoWidth - 20, 44}, {0.5f, 0}));

    // Y is negative going down from the top edge. The strip ends 100 below the margin, and the bar
    // starts 12 further down.
    const float barTop = -theme::kMargin - kInfoHeight - 12;
    kit::Bar energy =
        kit::bar(*w.info, "Energy_Bar",
                 UiRect::placed({1, 1}, {-kInfoRight, barTop}, {kInfoWidth, kBarHeight}, {1, 1}), theme::kWin,
                 mission::percentText(100));
    w.energyBar = energy.root;
    w.energyFill = energy.fill;
    w.energyText = energy.text;

    w.pauseButton = kit::button(
        *w.info, "Pause_Button", "",
        UiRect::placed({1, 1}, {-theme::kMargin, -theme::kMargin}, {kPauseSide, kPauseSide}, {1, 1}),
        pauseHandler, "OnPause");
    // The pause sign: two upright bars.
    for (float x : {-16.0f, 16.0f})
        kit::panel(w.pauseButton->node(), x < 0 ? "Pause_Bar_Left" : "Pause_Bar_Right",
                   UiRect::placed({0.5f, 0.5f}, {x, 0}, {18, 50}), theme::kText, false);

    // Parented to the canvas and not to the info group, so hiding that group on the result screens
    // does not hide this text.
    w.winText = kit::label(*w.canvas, "Win_Text", "", theme::kTitleSize,
                           UiRect::placed({0.5f, 0.5f}, {0, 120}, {800, 80}));
    return w;
}

// The handler is a node apart from this canvas, because the canvas starts hidden and the handler
// must be there to show it.
Node* buildPauseCanvas(Engine& engine, Node* handler) {
    Node* root = kit::canvas(engine, "Pause_Canvas", kPauseOrder);
    Node* c = card(*root, {kCardWidth, 440});
    kit::label(*c, "Title", "PAUSED", theme::kTitleSize, cardTitle());
    // Two button widths and a gap wide, so its sides line up with the outer edges of the two
    // buttons below.
    kit::button(
        *c, "Resume_Button", "RESUME",
        UiRect::placed({0.5f, 1}, {0, -180}, {2 * theme::kButtonWidth + theme::kGap, theme::kButtonHeight}),
        handler, "OnResumePressed", theme::kAccent);
    kit::button(*c, "Replay_Button", "REPLAY", gridButton(0, kLowRow), handler, "OnReplayPressed");
    kit::button(*c, "Menu_Button", "MENU", gridButton(1, kLowRow), handler, "OnMenuPressed");
    root->setActive(false);
    return root;
}

// The controller sits on the canvas root, which is therefore also the buttons' handler. Handlers
// are given as strings, so renaming one in the controller means changing it here as well.
Node* buildCompletedCanvas(Engine& engine) {
    Node* root = resultCanvas(engine, "MessionCompletedCanvas1");
    root->addComponent<OnLevelCompletdScene1>();
    Node* c = card(*root, {kCardWidth, 480});
    kit::label(*c, "Title", "MISSION COMPLETED", theme::kTitleSize, cardTitle())->color = theme::kWin;
    kit::label(*c, "Subtitle", "Every target destroyed", theme::kTextSize, cardSubtitle());
    kit::button(*c, "Next_Button", "NEXT", gridButton(0, kHighRow), root, "OnNextPressed", theme::kAccent);
    kit::button(*c, "Replay_Button", "REPLAY", gridButton(1, kHighRow), root, "OnReplayPressed");
    kit::button(*c, "Menu_Button", "MENU", gridButton(0, kLowRow), root, "OnMenuPressed");
    kit::button(*c, "Skip_Button", "SKIP", gridButton(1, kLowRow), root, "skiplvl");
    root->setActive(false);
    return root;
}

// Laid out like the completion screen but with a single row of buttons, hence the lower card. Its
// replay handler is named "ReplayPressed", not "OnReplayPressed" as on the other two cards.
Node* buildFailedCanvas(Engine& engine) {
    Node* root = resultCanvas(engine, "MessionFailedCanvas1");
    root->addComponent<LevelFailedScene1>();
    Node* c = card(*root, {kCardWidth, 340});
    kit::label(*c, "Title", "MISSION FAILED", theme::kTitleSize, cardTitle())->color = theme::kLose;
    kit::label(*c, "Subtitle", "The tank has run out of energy", theme::kTextSize, cardSubtitle());
    kit::button(*c, "Menu_Button", "MENU", gridButton(0, kLowRow), root, "OnMenuPressed");
    kit::button(*c, "Replay_Button", "REPLAY", gridButton(1, kLowRow), root, "ReplayPressed", theme::kAccent);
    root->setActive(false);
    return root;
}

MissionHud addMissionToPlayScene(Engine& engine, const MissionSceneParts& parts) {
    MissionHud m;
    // Read once here; a later change of Level does not alter the text already built.
    const int level = GuiManagers_Links::Level;
    m.siren = parts.siren ? parts.siren : addSiren(engine);

    // Made before the HUD and the pause canvas, since both need this node as the target of their
    // buttons.
    m.pauseMenu = engine.createNode("PauseMenu");
    m.pauseMenu->addComponent<AudioSource>()->playOnAwake = false;
    m.pause = m.pauseMenu->addComponent<OnEscapePause>();

    HudWidgets hud = buildMissionHud(engine, level, m.pauseMenu);
    m.hudCanvas = hud.canvas;
    m.info = hud.info;
    m.levelText = hud.levelText;
    m.targetText = hud.targetText;
    m.energyText = hud.energyText;
    m.energyFill = hud.energyFill;
    m.pauseButton = hud.pauseButton;
    m.pauseCanvas = buildPauseCanvas(engine, m.pauseMenu);
    m.completedCanvas = buildCompletedCanvas(engine);
    m.failedCanvas = buildFailedCanvas(engine);
    m.completedSound = soundNode(engine, "LevelCompletedSound", completedClip());
    m.failedSound = soundNode(engine, "FailedSound", failedClip());

    // Fields are filled after addComponent has returned, so the component must not rely on them
    // while it is being attached. The same holds for the controllers below.
    m.pause->PauseCanvas = m.pauseCanvas;
    m.pause->FireButton = parts.fireButton;
    m.pause->SirenSound = m.siren;

    // The energy controller lives on the bar's root node and drives the widgets that
    // buildMissionHud made with the text for 100 percent.
    m.energy = hud.energyBar->addComponent<MyImageProgressBar>();
    m.energy->ProgressBarImage = hud.energyFill;
    m.energy->ProgressText = hud.energyText;
    m.energy->WinText = hud.winText;

    m.mission = engine.createNode("Mission");
    m.mission->addComponent<TargetManager>();
    m.level = m.mission->addComponent<TargetManagerScene1>();
    // These are the labels that already show the starting texts; the controller takes them over
    // from here.
    m.level->TargetText = hud.targetText;
    m.level->Targetlevels = hud.levelText;
    m.level->LevelCompleted = m.completedCanvas;
    m.level->SirenSound = m.siren;

    // Missing groups are added as null entries, so each group keeps its index: with the second
    // absent, the third is still at index 2.
    m.groups = m.mission->addComponent<levelsTargeting>();
    for (Node* g : parts.carGroups)
        m.groups->allLevelz.emplace_back(g);

    m.gameManager = m.mission->addComponent<GameManager>();
    GameManager& gm = *m.gameManager;
    gm.MessionFailedCanvas1 = m.failedCanvas;
    gm.MessionCompletedCanvas1 = m.completedCanvas;
    gm.FailedSound = m.failedSound;
    gm.LevelCompletedSound = m.completedSound;
    gm.PoliceSiren = m.siren;
    // The outcome controller gets whole nodes here, the text's node and the bar's root, where the
    // energy controller got the components.
    gm.ProgressText = hud.energyText->nodePtr();
    gm.ProgressImage = hud.energyBar;
    gm.PauseMenu = m.pauseMenu;
    gm.disable1 = m.info;
    // Without a controls node the fire button alone takes its place; with neither, the field is
    // null.
    gm.disable2 = parts.controls ? parts.controls : parts.fireButton;

    // The tank starts at the level's marker; without a tank the start still sets the clock going.
    Node* start = parts.playerTank ? parts.playerTank : m.mission;
    start->addComponent<carpositions>();
    return m;
}

} // namespace content
