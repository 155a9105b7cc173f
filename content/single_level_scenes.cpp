/*
 * Assembles the separate mission scenes from the shared gameplay scene. Each public builder hands
 * a title, a way of counting and a list of car groups to buildSingleLevel(), which switches the
 * groups, adds siren, pause menu, HUD and energy bar, and then wires the counter, the result
 * canvases and the sounds into one GameManager. At run time the counter or TargetGoalEvent leads
 * to an outcome, and the buttons of the result canvases send named messages to the screen
 * component on their own root. The pieces refer to each other by pointer, so a node has to be
 * created before it is handed on.
 */
#include "content/single_level_scenes.hpp"
#include "content/mission_hud.hpp"
#include "content/play_scene.hpp"
#include "content/play_scene_flow.hpp"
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
#include "platform/core/class_builder.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include <cctype>
#include <initializer_list>
#include <string>

using namespace eng;
namespace kit = content::screen_kit;
namespace theme = content::screen_kit::theme;

// A scene event: once the destroyed cars reach Goal, Message goes once to the scene's outcome controller.
// TargetManagerScene3 only counts, so the mission that uses it ends through this.
class TargetGoalEvent : public ComponentOf<TargetGoalEvent> {
public:
    int Goal = 5;
    std::string Message = "LevelCompletedScene3";
    bool Sent = false;

    static void describe(ClassBuilder<TargetGoalEvent>& c) {
        c.field("Goal", &TargetGoalEvent::Goal)
            .field("Message", &TargetGoalEvent::Message)
            .field("Sent", &TargetGoalEvent::Sent);
    }
    void onUpdate() override {
        // The count is a float kept in a static member, so Goal is converted for the comparison.
        // With Goal 5, counts up to 4 return here and 5 goes on.
        if (Sent || TargetManager::NoOfTargetsKilled < static_cast<float>(Goal)) return;
        // Without a GameManager nothing is marked as sent, so the check is repeated on the next
        // update instead of losing the event.
        if (GameManager* gm = GameManager::gm.get()) {
            // Set before sending, so that a handler leading back here cannot send the message a
            // second time.
            Sent = true;
            gm->node().send(MessageId(Message));
        }
    }
};
ENG_COMPONENT_CLASS(TargetGoalEvent);

