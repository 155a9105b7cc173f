/*
 * Tests the command line at two levels. The Options tests call parseOptions and headlessFrameLimit
 * directly, and ShadowSetting installs the subsystems in an engine of its own. The TankgameCli
 * tests mostly start the real program through runTankgame, then check its exit code, its captured
 * output and the JSON report it wrote. Each of those works in its own temporary folder, and input
 * scripts are written inside a block of their own so that the stream is closed before the program
 * reads the file.
 */
#include "app/options.hpp"
#include "content/game_setup.hpp"
#include "core/pref_keys.hpp"
#include "platform/core/prefs.hpp"
#include "platform/input/input_script.hpp"
#include "platform/render/render_system.hpp"
#include "tests/test_support.hpp"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using testing_support::fileText;
using testing_support::runTankgame;

TEST(Options, BadOptionsGetAClearReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // Each reason is only a part of the message, looked up with find, so the full text may say
    // more. The nan row matters because nan compares false with every number: a plain test for < 0
    // would let it through.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--seconds", "-1"}, "--seconds needs a number >= 0"},
        {{"--dt", "0"}, "--dt needs a number in (0, 1]"},
        {{"--size", "800"}, "--size needs WxH"},
        {{"--size", "8x8"}, "--size needs WxH"},
        {{"--seed", "x"}, "--seed needs a whole number"},
        // Finite as doubles, but a frame time that rounds to nothing and a length that overflows a float.
        {{"--dt", "1e-45"}, "--dt needs a number in (0, 1], at least 0.0001"},
        {{"--dt", "0.00001"}, "--dt needs a number in (0, 1], at least 0.0001"},
        {{"--seconds", "1e39"}, "--seconds needs a number >= 0 and at most 1000000"},
        {{"--seconds", "1e7"}, "--seconds needs a number >= 0 and at most 1000000"},
        {{"--seconds", "nan"}, "--seconds needs a number >= 0"},
        {{"--frames", "99999999999"}, "--frames needs a whole number"},
        {{"--shadows", "ultra"}, "--shadows needs off, low, medium or high, not 'ultra'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::parseOptions(c.args, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    auto o = app::parseOptions(
        {"--headless", "--size", "640x480", "--watch", "A,B/C", "--seed", "7", "--dt", "0.01"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, 640);
    // The list is split at commas only; the slash stays, so B/C is one entry that names a path.
    EXPECT_EQ(o->watch, (std::vector<std::string>{"A", "B/C"}));
    EXPECT_EQ(o->seed, 7u);
}

TEST(Options, HeadlessRunsAlwaysEnd) {
    struct Case {
        std::vector<std::string> args;
        long long frames;
    };
    // With no limit given a run gets 600 frames, and --frames wins over --seconds. Otherwise the
    // length is divided by the frame time: 3600 s at 60 frames a second give 216000, and 1000000 /
    // 0.0625 gives 16000000. Neither 0.05 nor 0.01 has an exact binary form, yet their quotient
    // must come out as 5, not 4 or 6.
    const Case cases[] = {
        {{}, 600},
        {{"--frames", "5", "--seconds", "9"}, 5},
        {{"--seconds", "3600"}, 216000},
        {{"--seconds", "1000000", "--dt", "0.0625"}, 16000000},
        {{"--seconds", "0.05", "--dt", "0.01"}, 5},
    };
    for (const Case& c : cases) {
        std::string error;
        auto o = app::parseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(app::headlessFrameLimit(*o), c.frames);
    }
}

TEST(TankgameCli, HeadlessRunWritesAReportOfWatchedTanks) {
    auto dir = testing_support::tempDir("cli-report");
    auto report = dir / "r.json";
    int rc =
        runTankgame("--headless --scene Tank_Core_Test --seconds 5 --prefs " + (dir / "p.json").string() +
                        " --report " + report.string() + " --watch Tank_1,Tank_2",
                    (dir / "out.txt").string());
    ASSERT_EQ(rc, 0) << fileText(dir / "out.txt");
    auto r = nlohmann::json::parse(fileText(report));
    EXPECT_EQ(r["frames"], 300);
    // The 300 frames of 1/60 s add up with rounding, so the time is compared with a tolerance
    // while the frame count is exact.
    EXPECT_NEAR(r["simulated_seconds"].get<double>(), 5.0, 1e-3);
    auto tank2 = r["nodes"]["Tank_2"];
    EXPECT_EQ(tank2["tag"], "Untagged");
    EXPECT_EQ(tank2["position"][2], 20.0);
    auto fields = tank2["components"][0]["fields"];
    EXPECT_EQ(tank2["components"][0]["class"], "Tank_ID_Control_CS");
    EXPECT_EQ(fields["Tank_ID"], 2); // asked for 1, which Tank_1 holds
    EXPECT_EQ(fields["Current_ID"], 1);
}

TEST(TankgameCli, BadInputIsRefusedWithANonZeroExit) {
    auto dir = testing_support::tempDir("cli-bad");
    { std::ofstream(dir / "in.txt") << "# drive\n0.5 key w down\n1.0 key nosuchkey down\n"; }
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --scene Nowhere", "unknown scene 'Nowhere'"},
        {"--headless --input " + (dir / "in.txt").string(), "line 3"},
        {"--headless --input " + (dir / "missing.txt").string(), "missing.txt"},
        {"--nonsense", "unknown option"},
    };
    for (const Case& c : cases) {
        // One frame is enough: if a bad input were accepted by mistake, the run would end at once
        // and fail on its exit code.
        int rc = runTankgame(c.args + " --frames 1", (dir / "out.txt").string());
        EXPECT_NE(rc, 0) << c.args;
        EXPECT_NE(fileText(dir / "out.txt").find(c.message), std::string::npos) << fileText(dir / "out.txt");
    }
}

