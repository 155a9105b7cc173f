// The mission on its test scene: completion and failure sequences, stored progress, pause, replay.
#include "content/shooting_range.hpp"
#include "mission/result_screens.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/prefs.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "tests/mission/mission_fixture.hpp"
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace eng;
using mission_test::MissionScene;

namespace {

// Plays the mission on its test scene and checks how a level ends: enough destroyed cars give a
// stored win and, after a wait in game time, the completion screen, while an empty energy bar
// gives the failure screen. Progress is read back through Prefs and also from the file on disk.
// The scene's objects exist only after the fixture's start, and a frame has to run after cars are
// destroyed before the win is noticed. The later groups press result, pause and quit buttons on
// bare engines, where only scene changes and flags count.
nlohmann::json prefsFile(const Engine& engine) {
    std::ifstream in(engine.config().prefsPath);
    // A store that cannot be opened counts as an empty object, so storedInt then reads 0 for a key
    // and the test fails on the value, not on a parse error.
    return in ? nlohmann::json::parse(in) : nlohmann::json::object();
}

// An absent key reads as 0, so expecting 0 from here would not tell a stored zero from nothing
// stored.
int storedInt(const nlohmann::json& prefs, const char* key) {
    return prefs.value(key, 0);
}

// Gives null when the root is gone, the path finds no node or the node has no button. The tests
// click the result unchecked, so a renamed node in the scene has to be renamed in their paths too.
UiButton* buttonIn(const Ref<Node>& root, const char* path) {
    Node* n = root ? root->find(path) : nullptr;
    return n ? n->getComponent<UiButton>() : nullptr;
}

// Looked up by path and dereferenced at once, so the scene with the tank must already be loaded.
// The reference dies with the scene and must not be kept over a reload.
RigidBody& tankBody(Engine& engine) {
    return *engine.findNode("Player_Tank/MainBody")->getComponent<RigidBody>();
}

} // namespace

using LevelOutcome = MissionScene;

// Walks through the whole win in order: progress stored in the frame that notices the last car,
// the result screen about 4 s later, the interstitial 16 frames after that.
TEST_F(LevelOutcome, LevelOneCompletesAfterOneCar) {
    start(1);
    EXPECT_EQ(engine->findNode("Level_Text")->getComponent<UiText>()->text, "LEVEL : 1");
    destroyCars(1);
    engine->frame();
    ASSERT_TRUE(gm().completionBegun);
    // Stored at once, before the wait, and on the disk.
    auto stored = prefsFile(*engine);
    EXPECT_EQ(storedInt(stored, "levels0"), 1) << stored.dump();
    // A won level that counts as progress is worth 5 points, here on top of an empty store.
    EXPECT_EQ(storedInt(stored, "Completedscore"), 5) << stored.dump();
    EXPECT_FALSE(shown(gm().ProgressImage)) << "the energy display goes at once";

    // Stops just short of the 4 s wait. The loop below then allows 12 more frames (0.2 s) but ends
    // on the very frame the screen appears, so the 15 and 16 frames of the advertisement are
    // counted from there.
    engine->runSeconds(3.9f);
    EXPECT_FALSE(completedShown());
    EXPECT_EQ(Time::timeScale(), 1);
    for (int i = 0; i < 12 && !completedShown(); ++i)
        engine->frame();
    EXPECT_TRUE(completedShown());
    EXPECT_FALSE(failedShown());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(shown(gm().disable1)) << "the HUD goes with the result screen";
    EXPECT_FALSE(shown(gm().PauseMenu));
    EXPECT_TRUE(shown(gm().LevelCompletedSound));
    EXPECT_FALSE(mission::soundOf(gm().PoliceSiren)->enabled());

    // The interstitial comes 16 frames later, while the clock stands still.
    engine->runFrames(15);
    EXPECT_EQ(ads->count("ShowMarletCorvi"), 0);
    engine->frame();
    EXPECT_EQ(ads->count("ShowMarletCorvi"), 1);
    EXPECT_EQ(ads->count("showBannerMediums"), 1);
    EXPECT_EQ(ads->count("hideBannerbottomLeft"), 1);
}

