// Costs of the gameplay scene. Headless: a PlayScene frame (the city, the player's tank, 21 police cars and
// the loose props) against a frame of the player's tank alone on flat ground, both measured in the same
// run. Windowed (needs a display, e.g. xvfb-run -s "-screen 0 1280x720x24"): PlayScene's frame time at
// 1280 x 720 with its draw calls, from the orbit camera and through the gun sight.
#include "bench/window_probes.hpp"
#include "content/game_setup.hpp"
#include "content/hud.hpp"
#include "content/play_scene.hpp"
#include "content/proving_ground.hpp"
#include "content/shooting_range.hpp"
#include "controls/game_manager.hpp"
#include "core/game_controller.hpp"
#include "core/menu_links.hpp"
#include "core/tank_names.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/core/templates.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render_system.hpp"
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cstdio>
#include <memory>

using namespace eng;
using namespace bench_probes;

namespace {

// Levels ending in 0 from 20 on bring out every car group: all 21 cars hunt the tank.
constexpr int kAllCarsLevel = 20;

EngineConfig quietConfig() {
    EngineConfig c;
    c.prefsPath = "/tmp/tankgame-bench-city-prefs.json";
    return c;
}

// The player's tank of PlayScene with its HUD, alone on the proving ground's flat ground.
void buildTankAlone(Engine& engine) {
    content::addGround(engine);
    content::addSunlight(engine);
    engine.createNode(std::string(tank::kGameController))->addComponent<Game_Controller_CS>();
    content::registerShootingRangeTanks(engine);
    if (Node* tmpl = engine.templates().load(content::kShootingRangePlayerPath))
        engine.instantiate(*tmpl, Vec3::zero(), Quat::identity())->setName("Player_Tank");
    content::addTankHud(engine);
}

// Holds the drive stick hard right: the tank pivots on the spot, its tracks and wheels at work, and stays
// where the cars expect it.
void pivot(Engine& engine) {
    const auto layout =
        content::TouchHudLayout::forScreen(float(engine.screenWidth()), float(engine.screenHeight()));
    const Vec2 rest = layout.joystickKnob.center();
    engine.input().touchEvent(1, TouchPhase::Began, rest);
    engine.frame();
    engine.input().touchEvent(1, TouchPhase::Moved, {layout.joystickReach.xMax() - 1, rest.y});
}

// driving: the tank pivots all the time; otherwise it stands and falls asleep.
std::unique_ptr<Engine> headlessEngine(bool city, bool driving) {
    auto engine = std::make_unique<Engine>(quietConfig());
    content::installSubsystems(*engine, {});
    if (city) {
        GuiManagers_Links::Level = kAllCarsLevel;
        content::buildPlayScene(*engine);
    } else
        buildTankAlone(*engine);
    if (driving) pivot(*engine);
    engine->runSeconds(driving ? 2 : 5); // the tank settles (or asleep), the props come to rest
    return engine;
}

double msPerFrame(Engine& engine, int frames) {
    const auto t0 = WallClock::now();
    engine.runFrames(frames);
    return msSince(t0) / frames;
}

void BM_TankAloneFrame(benchmark::State& state) {
    LogCapture quiet(false);
    const bool driving = state.range(0) == 1;
    auto engine = headlessEngine(false, driving);
    for (auto _ : state)
        engine->frame();
    state.SetLabel(std::string("player's tank on flat ground, ") + (driving ? "pivoting" : "standing"));
}
BENCHMARK(BM_TankAloneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// The scene's frame, and what it costs over the tank alone, measured just before in the same process.
// range(0): 0 the tank stands (and sleeps), 1 it pivots on its stick, in both scenes.
void BM_PlaySceneFrame(benchmark::State& state) {
    LogCapture quiet(false);
    const bool driving = state.range(0) == 1;
    double alone = 0;
    {
        auto baseline = headlessEngine(false, driving);
        alone = msPerFrame(*baseline, 600);
    }
    auto engine = headlessEngine(true, driving);
    const auto t0 = WallClock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        engine->frame();
        ++frames;
    }
    const double city = msSince(t0) / static_cast<double>(std::max<int64_t>(frames, 1));
    // The cars wear the tank down: a run long enough to fail the level would time a paused game.
    if (Time::timeScale() == 0) state.SkipWithError("the game stopped (level over) before the run ended");
    // What the physics still moves: bodies that sleep cost almost nothing.
    int awake = 0, moved = 0;
    const btDiscreteDynamicsWorld& world = *engine->subsystem<PhysicsWorld>()->bulletWorld();
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = world.getCollisionObjectArray()[i];
        if (o->isStaticObject()) continue;
        if (o->isKinematicObject())
            ++moved;
        else
            awake += o->isActive() ? 1 : 0;
    }
    state.counters["awake_bodies"] = awake;
    state.counters["kinematic_bodies"] = moved;
    state.counters["tank_alone_ms"] = alone;
    state.counters["added_pct"] = alone > 0 ? 100 * (city / alone - 1) : 0;
    state.SetLabel(std::string("PlayScene: city, player's tank ") + (driving ? "pivoting" : "standing") +
                   ", 21 cars");
}
// Ten seconds of game time: the cars have closed in and fire, the tank still lives.
BENCHMARK(BM_PlaySceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600)->Repetitions(3);

