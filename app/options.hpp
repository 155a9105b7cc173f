// Command line of the game.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool listScenes = false;
    bool verbose = false;
    std::string scene;  // empty: the first scene of the list
    int frames = -1;    // -1: not given
    float seconds = -1; // -1: not given
    float dt = 1.0f / 60.0f;
    std::string inputFile;
    std::string reportFile;
    std::string screenshotFile;
    std::vector<std::string> watch;
    std::string prefsFile;
    unsigned long long seed = 1;
    int width = 1280;
    int height = 720;
    int level = -1; // GuiManagers' Level before the first scene loads; -1: not given
};

// Parses argv; on failure returns nothing and puts a one-line reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usage();

} // namespace app
