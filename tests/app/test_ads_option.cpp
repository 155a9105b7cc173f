/*
 * Checks the --ads option twice: first what the parser returns, with Fill as the default and a
 * reason for an unknown word, then a whole headless run whose JSON report must carry the chosen
 * mode.
 */
#include "app/options.hpp"
#include "tests/test_support.hpp"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(AdsOption, ChoosesTheNetworkModeAndTheReportNamesIt) {
    std::string error;
    EXPECT_EQ(app::parseOptions({}, error)->ads, eng::AdMode::Fill);
    EXPECT_EQ(app::parseOptions({"--ads", "flaky"}, error)->ads, eng::AdMode::Flaky);
    EXPECT_FALSE(app::parseOptions({"--ads", "sometimes"}, error));
    EXPECT_NE(error.find("--ads needs fill, nofill, slow or flaky, not 'sometimes'"), std::string::npos)
        << error;

    auto dir = testing_support::tempDir("cli-ads");
    // The redirection collects both output streams in out.txt, and the run is limited to 3 frames
    // because just the report matters here.
    const std::string cmd = std::string(TANKGAME_EXE) +
                            " --headless --scene Tank_Core_Test --frames 3 --ads nofill" + " --prefs " +
                            (dir / "p.json").string() + " --report " + (dir / "r.json").string() + " >" +
                            (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "r.json");
    auto report = nlohmann::json::parse(in);
    EXPECT_EQ(report["ads"]["mode"], "nofill");
    EXPECT_EQ(report["ads"]["fill_rate"], 0.0);
    EXPECT_TRUE(report["ads"]["events"].is_array());
}