// Compares the level won with the best one stored. Level 3 under a stored 5 changes nothing, level
// 5 adds 5 points (30 to 35) and keeps the level, and level 6 adds the points and becomes the new
// best.
TEST_F(LevelOutcome, StoredProgressOnlyGrows) {
    struct Case {
        int level, storedLevel, storedScore;
        int levelAfter, scoreAfter;
    };
    const Case cases[] = {{3, 5, 30, 5, 30}, {5, 5, 30, 5, 35}, {6, 5, 30, 6, 35}};
    bool first = true;
    for (const Case& c : cases) {
        // The fixture's start is needed once, to set up the scene; each case then gets a fresh run
        // through the reload below.
        if (first) start(c.level);
        first = false;
        Prefs::setInt("levels0", c.storedLevel);
        Prefs::setInt("Completedscore", c.storedScore);
        // The level number is class-wide and outlives the scene, so it is set before the reload
        // for the new scene to start with it.
        GuiManagers_Links::Level = c.level;
        Scenes::reload();
        // The reload takes effect at the start of the next frame; the second frame lets the new
        // scene run before its cars are destroyed.
        engine->runFrames(2);
        destroyCars(c.level);
        engine->frame();
        ASSERT_TRUE(gm().completionBegun) << "level " << c.level;
        EXPECT_EQ(Prefs::getInt("levels0"), c.levelAfter) << "level " << c.level;
        EXPECT_EQ(Prefs::getInt("Completedscore"), c.scoreAfter) << "level " << c.level;
    }
}

// Checks the failure from the last hit to the result screen. A hit costs 2%, so 49 hits leave 2%
// and the 50th reaches 0.
TEST_F(LevelOutcome, EmptyEnergyFailsTheLevelAndStopsTheTank) {
    start(4);
    engine->runSeconds(1); // the tank settles
    RigidBody& body = tankBody(*engine);
    const Vec3 before = body.position();
    // Shows first that this push does move the tank. Without it, the stillness checked after the
    // failure could just mean that the force is too weak.
    for (int i = 0; i < 10; ++i) {
        body.addForce({0, 0, 40000});
        engine->frame();
    }
    EXPECT_GT(body.position().z - before.z, 0.01f) << "a push moves the tank while it has energy";

    for (int hit = 1; hit < 50; ++hit)
        policeHit();
    EXPECT_FALSE(gm().failureBegun);
    EXPECT_EQ(engine->findNode("Energy_Bar_Text")->getComponent<UiText>()->text, "2%");
    policeHit(); // the 50th empties a full bar
    EXPECT_TRUE(gm().failureBegun);
    EXPECT_EQ(energy().Percentage, 0);
    EXPECT_TRUE(body.isKinematic());

    const Vec3 stopped = body.position();
    // These 60 frames are also the first second of the 2 s failure wait, so the clock is still
    // running and the stillness comes from the kinematic body, not from stopped time. With the 0.9
    // s below 1.9 s have passed, and the 0.2 s after that go past the limit.
    for (int i = 0; i < 60; ++i) {
        body.addForce({0, 0, 40000});
        engine->frame();
    }
    EXPECT_LT(Vec3::distance(body.position(), stopped), 1e-4f) << "the tank no longer moves";

    engine->runSeconds(0.9f); // 2 s after the last hit, in all
    EXPECT_FALSE(failedShown());
    engine->runSeconds(0.2f);
    EXPECT_TRUE(failedShown());
    EXPECT_FALSE(completedShown());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(shown(gm().FailedSound));
    EXPECT_FALSE(shown(gm().disable1));

    // An odd number of presses matters: if the key still toggled the pause, three presses would
    // end paused and be caught, while two would cancel out.
    pressBack();
    pressBack();
    pressBack();
    EXPECT_FALSE(pausedShown()) << "the back key does nothing on the failure screen";
    EXPECT_FALSE(pause().IsPause);
    EXPECT_EQ(Time::timeScale(), 0);

    // Further hits fail nothing twice, and the failure advertisement comes once.
    policeHit();
    // Well over the 16 frames an interstitial takes to come, so a second one set off by the extra
    // hit would be counted.
    engine->runFrames(40);
    EXPECT_EQ(ads->count("ShowMarletCorvi"), 1);
}