// --- PlayScene in a 1280 x 720 window ---

struct WindowedPlayScene {
    std::unique_ptr<Engine> engine;
    FrameMarks marks;
    RenderSystem* render = nullptr;
    ShadowQuality shadows = ShadowQuality::Medium;

    bool open() {
        EngineConfig config = quietConfig();
        config.headless = false;
        config.screenWidth = 1280;
        config.screenHeight = 720;
        engine = std::make_unique<Engine>(config);
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        engine->addSubsystem(std::make_unique<ProbeBefore>(marks));
        auto r = std::make_unique<RenderSystem>(true);
        r->settings().setShadowQuality(shadows);
        render = r.get();
        engine->addSubsystem(std::move(r));
        engine->addSubsystem(std::make_unique<ProbeAfter>(marks));
        engine->addSubsystem(std::make_unique<AudioSystem>(false));
        if (!render->hasWindow()) return false;
        content::registerContent(*engine);
        GuiManagers_Links::Level = kAllCarsLevel;
        engine->scenes().loadNow(*engine, engine->scenes().indexOf(content::kPlaySceneName));
        return true;
    }
    // Taps the aim button: the gun sight fills the screen.
    void toggleSight() {
        const Vec2 at = Game_Manager::aimRect(1280, 720).center();
        engine->input().touchEvent(0, TouchPhase::Began, at);
        engine->frame();
        engine->input().touchEvent(0, TouchPhase::Ended, at);
        engine->frame();
    }
};

// range(0): 0 the orbit camera, 1 the gun sight; range(1): the shadow quality.
void BM_PlaySceneWindowedFrame(benchmark::State& state) {
    LogCapture quiet(false);
    WindowedPlayScene w;
    w.shadows = static_cast<ShadowQuality>(state.range(1));
    if (!w.open()) {
        state.SkipWithError("no window or OpenGL 3.3 context could be made");
        return;
    }
    Engine& engine = *w.engine;
    const FrameMarks& m = w.marks;
    engine.runFrames(30); // warm-up: shaders, buffers, shadow map, settling physics
    if (state.range(0) == 1) w.toggleSight();
    engine.runFrames(30);
    double frame = 0, renderCpu = 0, renderWait = 0, presentCpu = 0, presentWait = 0;
    int shadowRedraws = 0;
    for (auto _ : state) {
        const auto t0 = WallClock::now();
        engine.frame();
        frame += msSince(t0);
        renderCpu += m.renderCpu;
        renderWait += m.renderWait;
        presentCpu += m.presentCpu;
        presentWait += m.presentWait;
        shadowRedraws += w.render->stats().shadowMapRedrawn ? 1 : 0;
    }
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["frame_ms"] = frame / n;
    state.counters["fps"] = frame > 0 ? 1000 * n / frame : 0;
    state.counters["game_ms"] = (frame - renderCpu - renderWait - presentCpu - presentWait) / n;
    state.counters["render_submit_ms"] = renderCpu / n;
    state.counters["render_gl_wait_ms"] = renderWait / n;
    state.counters["present_ms"] = (presentCpu + presentWait) / n;
    state.counters["draw_calls"] = w.render->stats().drawCalls;
    state.counters["triangles"] = w.render->stats().triangles;
    state.counters["shadow_redraw_pct"] = 100.0 * shadowRedraws / n;
    state.SetLabel(std::string(state.range(0) == 1 ? "gun sight" : "orbit camera") + ", shadows " +
                   shadowQualityName(w.shadows));
}

// Registered only with a display, so runs without one skip it cleanly.
const bool kWindowedBenchmark = [] {
    if (!RenderSystem::displayAvailable()) {
        std::fprintf(stderr, "BM_PlaySceneWindowedFrame skipped: no display (run under xvfb-run -s "
                             "\"-screen 0 1280x720x24\").\n");
        return false;
    }
    benchmark::RegisterBenchmark("BM_PlaySceneWindowedFrame", BM_PlaySceneWindowedFrame)
        ->Args({0, int(ShadowQuality::Off)})
        ->Args({0, int(ShadowQuality::Low)})
        ->Args({0, int(ShadowQuality::Medium)})
        ->Args({0, int(ShadowQuality::High)})
        ->Args({1, int(ShadowQuality::Medium)})
        ->Iterations(300)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
