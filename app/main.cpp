// tankgame: the game in a window, or headless for tests, demos and benchmarks.
#include "ads/house_adverts.hpp"
#include "app/options.hpp"
#include "app/run_report.hpp"
#include "bot/autoplay.hpp"
#include "content/game_setup.hpp"
#include "core/game_links.hpp"
#include "core/scene_names.hpp"
#include "platform/ads/ad_network.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include "platform/render/render_system.hpp"
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace {

// The returned 2 becomes the exit code through `return fail(...)`, which keeps these errors apart
// from the 1 of a failed bot run or screenshot.
int fail(const std::string& message) {
    std::cerr << "tankgame: " << message << "\n";
    return 2;
}

// Processor seconds of the whole process, every thread included.
double processCpuSeconds() {
    // The clock counts from the start of the process, so a span is the difference of two readings.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    const auto programStart = std::chrono::steady_clock::now();
    std::string error;
    auto parsed = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) return fail(error);
    app::Options opt = *parsed;
    if (opt.help) {
        std::cout << app::usage();
        return 0;
    }
    // This must precede the --record check: a missing display turns the run headless, and
    // recording then ends with an error instead of producing no pictures.
    if (!opt.headless && !eng::RenderSystem::displayAvailable()) {
        std::cerr << "tankgame: no display found; running headless.\n";
        opt.headless = true;
    }
    if (!opt.recordDir.empty() && opt.headless)
        return fail("--record needs a window (a display, or xvfb-run); a headless run draws nothing");
    eng::Log::setVerbose(opt.verbose);

    // Before the run: a report that cannot be written must not cost the run first.
    app::ReportFile reportFile;
    if (!opt.reportFile.empty() && !reportFile.open(opt.reportFile, error)) return fail(error);

    eng::EngineConfig config;
    config.headless = opt.headless;
    config.frameTime = opt.dt;
    config.screenWidth = opt.width;
    config.screenHeight = opt.height;
    config.prefsPath = opt.prefsFile;
    config.seed = opt.seed;
    config.safeArea = opt.safeArea;

    // Created before the engine, so it is in place while subsystems and content are set up, and it
    // lives until buildReport reads its lines.
    eng::LogCapture captured(false);
    eng::Engine engine(config);
    content::installSubsystems(engine, {!opt.headless, !opt.headless, opt.gles, opt.shadows});
    content::registerContent(engine);
    eng::AdNetwork::install(engine, {opt.ads, opt.seed}).setHouseAdverts(house_adverts::all());

    if (opt.listScenes) {
        for (int i = 0; i < engine.scenes().count(); ++i)
            std::cout << i << " " << engine.scenes().nameAt(i) << "\n";
        return 0;
    }

    if (!opt.inputFile.empty()) {
        auto script = eng::ScriptedInput::fromFile(opt.inputFile, error);
        if (!script) return fail(error);
        engine.input().setBackend(std::make_unique<eng::ScriptedInput>(std::move(*script)));
    }

    int sceneIndex = 0;
    if (!opt.scene.empty()) {
        sceneIndex = engine.scenes().indexOf(opt.scene);
        if (sceneIndex < 0) {
            std::string names;
            for (const auto& n : engine.scenes().names())
                names += (names.empty() ? "" : ", ") + n;
            return fail("unknown scene '" + opt.scene + "'; scenes are: " + names);
        }
    }
    // Without --scene the index stays 0 and has not been checked against the list, so an empty
    // list has to stop here, before loadNow.
    if (engine.scenes().count() == 0) return fail("the scene list is empty");
    if (!opt.recordDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt.recordDir, ec);
        if (ec) return fail("cannot make the directory '" + opt.recordDir + "': " + ec.message());
    }
    // The bot takes the touch screen; it ends the run when its levels are played.
    bot::Autoplay* autoplay = nullptr;
    if (opt.autoplay) {
        bot::AutoplaySettings settings;
        settings.firstLevel = opt.autoplayFirst;
        settings.lastLevel = opt.autoplayLast;
        autoplay = &bot::Autoplay::install(engine, settings);
    }
    // Set before loadNow, so the scene finds its level when it starts. A negative option means
    // none was given; then the play scene, if named by --scene, gets 1 and other scenes leave
    // Level untouched.
    if (opt.level >= 0)
        GuiManagers_Links::Level = opt.level; // as the level selection would
    else if (opt.scene == scene_names::kPlayScene)
        GuiManagers_Links::Level = 1; // a first player's level
    engine.scenes().loadNow(engine, sceneIndex);

    // Headless runs count frames of --dt; windowed runs measure real frame times, so --seconds is time.
    long long frameLimit = -1;
    // A negative limit means no limit. A windowed run with neither --frames nor --seconds keeps
    // both at -1 and lasts until the engine is asked to quit.
    double secondsLimit = -1;
    // The bot, without --frames or --seconds, ends the run itself.
    const bool untilBotIsDone = autoplay && opt.frames < 0 && opt.seconds < 0;
    // Headless runs without the bot take this branch whatever else is set, so they have a frame
    // limit. In a window, giving --frames keeps the seconds limit from being set.
    if (!untilBotIsDone && (opt.headless || opt.frames >= 0))
        frameLimit = app::headlessFrameLimit(opt);
    else if (!untilBotIsDone && opt.seconds >= 0)
        secondsLimit = opt.seconds;

    auto wallStart = std::chrono::steady_clock::now();
    auto last = wallStart;
    auto firstFrameEnd = wallStart;
    double firstFrameCpu = 0;
    app::RunStats stats;
    // The small tolerance absorbs rounding in the summed frame times: with a limit of 1, a sum of
    // 0.9999999 already ends the loop instead of costing one more frame.
    while (!engine.quitRequested() && (frameLimit < 0 || stats.frames < frameLimit) &&
           (secondsLimit < 0 || stats.simulatedSeconds < secondsLimit - 1e-6) &&
           !(autoplay && autoplay->finished())) {
        // A recorded run steps by the fixed frame time too: its frames are evenly spaced in game time.
        float dt = opt.dt;
        if (!opt.headless && opt.recordDir.empty()) {
            auto now = std::chrono::steady_clock::now();
            // The upper bound keeps a hitch from becoming one huge step: after a pause of 2
            // seconds the game advances by 0.1. Simulated time then falls behind the wall clock,
            // and the --seconds limit counts simulated time.
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), app::kMinFrameTime, 0.1f);
            // No frame precedes the first one, so the measured gap would be close to zero; the
            // nominal step is used instead.
            if (stats.frames == 0) dt = opt.dt;
            last = now;
        }
        engine.frame(dt);
        // The count is raised later in the loop, so the very first frame is saved. With
        // recordEvery 3, frames 0, 3 and 6 become files 000000, 000001 and 000002, a sequence
        // without gaps.
        if (!opt.recordDir.empty() && stats.frames % opt.recordEvery == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06lld.png", stats.frames / opt.recordEvery);
            content::saveScreenshot(engine, (std::filesystem::path(opt.recordDir) / name).string());
        }
        // Marks where start-up ends: both readings serve as the zero point for the averages below,
        // which leave the first frame out.
        if (stats.frames == 0) {
            firstFrameEnd = std::chrono::steady_clock::now();
            firstFrameCpu = processCpuSeconds();
        }
        ++stats.frames;
        stats.simulatedSeconds += dt;
    }
    const auto wallEnd = std::chrono::steady_clock::now();
    // Counted from after the scene load, unlike startSeconds, which runs from the top of main to
    // the end of the first frame.
    stats.wallSeconds = std::chrono::duration<double>(wallEnd - wallStart).count();
    if (!opt.headless && stats.frames > 0) {
        stats.startSeconds = std::chrono::duration<double>(firstFrameEnd - programStart).count();
        const double after = std::chrono::duration<double>(wallEnd - firstFrameEnd).count();
        // Needs a second frame, or there is no interval to divide by. For example, 301 frames with
        // 5 seconds after the first give 300 / 5 = 60 frames per second; 1.5 processor seconds in
        // that span give 5 ms per frame. Since all threads are summed, that figure can exceed the
        // real time of a frame.
        if (stats.frames > 1 && after > 0) {
            stats.framesPerSecond = static_cast<double>(stats.frames - 1) / after;
            stats.cpuMsPerFrame =
                1000 * (processCpuSeconds() - firstFrameCpu) / static_cast<double>(stats.frames - 1);
        }
    }

    int rc = 0;
    if (autoplay) {
        std::printf("autoplay: wall %.1f s, game %.1f s, %lld frames\n", stats.wallSeconds,
                    stats.simulatedSeconds, stats.frames);
        if (!autoplay->succeeded()) rc = 1;
    }
    // A failed screenshot sets the exit code but does not return, so the preferences and the
    // report are still written.
    if (!opt.screenshotFile.empty() && !content::saveScreenshot(engine, opt.screenshotFile)) {
        std::cerr << "tankgame: could not write the screenshot '" << opt.screenshotFile << "'\n";
        rc = 1;
    }
    engine.prefs().save();
    if (!opt.reportFile.empty()) {
        auto report = app::buildReport(engine, stats, captured.lines(), opt.watch);
        // A report that fails to write returns 2, replacing a 1 set earlier. The preferences have
        // been saved by then.
        if (!reportFile.write(report, error)) return fail(error);
    }
    return rc;
}