// A won level is never shown as lost, and a lost one is never won afterwards.
TEST_F(LevelOutcome, ALevelIsDecidedOnce) {
    start(2);
    destroyCars(2);
    engine->frame();
    ASSERT_TRUE(gm().completionBegun);
    engine->runSeconds(1);
    // Sets by hand the flag that a full time bar sets, so no time bar has to run in this test.
    gm().GameOver = true; // the time bar runs out within 2 s of the completion
    engine->frame();
    EXPECT_FALSE(gm().failureBegun);
    // One second of the wait has gone already; 4 more take it past its 4 s end.
    engine->runSeconds(4);
    EXPECT_TRUE(completedShown());
    EXPECT_FALSE(failedShown());
    EXPECT_EQ(Prefs::getInt("levels0"), 2);

    // And the other way round, on a fresh run of the scene.
    Prefs::setInt("levels0", 0);
    // The first half stored level 2 and 5 points. Both are zeroed so that the zeros at the end
    // prove that the lost level stored nothing.
    Prefs::setInt("Completedscore", 0);
    Scenes::reload();
    engine->runFrames(2);
    // Less than one hit's worth of energy: 0.01 minus 0.02 is held at 0, so a single hit fails the
    // level.
    energy().ProgressBarImage->setFillAmount(0.01f);
    policeHit();
    ASSERT_TRUE(gm().failureBegun);
    destroyCars(2);
    engine->runSeconds(5);
    EXPECT_FALSE(gm().completionBegun);
    EXPECT_TRUE(failedShown());
    EXPECT_FALSE(completedShown());
    EXPECT_EQ(Prefs::getInt("levels0"), 0);
    EXPECT_EQ(Prefs::getInt("Completedscore"), 0);
}

// Runs the pause twice, by key and by button, and checks that clock, screen, flag and siren change
// together and come back together.
TEST_F(LevelOutcome, BackKeyAndPauseButtonPauseAndResume) {
    start(3);
    AudioSource& siren = *mission::soundOf(pause().SirenSound);
    const float sirenVolume = siren.volume;
    // A precondition of the volume check further down: if the siren played at 1, a resume that
    // simply set 1 would pass as a restored volume.
    ASSERT_LT(sirenVolume, 1) << "the scene's siren plays below full volume";
    pressBack();
    EXPECT_TRUE(pausedShown());
    EXPECT_TRUE(pause().IsPause);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(siren.volume, 0);
    pressBack();
    EXPECT_FALSE(pausedShown());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(siren.volume, sirenVolume) << "the resume gives the siren its own volume back";

    // The pause button on the HUD, and the resume button on the pause screen.
    UiButton* pauseButton = engine->findNode("Pause_Button")->getComponent<UiButton>();
    pauseButton->click();
    engine->frame();
    EXPECT_TRUE(pausedShown());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(pause().audio->oneShotCount(), 1) << "the button clicks";
    // Drops the calls made so far, so the banner counts below belong to the resume alone.
    ads->calls.clear();
    buttonIn(pause().PauseCanvas, "Card/Resume_Button")->click();
    engine->frame();
    EXPECT_FALSE(pausedShown());
    EXPECT_FALSE(pause().IsPause);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(ads->count("showBannerTopLeft"), 1) << "play shows the top-left banner only";
    EXPECT_EQ(ads->count("hideBannertopRight"), 1);
}

// Twenty frames are enough for the 16-frame wait of the interstitial. The count stays at 1 through
// the 20 frames after the resume, so resuming shows none, and it must reach 2 on the next pause,
// so the wait is armed again.
TEST_F(LevelOutcome, EachPauseAfterAResumeShowsOneInterstitial) {
    start(3);
    pressBack();
    engine->runFrames(20);
    pressBack();
    engine->runFrames(20);
    EXPECT_EQ(ads->count("ShowMarletCorvi"), 1);
    pressBack();
    engine->runFrames(20);
    EXPECT_EQ(ads->count("ShowMarletCorvi"), 2);
}

// The completion wait runs in game time. Here 2 s pass before the pause and 1.9 s after it, 3.9 s
// in all, so the screen is still hidden although almost 7 s of frames have run; 0.2 s more bring
// it up.
TEST_F(LevelOutcome, APauseDuringTheCompletionWaitDelaysTheCanvas) {
    start(1);
    destroyCars(1);
    engine->frame();
    engine->runSeconds(2);
    pressBack();
    engine->runSeconds(3); // paused: the wait stands still
    EXPECT_FALSE(completedShown());
    pressBack();
    engine->runSeconds(1.9f);
    EXPECT_FALSE(completedShown());
    engine->runSeconds(0.2f);
    EXPECT_TRUE(completedShown());
}

TEST_F(LevelOutcome, ReplayPlaysTheSameLevelAgain) {
    start(2);
    destroyCars(2);
    // Past the 4 s wait, so the result screen is up and the clock stands at 0 when the replay is
    // pressed.
    engine->runSeconds(4.2f);
    ASSERT_TRUE(completedShown());
    ASSERT_EQ(Prefs::getInt("Completedscore"), 5);
    buttonIn(gm().MessionCompletedCanvas1, "Card/Replay_Button")->click();
    engine->frame(); // the scene reloads at the next frame start
    engine->frame();
    EXPECT_EQ(Scenes::activeName(), "Mission_Test");
    EXPECT_FALSE(gm().decided());
    EXPECT_EQ(Time::timeScale(), 1) << "the start marker sets the clock going";
    // The kill count is class-wide and would survive the reload; if the new scene did not clear
    // it, level 2 would start with its goal already met.
    EXPECT_EQ(TargetManager::NoOfTargetsKilled, 0);
    EXPECT_EQ(engine->findNode("Level_Text")->getComponent<UiText>()->text, "LEVEL : 2");
    destroyCars(2);
    engine->frame();
    EXPECT_TRUE(gm().completionBegun) << "completion is armed again";
    // Level 2 is the stored best, and a win at the best level scores: 5 + 5 = 10.
    EXPECT_EQ(Prefs::getInt("Completedscore"), 10) << "replaying the best level scores again";
}

