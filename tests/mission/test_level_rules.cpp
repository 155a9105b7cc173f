// The level tables and the texts of the mission, as plain functions.
#include "mission/countdown_timer.hpp"
#include "mission/level_setup.hpp"
#include "mission/player_energy.hpp"
#include "mission/target_manager.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>
#include <numeric>

using namespace eng;
using testing_support::EngineTest;

// Checks the rules that turn a level number into a goal, car groups and display texts, mostly as
// tables of input and expected result. The functions need no engine and share no state, so cases
// can be added in any order. Only the countdown at the end runs on an engine, because it depends
// on game time and on the text it writes.
TEST(LevelRules, GoalOfEachLevel) {
    struct Case {
        int level, goal;
    };
    // Up to level 20 the goal is the level number. From 21 on the goals 11 to 20 repeat every ten
    // levels: 155 ends in 5, like 15, and gives 15, and 2010 gives 20. Numbers below 1 or above
    // 2010 give 0.
    const Case cases[] = {{1, 1},     {5, 5},     {10, 10}, {11, 11}, {12, 12},  {13, 13},   {19, 19},
                          {20, 20},   {21, 11},   {22, 12}, {29, 19}, {30, 20},  {31, 11},   {155, 15},
                          {2001, 11}, {2010, 20}, {0, 0},   {-4, 0},  {2011, 0}, {100000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(mission::levelGoal(c.level), c.goal) << "level " << c.level;
}

TEST(LevelRules, CarGroupsOfEachLevel) {
    struct Case {
        int level;
        std::vector<int> groups;
    };
    // The order inside a list counts, as whole vectors are compared. The lists repeat like the
    // goals: 2007 has the groups of level 17, and a level out of range has none.
    const Case cases[] = {
        {1, {0}},
        {2, {1}},
        {3, {2}},
        {4, {3}},
        {5, {4}},
        {6, {5}},
        {7, {2, 3}},
        {8, {0, 2, 3}},
        {9, {1, 2, 3}},
        {10, {1, 2, 4}},
        {11, {5, 4}},
        {12, {5, 4, 0}},
        {13, {5, 4, 1}},
        {14, {5, 4, 2}},
        {15, {5, 4, 3}},
        {16, {5, 4, 0, 3}},
        {17, {5, 4, 1, 3}},
        {18, {5, 4, 2, 3}},
        {19, {5, 4, 0, 2, 3}},
        {20, {5, 4, 0, 1, 2, 3}},
        {2010, {5, 4, 0, 1, 2, 3}},
        {2007, {5, 4, 1, 3}},
        {0, {}},
        {-1, {}},
        {2011, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mission::levelGroups(c.level), c.groups) << "level " << c.level;
}

// With groups of 1 to 6 cars (the gameplay scene's), every level finds enough cars for its goal.
TEST(LevelRules, EveryLevelHasCarsEnoughForItsGoal) {
    for (int level = mission::kFirstLevel; level <= mission::kLastLevel; ++level) {
        const auto groups = mission::levelGroups(level);
        // Group g is taken to hold g + 1 cars. Level 10 uses groups 1, 2 and 4, so 2 + 3 + 5 = 10
        // cars, exactly its goal; taking one car out of a group would make such a level impossible
        // to win.
        const int cars =
            std::accumulate(groups.begin(), groups.end(), 0, [](int n, int g) { return n + g + 1; });
        // An assertion, so the loop stops at the first level that falls short and does not report
        // one after another.
        ASSERT_GE(cars, mission::levelGoal(level)) << "level " << level;
    }
}

TEST(LevelRules, ProgressAndLevelTexts) {
    EXPECT_EQ(mission::progressText(3, 5), "Targets Destroyed: 3/5");
    EXPECT_EQ(mission::progressText(4, 14), "Targets Destroyed: 4/14");
    EXPECT_EQ(mission::progressText(0, 20), "Targets Destroyed: 0/20");
    EXPECT_EQ(mission::levelText(12), "LEVEL : 12");
    EXPECT_EQ(mission::levelText(0), "LEVEL : 0");
    EXPECT_EQ(mission::levelText(-7), "LEVEL : -7");
}

TEST(LevelRules, TimeLeftHasAtLeastTwoDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are rounded to the nearest whole, with 0.5 going up to 01, then padded to two
    // digits. A minus sign comes before the padding (-03), but a value that rounds to zero shows
    // none: -0.4 gives 00.
    const Case cases[] = {{7.2f, "Time Left: 07"},  {0.4f, "Time Left: 00"},    {0.5f, "Time Left: 01"},
                          {59.5f, "Time Left: 60"}, {125, "Time Left: 125"},    {-3, "Time Left: -03"},
                          {-0.4f, "Time Left: 00"}, {-10.6f, "Time Left: -11"}, {0, "Time Left: 00"}};
    for (const Case& c : cases)
        EXPECT_EQ(mission::timeLeftText(c.seconds), c.text) << c.seconds;
}

TEST(LevelRules, PercentTextIsWholePercent) {
    struct Case {
        float percent;
        const char* text;
    };
    // 2.0000002 stands for the small error that repeated float subtraction leaves behind; it must
    // not show up as decimals.
    const Case cases[] = {{100, "100%"},  {98, "98%"},        {49.6f, "50%"},
                          {49.4f, "49%"}, {2.0000002f, "2%"}, {0, "0%"}};
    for (const Case& c : cases)
        EXPECT_EQ(mission::percentText(c.percent), c.text) << c.percent;
}

using TimerCountdown = EngineTest;

// The countdown runs in game time and goes on below zero.
TEST_F(TimerCountdown, CountsDownInGameTimeAndPastZero) {
    auto* text = make("Text")->addComponent<UiText>();
    auto* timer = make("Timer")->addComponent<Timer>();
    timer->TimerText = text;
    timer->timeRemaining = 3;
    // 3 - 1 = 2. The frame times need not add up to exactly one second, but the rounding of the
    // text absorbs the difference.
    engine->runSeconds(1);
    EXPECT_EQ(text->text, "Time Left: 02");
    Time::setTimeScale(0);
    // With the clock stopped these 5 s take nothing off. The 5 s after it is set going do: 2 - 5 =
    // -3.
    engine->runSeconds(5);
    EXPECT_EQ(text->text, "Time Left: 02");
    Time::setTimeScale(1);
    engine->runSeconds(5);
    EXPECT_EQ(text->text, "Time Left: -03");
}