TEST(TankgameCli, SameSeedAndScriptGiveTheSameRun) {
    auto dir = testing_support::tempDir("cli-repeat");
    { std::ofstream(dir / "in.txt") << "0.2 key 2 down\n0.3 key 2 up\n"; }
    std::string base = "--headless --scene Tank_Core_Test --seconds 1 --seed 9 --input " +
                       (dir / "in.txt").string() + " --prefs " + (dir / "p.json").string() +
                       " --watch Tank_1,Tank_2 --report ";
    ASSERT_EQ(runTankgame(base + (dir / "a.json").string(), (dir / "o1").string()), 0);
    ASSERT_EQ(runTankgame(base + (dir / "b.json").string(), (dir / "o2").string()), 0);
    auto a = nlohmann::json::parse(fileText(dir / "a.json"));
    auto b = nlohmann::json::parse(fileText(dir / "b.json"));
    EXPECT_EQ(a["nodes"], b["nodes"]);
    // Two runs that both ignored the script would also be equal, so this checks that the key press
    // really changed the selected tank.
    EXPECT_EQ(a["nodes"]["Tank_1"]["components"][0]["fields"]["Current_ID"], 2); // the script pressed 2
}

// Where the program's memory happens to lie must not change the run: the same fight, with report names
// of other lengths and an option given at its default, which move the heap's blocks about.
TEST(TankgameCli, AFightPlaysTheSameWhereverTheHeapLies) {
    auto dir = testing_support::tempDir("cli-heap");
    const std::string base = "--headless --scene AI_Arena --seconds 20 --prefs " + (dir / "p.json").string() +
                             " --watch Red_1/MainBody,Blue_1/MainBody,Red_2/MainBody,Blue_2/MainBody";
    const std::string reports[] = {"a.json", "a_report_whose_name_is_a_good_deal_longer_than_the_first.json",
                                   "c.json"};
    // Run 0 is the reference, run 1 differs in the length of the report's name, and run 2 spells
    // out the default ad mode. Nothing in the game should depend on either, so the watched nodes
    // must match exactly after 20 s of fighting.
    const std::string extras[] = {"", "", " --ads fill"};
    std::vector<nlohmann::json> runs;
    for (int i = 0; i < 3; ++i) {
        const auto report = dir / reports[i];
        ASSERT_EQ(runTankgame(base + extras[i] + " --report " + report.string(), (dir / "out.txt").string()),
                  0)
            << fileText(dir / "out.txt");
        runs.push_back(nlohmann::json::parse(fileText(report))["nodes"]);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], runs[2]);
}