TEST_F(LevelOutcome, FailureScreenReplays) {
    start(6);
    // Exactly one hit's worth, so the next hit empties the bar. The 2.1 s that follow just outlast
    // the 2 s failure wait.
    energy().ProgressBarImage->setFillAmount(0.02f);
    policeHit();
    engine->runSeconds(2.1f);
    ASSERT_TRUE(failedShown());
    buttonIn(gm().MessionFailedCanvas1, "Card/Replay_Button")->click();
    engine->runFrames(2);
    EXPECT_FALSE(gm().decided());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(energy().fill(), 1);
    pressBack();
    EXPECT_TRUE(pausedShown()) << "the new scene's pause works again";
}

TEST_F(LevelOutcome, ProgressSurvivesARestart) {
    start(3);
    destroyCars(3);
    engine->frame();
    // Taken as a copy, because the engine that holds the configuration is destroyed on the next
    // line.
    const auto prefsPath = engine->config().prefsPath;
    engine.reset(); // the program ends on the result screen without saving
    // A new process would also start with fresh class-wide state, so clearing it keeps the old
    // run's values from passing for loaded ones.
    class_wide::resetAll();
    EngineConfig again;
    again.prefsPath = prefsPath;
    // No scene is started: the two values can only come from the file that the first engine wrote.
    engine = std::make_unique<Engine>(again);
    EXPECT_EQ(engine->prefs().getInt("levels0"), 3);
    EXPECT_EQ(engine->prefs().getInt("Completedscore"), 5);
}

using ResultButtons = testing_support::EngineTest;

// Each result and pause button loads the scene its screen leads to.
TEST_F(ResultButtons, EachLeadsToItsScene) {
    // S0 to S6 are named after their place in the order of registration, so the active name shows
    // which one a button went to. Their builders are empty, since only the name is checked.
    for (const char* name : {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "MainMenuFinal", "Running"})
        engine->scenes().add(name, [](Engine&) {});
    const int running = engine->scenes().indexOf("Running");
    struct Case {
        const char* button;
        // A plain function pointer is enough because the lambdas below capture nothing. Each adds
        // its screen component to a bare node and presses at once, before a frame has run, so the
        // handlers must work without their scene.
        void (*press)(Node&);
        const char* scene;
    };
    const Case cases[] = {
        {"completed 1 next", [](Node& n) { n.addComponent<OnLevelCompletdScene1>()->OnNextPressed(); },
         "MainMenuFinal"},
        {"completed 1 menu", [](Node& n) { n.addComponent<OnLevelCompletdScene1>()->OnMenuPressed(); },
         "MainMenuFinal"},
        {"completed 1 replay", [](Node& n) { n.addComponent<OnLevelCompletdScene1>()->OnReplayPressed(); },
         "Running"},
        {"completed 2 next", [](Node& n) { n.addComponent<OnLevelCompletdScene2>()->OnNextPressed(); }, "S5"},
        {"completed 2 menu", [](Node& n) { n.addComponent<OnLevelCompletdScene2>()->OnMenuPressed(); }, "S2"},
        {"completed 3 next", [](Node& n) { n.addComponent<OnLevelCompletdScene3>()->OnNextPressed(); }, "S6"},
        {"completed 3 menu", [](Node& n) { n.addComponent<OnLevelCompletdScene3>()->OnMenuPressed(); }, "S2"},
        {"failed 1 menu", [](Node& n) { n.addComponent<LevelFailedScene1>()->OnMenuPressed(); }, "S1"},
        {"failed 1 replay", [](Node& n) { n.addComponent<LevelFailedScene1>()->ReplayPressed(); }, "Running"},
        {"failed 2 menu", [](Node& n) { n.addComponent<LevelFailedScene2>()->OnMenuPress(); }, "S2"},
        {"failed 2 replay", [](Node& n) { n.addComponent<LevelFailedScene2>()->OnReplayPress(); }, "Running"},
        {"failed 3 menu", [](Node& n) { n.addComponent<LevelFailedScene3>()->MenuPressed(); }, "S2"},
        {"failed 3 replay", [](Node& n) { n.addComponent<LevelFailedScene3>()->ReplayPressed(); }, "Running"},
        {"pause replay", [](Node& n) { n.addComponent<OnEscapePause>()->OnReplayPressed(); }, "Running"},
        {"pause menu", [](Node& n) { n.addComponent<OnEscapePause>()->OnMenuPressed(); }, "MainMenuFinal"},
    };
    for (const Case& c : cases) {
        // Each case starts again from Running, the scene that the replay buttons are expected to
        // load.
        engine->scenes().loadNow(*engine, running);
        engine->frame();
        // The stored value outlives the scene, so without this the 10 written by the first case
        // would show up in those after it.
        Prefs::setInt("completedBack", 0);
        c.press(*make("Screen"));
        // The scene change asked for by the press is carried out by this frame.
        engine->frame();
        EXPECT_EQ(Scenes::activeName(), c.scene) << c.button;
        EXPECT_EQ(Prefs::getInt("completedBack"), std::string(c.button) == "completed 1 next" ? 10 : 0)
            << c.button << ": only next opens the menu on the level selection";
    }
}