namespace content {

namespace {

constexpr int kResultOrder = 10;

enum class Counter { Scene2, Scene3 };

struct SingleLevel {
    const char* title;
    Counter counter;
    // The list does not own its numbers: they last only for the builder call it is written in, so
    // a SingleLevel must not be stored for later use.
    std::initializer_list<int> groups; // the car groups that take part
};

// As the gameplay scene's result screens: at the right, clear of the large banner at the bottom left.
Node* card(Node& canvas, Vec2 size) {
    // The dim layer comes first, to lie behind the card, and it blocks by default, so touches
    // beside the card do not reach the controls below.
    kit::panel(canvas, "Dim", UiRect::stretched(), theme::kDim);
    // Anchor and pivot are both at the middle of the right edge, so the card ends 20 units from
    // the canvas edge: a width of 660 spans x = 280 to 940 on the narrowest canvas of 960.
    return kit::card(canvas, "Card", UiRect::placed({1, 0.5f}, {-theme::kMargin, 0}, size, {1, 0.5f}),
                     theme::kCard)
        ->nodePtr();
}

UiRect gridButton(int column) {
    // Half of a button plus a gap is (300 + 24) / 2 = 162, so the centres lie at -162 and +162.
    // The pair is 624 wide and leaves 18 units on each side of a 660 card. Any column other than 0
    // means the right one.
    const float x = (column == 0 ? -1 : 1) * (theme::kButtonWidth + theme::kGap) / 2;
    return UiRect::placed({0.5f, 0}, {x, 86}, {theme::kButtonWidth, theme::kButtonHeight});
}

// "NEXT" -> "Next_Button", as the gameplay scene's result screens name theirs.
std::string buttonName(const char* label) {
    std::string n = label;
    // Starts at 1 to keep the capital. The cast to unsigned char is needed because tolower() is
    // undefined for negative char values.
    for (size_t i = 1; i < n.size(); ++i)
        n[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(n[i])));
    return n + "_Button";
}

// `first` and `second` are message names sent to the root, where the Screen component sits, so
// they must match what that Screen type handles; the two failure screens use different names for
// the same actions.
template <class Screen>
Node* resultCanvas(Engine& engine, const char* name, const char* heading, const Color& colour,
                   const char* first, const char* firstText, const char* second, const char* secondText) {
    Node* root = kit::canvas(engine, name, kResultOrder);
    root->addComponent<AudioSource>()->playOnAwake = false;
    root->addComponent<Screen>();
    Node* c = card(*root, {660, 340});
    kit::title(*c, "Title", heading, 48, UiRect::placed({0.5f, 1}, {0, -60}, {620, 80}), colour);
    kit::button(*c, buttonName(firstText), firstText, gridButton(0), root, first, theme::kPrimary);
    kit::button(*c, buttonName(secondText), secondText, gridButton(1), root, second, theme::kSecondary);
    // Hidden once complete; the canvas stays inactive until something activates its root.
    root->setActive(false);
    return root;
}

void buildSingleLevel(Engine& engine, const SingleLevel& level) {
    PlaySceneNodes scene = buildPlaySceneNodes(engine);
    // All groups are switched off first, so only the listed ones take part whatever state the
    // shared scene left them in. Null entries are skipped in both loops, but the indices are not
    // range checked and must exist in scene.groups.
    for (Node* g : scene.groups)
        if (g) g->setActive(false);
    for (int g : level.groups)
        if (Node* n = scene.groups[static_cast<size_t>(g)]) n->setActive(true);

    // One siren node is shared by the pause menu, the counter, the GameManager and the scene
    // sounds, so a change to it affects them all.
    Node* siren = engine.createNode("Police_Siren");
    auto* sirenSource = siren->addComponent<AudioSource>();
    sirenSource->setClip(SynthClip::Siren);
    sirenSource->loop = true;
    sirenSource->volume = 0.3f;

    // Made before the HUD and the pause canvas, as both take this node as an argument.
    Node* pauseMenu = engine.createNode("PauseMenu");
    pauseMenu->addComponent<AudioSource>()->playOnAwake = false;
    auto* pause = pauseMenu->addComponent<OnEscapePause>();
    HudWidgets hud = buildMissionHud(engine, 0, pauseMenu);
    hud.levelText->text = level.title;
    pause->PauseCanvas = buildPauseCanvas(engine, pauseMenu);
    // Found by name, so the fire button must already exist at this point, and renaming it would
    // break this link and disable2 below.
    pause->FireButton = engine.findNode("Fire_Button");
    pause->SirenSound = siren;

    auto* energy = hud.energyBar->addComponent<MyImageProgressBar>();
    energy->ProgressBarImage = hud.energyFill;
    energy->ProgressText = hud.energyText;
    energy->WinText = hud.winText;

    // The counter and the GameManager share this node, and in a Scene3 mission TargetGoalEvent
    // sits here too.
    Node* mission = engine.createNode("Mission");
    mission->addComponent<TargetManager>();
    auto* gm = mission->addComponent<GameManager>();
    const bool second = level.counter == Counter::Scene2;
    if (second) {
        auto* counter = mission->addComponent<TargetManagerScene2>();
        counter->TargetText = hud.targetText;
        counter->SirenSound = siren;
        gm->MessionCompletedCanvas2 = resultCanvas<OnLevelCompletdScene2>(
            engine, "MessionCompletedCanvas2", "MISSION COMPLETED", theme::kWin, "OnNextPressed", "NEXT",
            "OnMenuPressed", "MENU");
        // Both branches put their failure canvas in MessionFailedCanvas1, although the node names
        // end in 2 and 3; only the completed canvas has a separate field for each kind.
        gm->MessionFailedCanvas1 =
            resultCanvas<LevelFailedScene2>(engine, "MessionFailedCanvas2", "MISSION FAILED", theme::kLose,
                                            "OnReplayPress", "REPLAY", "OnMenuPress", "MENU");
    } else {
        auto* counter = mission->addComponent<TargetManagerScene3>();
        counter->TargetText = hud.targetText;
        counter->SirenSound = siren;
        // Replaces the default Goal of 5 with the counter's own constant, so the two cannot drift
        // apart. Message keeps its default, the Scene3 completion.
        mission->addComponent<TargetGoalEvent>()->Goal = TargetManagerScene3::kGoal;
        gm->MessionCompletedCanvas3 = resultCanvas<OnLevelCompletdScene3>(
            engine, "MessionCompletedCanvas3", "MISSION COMPLETED", theme::kWin, "OnNextPressed", "NEXT",
            "OnMenuPressed", "MENU");
        gm->MessionFailedCanvas1 =
            resultCanvas<LevelFailedScene3>(engine, "MessionFailedCanvas3", "MISSION FAILED", theme::kLose,
                                            "ReplayPressed", "REPLAY", "MenuPressed", "MENU");
    }
    Node* won = engine.createNode("LevelCompletedSound");
    won->addComponent<AudioSource>()->setClip(SynthClip::Horn);
    // Both outcome sounds start as inactive nodes, so neither is heard while the mission is being
    // set up.
    won->setActive(false);
    Node* lost = engine.createNode("FailedSound");
    lost->addComponent<AudioSource>()->setClip(SynthClip::MetalHit);
    lost->setActive(false);
    gm->LevelCompletedSound = won;
    gm->FailedSound = lost;
    gm->PoliceSiren = siren;
    gm->ProgressText = hud.energyText->nodePtr();
    gm->ProgressImage = hud.energyBar;
    gm->PauseMenu = pauseMenu;
    gm->disable1 = hud.info;
    gm->disable2 = engine.findNode("Fire_Button");
    (scene.player ? scene.player : mission)->addComponent<carpositions>();

    // Without a player tank the sounds start out empty, and the siren and the explosion are still
    // filled in below.
    PlaySceneSounds sounds = scene.player ? tankSounds(*scene.player) : PlaySceneSounds{};
    sounds.siren = siren;
    if (scene.destructionSound) sounds.carExplosion = scene.destructionSound->find("Destruction_Sound");
    addPlaySceneSounds(engine, sounds);
    if (scene.player) paintPlayerTank(engine, *scene.player);
}

} // namespace

void buildSingleLevel1(Engine& engine) {
    buildSingleLevel(engine, {"MISSION 1", Counter::Scene2, {2}});
}
void buildSingleLevel2(Engine& engine) {
    buildSingleLevel(engine, {"MISSION 2", Counter::Scene2, {0, 1}});
}
// The only mission here that counts with Scene3, so its win comes from TargetGoalEvent.
void buildSingleLevel3(Engine& engine) {
    buildSingleLevel(engine, {"MISSION 3", Counter::Scene3, {4}});
}
// Combines car group 2 of the first mission with group 0 of the second, and uses the Scene2
// screens as they do.
void buildSingleLevel4(Engine& engine) {
    buildSingleLevel(engine, {"BONUS MISSION", Counter::Scene2, {0, 2}});
}

} // namespace content
