// The level controller on a bare scene: the texts it writes and the frame in which it completes a level.
#include "core/game_links.hpp"
#include "mission/level_outcome.hpp"
#include "mission/level_setup.hpp"
#include "mission/target_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/prefs.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {

// The count, the level and onetimebool are statics that outlive a scene, while the pointers here
// belong to the scene build() made last. A test that replaces the engine must call build() again
// before it reads any of them.
struct LevelController : EngineTest {
    GameManager* gm = nullptr;
    TargetManagerScene1* level = nullptr;
    UiText* targets = nullptr;
    UiText* levelNumber = nullptr;
    AudioSource* siren = nullptr;

    // A level scene without screens: the counter, the level controller and an outcome controller.
    void build(int levelNumberValue) {
        // Level is written before any component exists, so whichever start-up callback reads it
        // finds the number under test.
        GuiManagers_Links::Level = levelNumberValue;
        Node* n = make("Level");
        n->addComponent<TargetManager>();
        level = n->addComponent<TargetManagerScene1>();
        gm = n->addComponent<GameManager>();
        targets = make("Targets")->addComponent<UiText>();
        levelNumber = make("Number")->addComponent<UiText>();
        // The controller is given the siren's node, while the fixture keeps the AudioSource on it
        // so that tests can ask whether it is still enabled.
        Node* sirenNode = make("Siren");
        siren = sirenNode->addComponent<AudioSource>();
        level->TargetText = targets;
        level->Targetlevels = levelNumber;
        level->SirenSound = sirenNode;
        // One frame runs here, so every test starts with the controller already started and its
        // first update done. Frame counts in the tests are counted from this point.
        engine->frame();
    }
    bool completed() const { return gm->completionBegun; }
};

} // namespace

// Each level completes once its count reaches the goal, and not one car earlier.
TEST_F(LevelController, LevelsCompleteAtTheirGoal) {
    // Level and goal are separate columns because they part ways in the higher levels: 22 needs 12
    // cars, 29 needs 19, and both 30 and 2010 need 20.
    struct Case {
        int level, goal;
    };
    const Case cases[] = {{1, 1},   {10, 10}, {12, 12}, {22, 12}, {13, 13},  {19, 19},
                          {29, 19}, {20, 20}, {30, 20}, {15, 15}, {2010, 20}};
    for (const Case& c : cases) {
        // The new engine has to exist before build() adds nodes to it, and the reset has to come
        // before build() too, because build() writes the static Level that the case depends on.
        engine = std::make_unique<Engine>(config());
        class_wide::resetAll();
        build(c.level);
        // Set after build(), because starting a scene puts the count back to zero. For level 22
        // this leaves 11, and the single IncreamentTarget() below makes it the 12 that completes
        // the level.
        TargetManager::NoOfTargetsKilled = static_cast<float>(c.goal - 1);
        // One frame more than a full scan cycle, so the window holds a scan frame wherever the
        // level's own one lies. With a shorter run the check below could pass merely because the
        // level had not been looked at yet.
        engine->runFrames(TargetManagerScene1::kScanLength + 1);
        EXPECT_FALSE(completed()) << "level " << c.level;
        TargetManager::IncreamentTarget();
        engine->runFrames(TargetManagerScene1::kScanLength + 1);
        EXPECT_TRUE(completed()) << "level " << c.level;
        // The text is built from the goal, not from the level number: level 22 must show 12 of 12.
        EXPECT_EQ(targets->text, mission::progressText(static_cast<float>(c.goal), c.goal)) << c.level;
        EXPECT_EQ(levelNumber->text, mission::levelText(c.level));
        EXPECT_FALSE(TargetManagerScene1::onetimebool);
        EXPECT_FALSE(siren->enabled()) << "the siren stops with the completion";
    }
}

// A count that jumps past the goal between two tests still completes the level.
TEST_F(LevelController, CountPassingTheGoalCompletes) {
    // No frame ever sees the count equal to the goal in these cases. Level 1 goes from 0 to 3 and
    // level 15 from 14 to 16, so a controller that compared with == would never complete them.
    struct Case {
        int level;
        int before, jump;
    };
    const Case cases[] = {{5, 4, 2}, {1, 0, 3}, {15, 14, 2}, {26, 10, 9}};
    for (const Case& c : cases) {
        engine = std::make_unique<Engine>(config());
        class_wide::resetAll();
        build(c.level);
        TargetManager::NoOfTargetsKilled = static_cast<float>(c.before);
        engine->runFrames(3);
        // No frame runs inside this loop, so the controller sees the final sum and none of the
        // values in between.
        for (int i = 0; i < c.jump; ++i)
            TargetManager::IncreamentTarget(); // several cars in one frame
        engine->runFrames(TargetManagerScene1::kScanLength + 1);
        EXPECT_TRUE(completed()) << "level " << c.level;
    }
}

