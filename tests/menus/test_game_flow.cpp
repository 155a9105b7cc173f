// The whole game from a fresh install, played by taps: the start-up bar, the main menu, the level grid,
// PlayScene and back, with the progress and the sound settings kept between runs, and every scene
// reachable from the main menu and leading back to it.
#include "audio/sound_settings.hpp"
#include "menus/car_selection.hpp"
#include "menus/gui_managers.hpp"
#include "mission/level_outcome.hpp"
#include "mission/target_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/ui_image.hpp"
#include "tests/menus/menus_fixture.hpp"
#include <map>
#include <set>

using namespace eng;
using menus_test::GameRun;
namespace names = content::menu_names;

namespace {
constexpr int kFps = 60;
AudioSource* sourceOf(Node* n) {
    return n ? n->getComponent<AudioSource>() : nullptr;
}
} // namespace

TEST_F(GameRun, AFreshInstallFillsTheStartUpBarInTenSecondsThenOpensTheMainPanel) {
    open(names::kStartUp);
    // The limit is twice the expected time, 1200 frames against 600, so a bar that is late still
    // gets its frame count compared below instead of just timing out.
    const int frames = runUntil("MainMenuFinal", 20 * kFps);
    EXPECT_NEAR(frames, 10 * kFps, 3); // full after 10 s of game time, the main menu on the next frame
    engine->frame();
    EXPECT_TRUE(shown("Main_Panel"));
    EXPECT_FALSE(shown("Level_Panel"));
    EXPECT_TRUE(tappable(names::kPlay));
}

TEST_F(GameRun, PlayOpensTheGridWithOnlyLevelOneAndItsChoiceLoadsPlaySceneAtLevelOne) {
    open("MainMenuFinal");
    tap(names::kPlay);
    EXPECT_TRUE(shown("Level_Panel"));
    EXPECT_FALSE(shown("Main_Panel"));
    EXPECT_TRUE(tappable(level(1)));
    // With no stored progress only level 1 is open, so each other button of the first page must
    // refuse taps.
    for (int n = 2; n <= content::kLevelsPerPage; ++n)
        EXPECT_FALSE(interactable(level(n))) << n;
    EXPECT_FALSE(shown(level(content::kLevelsPerPage + 1))) << "one page at a time";

    tap(level(1));
    EXPECT_EQ(GuiManagers::Level, 1);
    EXPECT_TRUE(shown("Loading_Panel"));
    const long long chosen = engine->clock().frameCount - 1; // the click came a frame ago
    EXPECT_GT(runUntil("PlayScene", 200), 0);
    // 101 frames, then the background load's quarter of a second.
    const long long began = engine->scenes().visits().back().frame - chosen;
    // A quarter of a second is 15 frames at 60 a second; the window runs from one frame below that
    // to two above it.
    EXPECT_GE(began, GuiManagers::kPlayLoadFrames + 14);
    EXPECT_LE(began, GuiManagers::kPlayLoadFrames + 17);
    EXPECT_EQ(GuiManagers::Level, 1);
    ASSERT_TRUE(GameManager::gm);
}

TEST_F(GameRun, CompletingLevelOneAndNextOpenLevelTwoAndARestartStillHasIt) {
    GuiManagers::Level = 1;
    open("PlayScene");
    TargetManager::IncreamentTarget(); // the one car of level 1
    engine->runSeconds(GameManager::kCompletionDelay + 0.2f);
    ASSERT_TRUE(shown("MessionCompletedCanvas1"));
    closeAdvert();
    tap("Next_Button");
    // runUntil gives a negative number if the scene does not come within the limit; ASSERT stops
    // the test there, as the checks that follow only make sense in the menu.
    ASSERT_GE(runUntil("MainMenuFinal", 10), 0);
    engine->frame();
    EXPECT_TRUE(shown("Level_Panel")) << "Next opens the menu on the level selection";
    // The request is used up by this one visit: with the key back at 0, the menu opens on its main
    // panel after the restart below.
    EXPECT_EQ(Prefs::getInt("completedBack"), 0);
    EXPECT_TRUE(tappable(level(2)));
    EXPECT_FALSE(interactable(level(3)));

    restart();
    open("MainMenuFinal");
    EXPECT_EQ(Prefs::getInt("levels0"), 1);
    EXPECT_TRUE(shown("Main_Panel"));
    EXPECT_TRUE(interactable(level(2)));
    EXPECT_FALSE(interactable(level(3)));
}

