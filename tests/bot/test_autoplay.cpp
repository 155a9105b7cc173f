// The bot plays the program from its first screen, headless, as a player would from a fresh install.
#include "tests/test_support.hpp"
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace {

using testing_support::fileText;
using testing_support::runTankgame;

// "level N: completed in S s of game time" -> N: S
std::map<int, double> completions(const std::string& out) {
    std::map<int, double> done;
    const std::regex line(R"(level (\d+): completed in ([0-9.]+) s of game time)");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        done[std::stoi((*it)[1])] = std::stod((*it)[2]);
    return done;
}

} // namespace

TEST(Autoplay, AFreshInstallIsPlayedThroughTheMenusToTheEndOfLevelTwo) {
    const auto dir = testing_support::tempDir("autoplay-1-2");
    const auto prefs = dir / "prefs.json";
    std::filesystem::remove(prefs);
    const int rc = runTankgame("--headless --autoplay 1-2 --seed 7 --prefs " + prefs.string(), dir / "out");
    const std::string out = fileText(dir / "out");
    ASSERT_EQ(rc, 0) << out;

    // Through the menus by taps, in the order a player makes them.
    const std::vector<std::string> steps = {"level 1: tapping Play_Button", "level 1: tapping Level_1",
                                            "level 1: car 1 destroyed",     "level 1: tapping Next_Button",
                                            "level 2: tapping Level_2",     "level 2: completed in"};
    size_t at = 0;
    for (const std::string& s : steps) {
        const size_t found = out.find(s, at);
        ASSERT_NE(found, std::string::npos) << "no '" << s << "' after the steps before it in:\n" << out;
        at = found;
    }
    const std::map<int, double> done = completions(out);
    ASSERT_EQ(done.size(), 2u) << out;
    for (const auto& [level, seconds] : done)
        EXPECT_LT(seconds, 600) << "level " << level;
    // The first two levels are won at the first go: a replay there means shots that miss, as when the
    // forecast let shells graze over a car close by, or a tank that lets the cars wear it down.
    EXPECT_EQ(out.find("failed at"), std::string::npos) << out;

    const auto stored = nlohmann::json::parse(fileText(prefs));
    EXPECT_EQ(stored["levels0"], 2);
    EXPECT_EQ(stored["Completedscore"], 10);
}

// Runs the bot cannot play end with the reason, and nothing is counted under another level's number.
TEST(Autoplay, ALevelItCannotPlayEndsTheRunWithTheReason) {
    const auto dir = testing_support::tempDir("autoplay-refused");
    const auto prefs = dir / "prefs.json";
    struct Case {
        const char* args;
        const char* reason;
    };
    const Case cases[] = {
        {"--autoplay 3", "level 3: locked in the level grid"},
        {"--scene PlayScene --level 7 --autoplay 1", "PlayScene runs level 7, outside the levels 1 to 1"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(prefs);
        EXPECT_EQ(
            runTankgame(std::string("--headless ") + c.args + " --prefs " + prefs.string(), dir / "out"), 1)
            << c.args;
        const std::string out = fileText(dir / "out");
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_NE(out.find("autoplay: 0 of 1 levels completed"), std::string::npos) << out;
        EXPECT_EQ(out.find("destroyed"), std::string::npos) << out;
    }
}