// Above level 10 the text and the test act in the level's scan frame only, at most 200 frames late.
TEST_F(LevelController, LevelsAboveTenAreLookedAtInTheirScanFrame) {
    // The frame inside build() is already the first scan frame: it writes the text with a count of
    // 0 and moves aa from 1 to 2.
    build(15); // scan frame: aa = 1, the first frame and then every 200th
    EXPECT_EQ(targets->text, "Targets Destroyed: 0/15");
    EXPECT_EQ(level->aa, 2);
    TargetManager::NoOfTargetsKilled = 15;
    // Together with the frame in build() this makes 200 frames, one short of the next scan. The
    // single frame after the checks is number 201, where aa is 1 again, and both the text and the
    // completion follow in it.
    engine->runFrames(TargetManagerScene1::kScanLength - 1);
    EXPECT_FALSE(completed());
    EXPECT_EQ(targets->text, "Targets Destroyed: 0/15") << "the text waits for the scan frame, too";
    engine->frame();
    EXPECT_TRUE(completed());
    EXPECT_EQ(targets->text, "Targets Destroyed: 15/15");
    EXPECT_EQ(level->aa, 2);
}

// The numbers lie on both sides of the table: 0 and -3 below it, and 2011 directly above 2010,
// which does complete. A count of 40 is beyond every goal listed in the first test, and two scan
// cycles leave no scan frame out, so a missing completion can't be blamed on either.
TEST_F(LevelController, LevelsOutsideTheTableShowTheirNumberAndNeverComplete) {
    for (int number : {0, -3, 2011}) {
        engine = std::make_unique<Engine>(config());
        class_wide::resetAll();
        build(number);
        TargetManager::NoOfTargetsKilled = 40;
        engine->runFrames(2 * TargetManagerScene1::kScanLength);
        EXPECT_EQ(levelNumber->text, mission::levelText(number));
        EXPECT_EQ(targets->text, "");
        EXPECT_FALSE(completed());
    }
}

// Completion is signalled once, even when the count goes on growing.
TEST_F(LevelController, CompletesOnce) {
    // Level 3 is below the scan rule for levels above 10, so the one frame after the count is set
    // is enough to complete it.
    build(3);
    TargetManager::NoOfTargetsKilled = 3;
    engine->frame();
    ASSERT_TRUE(completed());
    TargetManager::IncreamentTarget();
    engine->runFrames(5);
    // The stored score is read five frames and one more car after completion. A second completion
    // that added to it would show up here as a different number.
    EXPECT_EQ(Prefs::getInt("Completedscore"), 5);
    EXPECT_EQ(targets->text, "Targets Destroyed: 4/3") << "the text keeps counting";
}

// The count is set before build() and without a reset, so the zero afterwards can come from
// nothing but the start of the new scene.
TEST_F(LevelController, NewSceneCountsFromZero) {
    TargetManager::NoOfTargetsKilled = 7; // left from an earlier level
    build(8);
    EXPECT_EQ(TargetManager::NoOfTargetsKilled, 0);
    EXPECT_EQ(targets->text, "Targets Destroyed: 0/8");
}

using SingleLevelScenes = EngineTest;