TEST_F(GameRun, SoundEffectsAndMusicOffSurviveARestart) {
    open("MainMenuFinal");
    tap(names::kEffectsOn);
    tap(names::kMusicOn);
    EXPECT_TRUE(shown(names::kEffectsOff) && shown(names::kMusicOff));
    EXPECT_FLOAT_EQ(sourceOf(node("Sound_Settings"))->volume, 0);

    restart();
    open("MainMenuFinal");
    // Both keys are reversed from what their names suggest: 1 stands for off, 0 for on.
    EXPECT_EQ(Prefs::getInt("volume"), 1);
    EXPECT_EQ(Prefs::getInt("music"), 1);
    EXPECT_TRUE(shown(names::kEffectsOff) && !shown(names::kEffectsOn));
    EXPECT_TRUE(shown(names::kMusicOff) && !shown(names::kMusicOn));
    EXPECT_FLOAT_EQ(sourceOf(node("Sound_Settings"))->volume, 0);
    open(names::kStartUp); // a scene with a music follower starts silent
    EXPECT_FLOAT_EQ(sourceOf(node("Menu_Music"))->volume, 0);
}

TEST_F(GameRun, WithSoundEffectsOffPlaySceneStartsWithSirenExplosionAndThudSilentAndNoEngine) {
    Prefs::setInt("volume", 1);
    GuiManagers::Level = 1;
    open("PlayScene");
    auto* player = node("Player_Tank");
    ASSERT_TRUE(player);
    EXPECT_FLOAT_EQ(sourceOf(node("Police_Siren"))->volume, 0);
    EXPECT_FLOAT_EQ(sourceOf(engine->findNode("wait4secFun")->find("Destruction_Sound"))->volume, 0);
    EXPECT_FLOAT_EQ(sourceOf(player->find("MainBody"))->volume, 0);
    // The engine sound is held back by disabling its source, not by turning it down, so enabled()
    // is tested here and not the volume.
    EXPECT_FALSE(sourceOf(player->find("MainBody/RoadWheels"))->enabled());
    EXPECT_TRUE(log->contains("Hy"));
}

TEST_F(GameRun, TheColourChosenInTheGarageIsWornInPlayScene) {
    open("CarSelection");
    tap(names::kColourNext);
    tap(names::kColourNext); // blue, white, red
    tap(names::kSelect);
    // The stored number starts at 2 for the first colour: blue 2, white 3, red 4, so two steps on
    // give 4.
    EXPECT_EQ(Prefs::getInt("car"), 4);
    ASSERT_GE(runUntil("MainMenu", 5), 0);
    GuiManagers::Level = 1;
    open("PlayScene");
    Node* body = node("Player_Tank")->find("MainBody");
    const Color red = menus::tankColour(4);
    const MaterialPtr& paint = body->getComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(paint->color, red);
    // The turret wears it too.
    bool turret = false;
    // One matching Turret_Base is enough; the name is tested first, so the materials of other
    // renderers are not dereferenced.
    for (MeshRenderer* r : node("Player_Tank")->getComponentsInChildren<MeshRenderer>())
        turret |= r->node().name() == "Turret_Base" && r->sharedMaterial()->color == red;
    EXPECT_TRUE(turret);
}

// Every way out of every scene, as a player takes it: the taps (a "<back>" is the back key, a wait runs
// the scene on its own), and the scene they lead to.
struct Exit {
    const char* from;
    // Node names tapped in order; an empty list leaves the scene to move on by itself.
    std::vector<std::string> taps;
    const char* to;
};