TEST_F(ResultButtons, SkipAsksForTheRewardedVideo) {
    auto* ads = make("Ads")->addComponent<mission_test::RecordingAds>();
    make("Screen")->addComponent<OnLevelCompletdScene1>()->skiplvl();
    // Compares the whole list, so a second request or any other advertisement call would fail as
    // well.
    EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowRewardBasedVideo"});
}

using QuitDialog = testing_support::EngineTest;

TEST_F(QuitDialog, BackKeyAndButtonsToggleTheQuestionAndYesQuits) {
    Node* menu = make("Menu");
    Node* question = make("Quit");
    auto* dialog = make("Dialog")->addComponent<QuitGameDialog>();
    dialog->menuCanvas = menu;
    dialog->quitCanvas = question;
    // The clock is stopped on purpose, as a result screen leaves it, so that the 1 read below must
    // come from the dialog.
    Time::setTimeScale(0);
    engine->frame();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(question->activeSelf());
    // Press and release get a frame each. Without the release the key would still be down, and the
    // next call would not be a new press.
    auto back = [&] {
        engine->input().keyEvent(KeyCode::Escape, true);
        engine->frame();
        engine->input().keyEvent(KeyCode::Escape, false);
        engine->frame();
    };
    back();
    EXPECT_TRUE(question->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
    back();
    EXPECT_FALSE(question->activeSelf());
    EXPECT_TRUE(menu->activeSelf());
    dialog->Exit_btn();
    EXPECT_TRUE(question->activeSelf());
    dialog->OnNoPress();
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(engine->quitRequested());
    dialog->OnYesPress();
    EXPECT_TRUE(engine->quitRequested());
}

// The kit's tank on its tracks: once the bar is empty no force moves it (here one that would lift it).
TEST_F(LevelOutcome, EmptyEnergyHoldsTheKitsTank) {
    // Builds its own scene in place of the fixture's start, then adds the outcome controller and a
    // bar holding a single hit's worth of energy.
    content::installSubsystems(*engine, {});
    content::buildShootingRange(*engine);
    make("Outcome")->addComponent<GameManager>();
    auto* fill = make("Bar")->addComponent<UiImage>();
    fill->setFillAmount(0.02f);
    fill->node().addComponent<MyImageProgressBar>()->ProgressBarImage = fill;
    engine->runSeconds(1.5f); // the tanks settle on their tracks
    Node* body = engine->findNode("Player_Tank/MainBody");
    ASSERT_TRUE(body);
    // Pushes the tank upwards for the given time and returns how far it ended from where it began.
    // The force is given again in every frame, at 60 frames a second, and as an acceleration, so
    // the tank's mass does not matter.
    auto lift = [&](float seconds) {
        const Vec3 from = body->position();
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            body->getComponent<RigidBody>()->addForce({0, 20, 0}, ForceMode::Acceleration);
            engine->frame();
        }
        return Vec3::distance(body->position(), from);
    };
    EXPECT_GT(lift(0.5f), 0.2f) << "a tank with energy rises";
    engine->runSeconds(2); // back on the ground
    policeHit();
    ASSERT_TRUE(GameManager::gm->failureBegun);
    // One second lies within the 2 s failure wait, so the clock still runs and only the hold on
    // the tank can keep it down.
    EXPECT_LT(lift(1), 1e-3f);
}
