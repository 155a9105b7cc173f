// Command line of the game.
#pragma once
#include "platform/ads/ad_mode.hpp"
#include "platform/core/screen.hpp"
#include "platform/render/render_settings.hpp"
#include <optional>
#include <string>
#include <vector>

namespace app {

// Limits of the numbers the options take; the parser refuses what lies outside.
inline constexpr float kMaxSeconds = 1e6f;    // about eleven days
inline constexpr float kMinFrameTime = 1e-4f; // the shortest frame a windowed run measures, too
inline constexpr float kDefaultHeadlessSeconds = 10;
inline constexpr int kDefaultAutoplayLast = 5; // --autoplay without levels plays 1 to this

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
    eng::AdMode ads = eng::AdMode::Fill; // how the simulated ad network answers
    int level = -1;                      // GuiManagers' Level before the first scene loads; -1: not given
    bool gles = false;                   // a windowed run asks for OpenGL ES 3.0 first
    std::optional<eng::ShadowQuality> shadows; // not given: the preference store's, else medium
    eng::ScreenInsets safeArea;                // pixels the interface keeps clear at each edge
    bool autoplay = false;                     // the bot plays levels autoplayFirst to autoplayLast
    int autoplayFirst = 1;
    int autoplayLast = kDefaultAutoplayLast;
    std::string recordDir; // every recordEvery-th frame of a windowed run goes there as a PNG
    int recordEvery = 1;
};

// Parses argv; on failure returns nothing and puts a one-line reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usage();
// The frames a headless run lasts: --frames, else --seconds (or 10 s) of --dt frames.
long long headlessFrameLimit(const Options& o);

} // namespace app