TEST(TankgameCli, TheDemoScriptOfMakePlayParses) {
    std::string error;
    auto script =
        eng::ScriptedInput::fromFile(std::string(TANK_SOURCE_DIR) + "/scripts/demo-input.txt", error);
    ASSERT_TRUE(script) << error;
    // A script holding nothing but comments could parse without an error, so at least one event
    // must be waiting.
    EXPECT_GT(script->remaining(), 0u);
}

TEST(TankgameCli, ReportPathIsCheckedBeforeTheRun) {
    auto dir = testing_support::tempDir("cli-report-first");
    struct Case {
        std::string report;
        std::string message;
    };
    // The first path lies in a folder that does not exist; the second exists but is a folder
    // itself, and so needs a reason of its own.
    const Case cases[] = {
        {"/nonexistent/folder/r.json", "cannot write the report to '/nonexistent/folder/r.json'"},
        {dir.string(), "it is not a regular file"},
    };
    for (const Case& c : cases) {
        // The unknown scene would stop the run too; the report is refused first, before anything runs.
        int rc = runTankgame("--headless --scene Nowhere --seconds 3600 --report " + c.report,
                             (dir / "out.txt").string());
        EXPECT_NE(rc, 0);
        const std::string out = fileText(dir / "out.txt");
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("unknown scene"), std::string::npos) << out;
    }
}

TEST(TankgameCli, ReportOfTextThatIsNotUtf8IsWrittenWhole) {
    auto dir = testing_support::tempDir("cli-utf8");
    auto report = dir / "r.json";
    // The byte ff can never occur in UTF-8, and the JSON library by default throws when it writes
    // such a string. The name therefore has to be repaired first: it comes back as U+FFFD, which
    // is the three bytes ef bf bd.
    int rc = runTankgame("--headless --scene Tank_Core_Test --frames 3 --prefs " + (dir / "p.json").string() +
                             " --watch \xff,Tank_1 --report " + report.string(),
                         (dir / "out.txt").string());
    ASSERT_EQ(rc, 0) << fileText(dir / "out.txt");
    auto r = nlohmann::json::parse(fileText(report));
    EXPECT_EQ(r["nodes"]["\xef\xbf\xbd"]["found"], false) << "the name, with a replacement character";
    EXPECT_EQ(r["nodes"]["Tank_1"]["found"], true);
    // No file with .tmp in its name may stay behind next to the finished report.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(TankgameCli, DevicesAndPipesAreRefusedOrLeftAlone) {
    auto dir = testing_support::tempDir("cli-devices");
    const auto fifo = dir / "pipe";
    // Opening a pipe for reading blocks until something opens it for writing, and /dev/zero never
    // ends, so a program that simply read either one would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // An input script must be a regular file; a preference file that is not one is left untouched.
    EXPECT_NE(runTankgame("--headless --frames 2 --input /dev/zero", (dir / "out.txt").string()), 0);
    EXPECT_NE(fileText(dir / "out.txt").find("input script '/dev/zero' is not a regular file"),
              std::string::npos);
    // Unlike a bad input script, a bad preference path does not stop the run: the exit code stays
    // 0 and the output names the path with the reason.
    for (const std::string& prefs : {fifo.string(), std::string("/dev/zero")}) {
        // The first scene reads its preferences as it starts.
        EXPECT_EQ(runTankgame("--headless --frames 30 --prefs " + prefs, (dir / "out.txt").string()), 0);
        EXPECT_NE(fileText(dir / "out.txt").find("'" + prefs + "': it is not a regular file"),
                  std::string::npos)
            << fileText(dir / "out.txt");
    }
}