// This scene has its own controller with a fixed goal of 3 and doesn't use
// GuiManagers_Links::Level.
TEST_F(SingleLevelScenes, SecondSceneCompletesAtThreeOnceAndUnlocksTheThird) {
    Node* n = make("Level");
    n->addComponent<TargetManager>();
    auto* scene2 = n->addComponent<TargetManagerScene2>();
    auto* gm = n->addComponent<GameManager>();
    scene2->TargetText = make("Text")->addComponent<UiText>();
    engine->frame();
    TargetManager::NoOfTargetsKilled = 2;
    engine->frame();
    EXPECT_EQ(scene2->TargetText->text, "Targets Destroyed: 2/3");
    EXPECT_FALSE(gm->completionBegun);
    // From 2 to 4 without a frame at 3, so completion has to accept a count above the goal.
    TargetManager::NoOfTargetsKilled = 4; // two cars in one frame pass the goal
    engine->frame();
    EXPECT_TRUE(gm->completionBegun);
    EXPECT_EQ(Prefs::getInt("Level2"), 2);
    EXPECT_TRUE(log->contains("bakwas"));
    EXPECT_EQ(Prefs::getInt("levels0"), 0) << "single-level scenes store no level progress";
    // The log is emptied after the completing frame. With the count still at 4, a completion that
    // ran again in the next three frames would write its line a second time.
    log->clear();
    engine->runFrames(3);
    EXPECT_FALSE(log->contains("bakwas"));
}

// The count of 9 is well past the 5 in the text, yet the game manager must stay undecided: this
// controller writes progress and never ends the level.
TEST_F(SingleLevelScenes, ThirdSceneOnlyCounts) {
    Node* n = make("Level");
    n->addComponent<TargetManager>();
    auto* scene3 = n->addComponent<TargetManagerScene3>();
    auto* gm = n->addComponent<GameManager>();
    scene3->TargetText = make("Text")->addComponent<UiText>();
    engine->frame();
    TargetManager::NoOfTargetsKilled = 9;
    engine->runFrames(3);
    EXPECT_EQ(scene3->TargetText->text, "Targets Destroyed: 9/5");
    EXPECT_FALSE(gm->decided());
}

using CarGroups = EngineTest;

// Entry g of active is the expected state of group g: level 8 switches on groups 0, 2 and 3, and
// level 17 groups 1, 3, 4 and 5. Level 0 switches on none.
TEST_F(CarGroups, TheLevelActivatesItsGroupsAndLeavesTheRest) {
    struct Case {
        int level;
        std::vector<bool> active;
    };
    const Case cases[] = {{8, {true, false, true, true, false, false}},
                          {17, {false, true, false, true, true, true}},
                          {0, {false, false, false, false, false, false}}};
    for (const Case& c : cases) {
        engine = std::make_unique<Engine>(config());
        GuiManagers_Links::Level = c.level;
        auto* composer = make("Composer")->addComponent<levelsTargeting>();
        std::vector<Node*> groups;
        for (int g = 0; g < 6; ++g) {
            groups.push_back(make("Group_" + std::to_string(g)));
            // Groups start switched off, so a true in the table proves that the composer activated
            // that group and a false that it left it alone.
            groups.back()->setActive(false);
            composer->allLevelz.emplace_back(groups.back());
        }
        engine->frame();
        for (int g = 0; g < 6; ++g)
            EXPECT_EQ(groups[static_cast<size_t>(g)]->activeSelf(), c.active[static_cast<size_t>(g)])
                << "level " << c.level << " group " << g;
    }
}

TEST_F(CarGroups, AMissingGroupIsReported) {
    GuiManagers_Links::Level = 7; // groups 2 and 3
    auto* composer = make("Composer")->addComponent<levelsTargeting>();
    Node* g0 = make("Group_0");
    g0->setActive(false);
    // Three entries give the indices 0 to 2. Level 7 finds index 2, which is g0 and becomes
    // active, while index 3 is past the end and must end in a log line. All entries are the same
    // node, so the activation shows on g0 whichever index was used.
    composer->allLevelz = {g0, g0, g0};
    engine->frame();
    EXPECT_TRUE(g0->activeSelf());
    EXPECT_TRUE(log->contains("levelsTargeting: level 7 uses car group 3, which the scene does not have."));
}

TEST_F(CarGroups, StartMarkerPlacesTheNodeAndStartsTheClock) {
    Node* marker = make("Marker");
    marker->setTag("carPos");
    marker->setPosition({3, 1, -7});
    marker->setEulerAngles({0, 90, 0});
    Node* tank = make("Tank");
    tank->addComponent<carpositions>();
    // The scale is 0 before the first frame, so the component has to do its start-up work although
    // no game time passes, and put the scale back to 1 itself.
    Time::setTimeScale(0); // a result screen loaded this scene
    engine->frame();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_NEAR((tank->position() - Vec3(3, 1, -7)).magnitude(), 0, 1e-5f);
    EXPECT_NEAR(tank->eulerAngles().y, 90, 1e-3f);
}