TEST_F(GameRun, EverySceneIsReachedFromTheMainMenuAndLeadsBackToIt) {
    // MainMenuFinal, MainMenu and mainmenu are three different scenes, told apart by exact
    // spelling. The rows share one run without clearing the preferences between them, so progress
    // made in one row is still there in the next.
    const std::vector<Exit> exits = {
        {"StartUp", {}, "MainMenuFinal"},
        {"MainMenuFinal", {names::kPlay, "Level_1"}, "PlayScene"},
        {"MainMenuFinal", {names::kGarage}, "CarSelection"},
        {"MainMenuFinal", {names::kMissionsButton}, "Missions"},
        {"MainMenuFinal", {names::kRecords}, "Levels"},
        {"MainMenuFinal", {names::kStoryButton}, "Story"},
        {"PlayScene", {"Pause_Button", "Menu_Button"}, "MainMenuFinal"},
        {"Missions", {"Mission_1"}, "Mission_1"},
        {"Missions", {"Mission_2_Lock", "Mission_2"}, "Mission_2"},
        {"Missions", {"Mission_3_Lock", "Mission_3"}, "Mission_3"},
        {"Missions", {names::kBack}, "MainMenuFinal"},
        {"Mission_1", {"Pause_Button", "Menu_Button"}, "MainMenuFinal"},
        {"Mission_2", {"Pause_Button", "Menu_Button"}, "MainMenuFinal"},
        {"Mission_3", {"<win>", "Next_Button"}, "Mission_Bonus"},
        {"Mission_Bonus", {"Pause_Button", "Menu_Button"}, "MainMenuFinal"},
        {"CarSelection", {names::kSelect}, "MainMenu"},
        {"CarSelection", {names::kBack}, "MainMenu"},
        {"MainMenu", {}, "MainMenuFinal"},
        {"MainMenu", {names::kContinue}, "MainMenuFinal"},
        {"Levels", {names::kQuickPlay}, "Levelselection"},
        {"Levels", {names::kBriefing}, "Story"},
        {"Levels", {names::kBack}, "MainMenu"},
        {"Levelselection", {names::kBack}, "mainmenu"},
        {"Levelselection", {"<back>"}, "StartUp"},
        {"Levelselection", {"Level_1"}, "PlayScene"},
        {"mainmenu", {}, "MainMenuFinal"},
        {"Story", {names::kSkip}, "PlayScene"},
    };
    // The links gathered from the rows, from each scene to the scenes it leads to; the
    // reachability check further down walks this map.
    std::map<std::string, std::set<std::string>> leads;
    for (const Exit& e : exits) {
        SCOPED_TRACE(std::string(e.from) + " -> " + e.to);
        // Set again for each row, as a tap on a level or a mission in the row before may have
        // changed it.
        GuiManagers::Level = 1;
        open(e.from);
        for (const std::string& t : e.taps) {
            if (t == "<back>") {
                pressBack();
            } else if (t == "<win>") {
                for (int i = 0; i < 5; ++i)
                    TargetManager::IncreamentTarget();
                engine->runSeconds(GameManager::kCompletionDelay + 0.2f);
                closeAdvert();
            } else {
                tap(t);
            }
        }
        // 15 s, or 900 frames, has to cover the slowest row, the start-up bar with its 10 s.
        EXPECT_GE(runUntil(e.to, 15 * kFps), 0) << "still in " << scene();
        // Recorded even when the scene did not come, so that one broken exit does not bring a
        // string of reachability failures with it.
        leads[e.from].insert(e.to);
    }
    // From the main menu to every game scene, and from each back to the main menu.
    auto reach = [&](const std::string& start) {
        // A scene joins the list only on its first sighting, which ends the walk although the
        // links run in circles. The start counts as reached, so MainMenuFinal passes its own two
        // checks.
        std::set<std::string> seen = {start};
        std::vector<std::string> todo = {start};
        while (!todo.empty()) {
            const std::string s = todo.back();
            todo.pop_back();
            // A scene without a row gets an empty set here, and the walk stops there.
            for (const std::string& next : leads[s])
                if (seen.insert(next).second) todo.push_back(next);
        }
        return seen;
    };
    const std::set<std::string> fromMenu = reach("MainMenuFinal");
    // Goes by the engine's scene order: a new game scene has to stand before Shooting_Range to be
    // checked, and needs rows above that lead to it and back.
    for (int i = 0; i < engine->scenes().count(); ++i) {
        const std::string& name = engine->scenes().nameAt(i);
        if (name == "Shooting_Range") break; // the test scenes follow
        EXPECT_TRUE(fromMenu.count(name)) << name << " is not reached from the main menu";
        EXPECT_TRUE(reach(name).count("MainMenuFinal")) << name << " does not lead back";
    }
}
