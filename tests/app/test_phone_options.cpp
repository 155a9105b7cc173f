// The command line's phone options: the API to draw with and the safe-area insets.
#include "app/options.hpp"
#include "tests/test_support.hpp"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

TEST(PhoneOptions, GlesAndSafeAreaParse) {
    std::string error;
    auto o = app::parseOptions({"--gles", "--safe-area", "80,0,80,12"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->gles);
    EXPECT_EQ(o->safeArea, (eng::ScreenInsets{80, 0, 80, 12}));
    auto plain = app::parseOptions({}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->gles);
    EXPECT_EQ(plain->safeArea, eng::ScreenInsets{});
    // The insets take 200 of the height. On the given 720 that leaves 520, and the room can be
    // judged only once the whole command line is read, since --size follows.
    auto sized = app::parseOptions({"--safe-area", "0,100,0,100", "--size", "1600x720"}, error);
    ASSERT_TRUE(sized) << "the size may come after the insets: " << error;
}

TEST(PhoneOptions, BadSafeAreasAreRefusedWithTheReason) {
    std::string error;
    // The rows cover too few and too many numbers, a letter, a negative, a fraction and a gap
    // between commas; the same reason must come back for each.
    for (const char* bad : {"80,0,80", "80,0,80,0,0", "a,0,0,0", "-1,0,0,0", "1.5,0,0,0", "80,,80,0", ""}) {
        EXPECT_FALSE(app::parseOptions({"--safe-area", bad}, error)) << bad;
        EXPECT_NE(error.find("--safe-area needs four whole numbers L,T,R,B"), std::string::npos) << error;
    }
    // Left and right together take 640 + 640 = 1280, the whole default width, so nothing is left
    // to draw on.
    EXPECT_FALSE(app::parseOptions({"--safe-area", "640,0,640,0"}, error));
    EXPECT_NE(error.find("--safe-area leaves no room on a 1280x720 screen"), std::string::npos) << error;
    EXPECT_FALSE(app::parseOptions({"--safe-area"}, error));
}

using testing_support::fileText;
using testing_support::runTankgame;

// The whole program, as a phone would have it: a notched screen, then the app sent away and back.
TEST(PhoneOptions, AHeadlessRunPlaysTheAppGoingAwayAndComingBack) {
    const auto dir = testing_support::tempDir("phone-cli");
    { std::ofstream(dir / "in.txt") << "0.4 app background\n0.7 app foreground\n"; }
    // The script sends the app away at 0.4 s and back at 0.7 s, and the run ends at 1 s. The
    // report therefore shows the state about 0.3 s after the return, when the pause screen must
    // still be up.
    const std::string args = "--headless --scene Mission_Test --level 3 --seconds 1 --size 1600x720 "
                             "--safe-area 80,0,80,0 --watch Pause_Canvas --prefs " +
                             (dir / "p.json").string() + " --input " + (dir / "in.txt").string() +
                             " --report " + (dir / "r.json").string();
    ASSERT_EQ(runTankgame(args, (dir / "out").string()), 0) << fileText(dir / "out");
    const auto report = nlohmann::json::parse(fileText(dir / "r.json"));
    EXPECT_EQ(report["time_scale"], 0.0) << "still paused after coming back";
    EXPECT_EQ(report["nodes"]["Pause_Canvas"]["active"], true);
}