TEST(Options, LevelIsAWholeNumberOfAnExistingLevel) {
    std::string error;
    auto o = app::parseOptions({"--level", "12"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->level, 12);
    // The value -1 stands for "not given". It cannot be confused with a typed level, because "-1"
    // is among the refused words below, as are 0 and 2011 just outside the range.
    EXPECT_EQ(app::parseOptions({}, error)->level, -1) << "not given: the menus choose";
    for (const char* bad : {"0", "2011", "-1", "x", "1.5"}) {
        EXPECT_FALSE(app::parseOptions({"--level", bad}, error)) << bad;
        EXPECT_NE(error.find("--level needs a whole number from 1 to 2010"), std::string::npos) << error;
    }
}

// The option decides for its run; without it the stored setting does, and a stored word that means nothing
// leaves the default.
struct ShadowSetting : testing_support::EngineTest {};
TEST_F(ShadowSetting, TheOptionElseTheStoreElseMedium) {
    std::string error;
    auto o = app::parseOptions({"--shadows", "off"}, error);
    ASSERT_TRUE(o && o->shadows) << error;
    EXPECT_EQ(*o->shadows, eng::ShadowQuality::Off);
    // Without the option the field stays empty instead of holding a default, which is what lets
    // the stored setting decide.
    EXPECT_FALSE(app::parseOptions({}, error)->shadows);

    struct Case {
        const char* stored;
        std::optional<eng::ShadowQuality> option;
        float distance;
        int taps;
    };
    // Medium means 80 and 1 tap, high 100 and 4, low 40 and 1, off 0 and 1. The word "sharp" is
    // unknown and falls back to medium. In the last two rows the option contradicts the store and
    // must win.
    const Case cases[] = {{"", std::nullopt, 80, 1},
                          {"high", std::nullopt, 100, 4},
                          {"low", std::nullopt, 40, 1},
                          {"sharp", std::nullopt, 80, 1},
                          {"high", eng::ShadowQuality::Off, 0, 1},
                          {"low", eng::ShadowQuality::High, 100, 4}};
    for (const Case& c : cases) {
        // A new engine for each row keeps one row's settings out of the next. The preference has
        // to be stored before installSubsystems, whose result is checked right after it.
        eng::Engine engine(config());
        engine.prefs().setString(pref_keys::kShadows, c.stored);
        content::installSubsystems(engine, {false, false, false, c.option});
        const eng::RenderSettings& s = engine.subsystem<eng::RenderSystem>()->settings();
        EXPECT_EQ(s.shadowDistance, c.distance) << c.stored;
        EXPECT_EQ(s.shadowTaps, c.taps) << c.stored;
    }
}

// A script walks the menus by button names; the report tells which scenes it reached and when, and what
// could be tapped at the end. A name that is not on screen is an error line naming what is.
TEST(TankgameCli, TapsByNameWalkTheMenusAndTheReportTellsWhereTheyLed) {
    auto dir = testing_support::tempDir("cli-taps");
    { std::ofstream(dir / "in.txt") << "0.5 tap Play_Button\n1.0 tap No_Such_Button\n1.5 tap Level_1\n"; }
    ASSERT_EQ(runTankgame("--headless --scene MainMenuFinal --seconds 5 --ads nofill --prefs " +
                              (dir / "p.json").string() + " --input " + (dir / "in.txt").string() +
                              " --report " + (dir / "r.json").string(),
                          (dir / "o").string()),
              0)
        << fileText(dir / "o");
    // The failed tap at 1.0 s is reported but does not end the run: the exit code is 0 and the tap
    // on Level_1 at 1.5 s still works.
    EXPECT_NE(fileText(dir / "o").find("cannot tap 'No_Such_Button'"), std::string::npos)
        << fileText(dir / "o");
    const auto report = nlohmann::json::parse(fileText(dir / "r.json"));
    const auto& visits = report["scenes_loaded"];
    ASSERT_EQ(visits.size(), 2u) << visits.dump();
    EXPECT_EQ(visits[0]["name"], "MainMenuFinal");
    EXPECT_EQ(visits[0]["frame"], 0);
    EXPECT_EQ(visits[1]["name"], "PlayScene");
    // The tap at 1.5 s falls on frame 90 at 60 frames a second, so the scene must load later than
    // that.
    EXPECT_GT(visits[1]["frame"].get<int>(), 90) << "the level loads after the menu's wait";
    bool pause = false;
    for (const auto& b : report["buttons"]) {
        ASSERT_EQ(b["rect"].size(), 4u);
        // One button is enough, provided it can be pressed, its rectangle's third value is above
        // zero and its name contains "Pause".
        pause = pause || (b["interactable"] == true && b["rect"][2].get<float>() > 0 &&
                          b["name"].get<std::string>().find("Pause") != std::string::npos);
    }
    EXPECT_TRUE(pause) << report["buttons"].dump();
}

// Started straight in the gameplay scene, a run plays level 1: level 0 has no goal to reach.
TEST(TankgameCli, PlaySceneWithoutALevelPlaysLevelOne) {
    auto dir = testing_support::tempDir("cli-playscene");
    ASSERT_EQ(runTankgame("--headless --scene PlayScene --frames 2 --watch Target_Text --prefs " +
                              (dir / "p.json").string() + " --report " + (dir / "r.json").string(),
                          (dir / "o").string()),
              0)
        << fileText(dir / "o");
    const auto report = nlohmann::json::parse(fileText(dir / "r.json"));
    std::string text;
    // The components are searched by class, not by position. If no UiText is found the string
    // stays empty and the comparison fails.
    for (const auto& c : report["nodes"]["Target_Text"]["components"])
        if (c["class"] == "UiText") text = c["fields"]["text"];
    EXPECT_EQ(text, "Targets Destroyed: 0/1");
}

// A script follows the mission by its classes, the level comes from the command line, and the report
// tells the clock's state: the back key pauses the game.
TEST(TankgameCli, LevelFromTheCommandLineAndComponentsWatchedByClass) {
    auto dir = testing_support::tempDir("cli-mission");
    { std::ofstream(dir / "in.txt") << "0.5 key escape down\n0.6 key escape up\n"; }
    // A leading colon watches by class instead of by name. The report then holds an array of all
    // the matching nodes, empty for a class without matches, whereas a plain name such as
    // Target_Text gives a single object.
    const std::string base = "--headless --scene Mission_Test --level 12 --seconds 1 --prefs " +
                             (dir / "p.json").string() +
                             " --watch :TargetManagerScene1,:UiButton,:NoSuchClass,Target_Text";
    ASSERT_EQ(runTankgame(base + " --report " + (dir / "a.json").string(), (dir / "o1").string()), 0)
        << fileText(dir / "o1");
    auto a = nlohmann::json::parse(fileText(dir / "a.json"));
    EXPECT_EQ(a["scene"], "Mission_Test");
    EXPECT_EQ(a["time_scale"], 1.0);
    auto level = a["nodes"][":TargetManagerScene1"];
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0]["path"], "Mission");
    EXPECT_GT(a["nodes"][":UiButton"].size(), 5u) << "inactive screens' buttons are listed, too";
    EXPECT_EQ(a["nodes"][":NoSuchClass"], nlohmann::json::array());
    bool sawText = false;
    for (const auto& c : a["nodes"]["Target_Text"]["components"])
        if (c["class"] == "UiText") sawText = c["fields"]["text"] == "Targets Destroyed: 0/12";
    EXPECT_TRUE(sawText) << a["nodes"]["Target_Text"].dump();

    // The same run again, now with the escape key pressed at 0.5 s. Since the first run ended with
    // a time scale of 1, the 0 expected here comes from the key.
    ASSERT_EQ(
        runTankgame(base + " --input " + (dir / "in.txt").string() + " --report " + (dir / "b.json").string(),
                    (dir / "o2").string()),
        0)
        << fileText(dir / "o2");
    auto b = nlohmann::json::parse(fileText(dir / "b.json"));
    EXPECT_EQ(b["time_scale"], 0.0);
    EXPECT_EQ(b["nodes"][":TargetManagerScene1"][0]["components"].size(), level[0]["components"].size());
}
