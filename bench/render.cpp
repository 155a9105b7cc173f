// Headless costs of the render layer: the visibility pass over many renderers and cameras, particle
// simulation, and the canvas pointer hit test; and the frame time of the proving ground in a window.
#include "content/game_setup.hpp"
#include "content/hud.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/pointer_router.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>

using namespace eng;

namespace {

EngineConfig quietConfig() {
    EngineConfig c;
    c.prefsPath = "/tmp/tankgame-bench-render-prefs.json";
    return c;
}

// range(0) renderers, range(1) cameras looking different ways.
void BM_VisibilityPass(benchmark::State& state) {
    Engine engine(quietConfig());
    auto owned = std::make_unique<RenderSystem>(false);
    RenderSystem* render = owned.get();
    engine.addSubsystem(std::move(owned));
    for (int i = 0; i < state.range(1); ++i) {
        Node* cam = engine.createNode("Cam");
        cam->setEulerAngles({0, 90.0f * i, 0});
        cam->addComponent<Camera>();
    }
    auto mesh = Mesh::trackPiece(0.6f, 0.18f, 0.04f, 0.04f);
    auto material = Material::make(Color::white());
    for (int i = 0; i < state.range(0); ++i) {
        Node* n = engine.createNode("Link");
        n->setPosition({(i % 40) - 20.0f, 0, float(i / 40)});
        n->addComponent<MeshRenderer>(mesh, material);
    }
    engine.frame();
    for (auto _ : state)
        render->updateVisibility();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisibilityPass)->Args({200, 1})->Args({1000, 1})->Args({1000, 2})->Args({5000, 2});

void BM_ParticleSimulation(benchmark::State& state) {
    Engine engine(quietConfig());
    ParticleEmitter preset = ParticleEmitter::smoke();
    preset.maxParticles = static_cast<int>(state.range(0));
    preset.emissionRate = 1e6f;
    preset.startLifetime = 1e6f;
    auto* emitter = engine.createNode("Smoke")->addComponent<ParticleEmitter>(preset);
    emitter->simulate(1.0f);
    for (auto _ : state)
        emitter->simulate(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * emitter->particleCount());
}
BENCHMARK(BM_ParticleSimulation)->Arg(100)->Arg(1000);

void BM_CanvasPointerTarget(benchmark::State& state) {
    Engine engine(quietConfig());
    Node* canvas = engine.createNode("Canvas");
    canvas->addComponent<Canvas>();
    for (int i = 0; i < state.range(0); ++i) {
        Node* b = engine.createNode("Button", canvas);
        b->addComponent<UiRect>(
            UiRect::placed({0, 0}, {float(i % 20) * 60, float(i / 20) * 60}, {50, 50}, {0, 0}));
        b->addComponent<UiImage>();
        b->addComponent<UiButton>();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(uiPointerTarget(engine, {605, 305}));
}
BENCHMARK(BM_CanvasPointerTarget)->Arg(20)->Arg(200);

// --- Frame time of the proving ground in a 1280 x 720 window ---
// Split into our frame work (components, physics, visibility, the renderer's own code and its GL calls) and
// the wait inside GL for the drawing to finish, taken with glFinish around the render pass and around the
// present. Without the proving ground a stand-in scene with a tank's worth of meshes is drawn. It needs a
// display (xvfb-run -s "-screen 0 1280x720x24"); without one it is not registered and says so.

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Time stamps of one frame's drawing, written by the two probes placed around the render system.
struct FrameMarks {
    Clock::time_point renderStart, presentStart;
    double renderCpu = 0, renderWait = 0, presentCpu = 0, presentWait = 0;
};

// Runs before the render system in each pass: drains GL so the pass starts with an idle pipeline.
class ProbeBefore final : public Subsystem {
public:
    explicit ProbeBefore(FrameMarks& m) : m_(m) {}
    void render() override {
        glFinish();
        m_.renderStart = Clock::now();
    }
    void afterGui() override {
        glFinish();
        m_.presentStart = Clock::now();
    }

private:
    FrameMarks& m_;
};

// Runs after it: the time to here is our submission, the glFinish that follows is GL finishing the work.
class ProbeAfter final : public Subsystem {
public:
    explicit ProbeAfter(FrameMarks& m) : m_(m) {}
    void render() override {
        const auto submitted = Clock::now();
        glFinish();
        m_.renderCpu = std::chrono::duration<double, std::milli>(submitted - m_.renderStart).count();
        m_.renderWait = msSince(submitted);
    }
    void afterGui() override {
        const auto submitted = Clock::now();
        glFinish();
        m_.presentCpu = std::chrono::duration<double, std::milli>(submitted - m_.presentStart).count();
        m_.presentWait = msSince(submitted);
    }

private:
    FrameMarks& m_;
};

// A tank's worth of meshes: hull, turret, gun, 16 road wheels, 8 return rollers, two 80-piece track belts,
// on a ground plane under a key light, seen by the orbit camera.
void buildStandIn(Engine& engine) {
    auto ground = Node::make("Ground");
    ground->addComponent<MeshRenderer>(Mesh::plane(400, 400, 40), Material::make({0.45f, 0.5f, 0.4f, 1}));
    engine.addRoot(ground);
    auto sun = Node::make("Sun");
    sun->setEulerAngles({50, -30, 0});
    sun->addComponent<Light>(LightType::Directional);
    engine.addRoot(sun);

    auto tank = Node::make("Tank");
    tank->setPosition({0, 0.6f, 0});
    Node* body = tank->createChild("MainBody");
    const auto steel = Material::make({0.35f, 0.4f, 0.3f, 1});
    const auto rubber = Material::make({0.15f, 0.15f, 0.15f, 1});
    body->addComponent<MeshRenderer>(Mesh::box({3.2f, 1.1f, 6.5f}), steel);
    Node* turret = body->createChild("Turret_Base");
    turret->setLocalPosition({0, 1.0f, 0.2f});
    turret->addComponent<MeshRenderer>(Mesh::box({2.4f, 0.8f, 3.0f}), steel);
    Node* gun = turret->createChild("Barrel");
    gun->setLocalPosition({0, 0.1f, 3.2f});
    gun->setLocalEulerAngles({90, 0, 0});
    gun->addComponent<MeshRenderer>(Mesh::cylinder(0.12f, 4), steel);
    const auto wheel = Mesh::wheel(0.42f, 0.5f);
    const auto roller = Mesh::wheel(0.18f, 0.3f);
    const auto piece = Mesh::trackPiece(0.7f, 0.18f, 0.06f, 0.03f);
    for (int side : {-1, 1}) {
        for (int i = 0; i < 8; ++i) {
            Node* w = body->createChild("RoadWheel");
            w->setLocalPosition({side * 1.45f, -0.55f, -2.6f + i * 0.74f});
            w->addComponent<MeshRenderer>(wheel, rubber);
        }
        for (int i = 0; i < 4; ++i) {
            Node* r = body->createChild("SupportWheel");
            r->setLocalPosition({side * 1.45f, 0.1f, -2.2f + i * 1.4f});
            r->addComponent<MeshRenderer>(roller, rubber);
        }
        for (int i = 0; i < 80; ++i) {
            // An elliptic loop round the wheels, pieces turned along it.
            Node* p = body->createChild("TrackBelt");
            const float t = float(i) / 80 * 6.2832f;
            p->setLocalPosition({side * 1.45f, -0.25f + 0.5f * std::sin(t), 3.3f * std::cos(t)});
            p->setLocalEulerAngles({-t * 57.2958f, 0, 0});
            p->addComponent<MeshRenderer>(piece, rubber);
        }
    }
    content::addOrbitCamera(*tank);
    engine.addRoot(tank);
}

struct WindowedScene {
    std::unique_ptr<Engine> engine;
    FrameMarks marks;
    RenderSystem* render = nullptr;
    std::string scene;

    bool open() {
        EngineConfig config = quietConfig();
        config.headless = false;
        config.screenWidth = 1280;
        config.screenHeight = 720;
        engine = std::make_unique<Engine>(config);
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        engine->addSubsystem(std::make_unique<ProbeBefore>(marks));
        auto r = std::make_unique<RenderSystem>(true);
        render = r.get();
        engine->addSubsystem(std::move(r));
        engine->addSubsystem(std::make_unique<ProbeAfter>(marks));
        engine->addSubsystem(std::make_unique<UiSystem>());
        engine->addSubsystem(std::make_unique<AudioSystem>(false));
        if (!render->hasWindow()) return false;
        content::registerContent(*engine);
        const int index = engine->scenes().indexOf("Proving_Ground");
        if (index >= 0) {
            engine->scenes().loadNow(*engine, index);
            scene = "Proving_Ground";
        } else {
            buildStandIn(*engine);
            scene = "stand-in tank scene";
        }
        return true;
    }
};

void BM_ProvingGroundFrame(benchmark::State& state) {
    LogCapture quiet(false);
    WindowedScene w;
    if (!w.open()) {
        state.SkipWithError("no window or OpenGL 3.3 context could be made");
        return;
    }
    Engine& engine = *w.engine;
    const FrameMarks& m = w.marks;
    engine.runFrames(30); // warm-up: shaders, buffers, shadow map, settling physics
    double frame = 0, renderCpu = 0, renderWait = 0, presentCpu = 0, presentWait = 0;
    int shadowRedraws = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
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
    state.counters["game_ms"] = (frame - renderCpu - renderWait - presentCpu - presentWait) / n;
    state.counters["render_submit_ms"] = renderCpu / n;
    state.counters["render_gl_wait_ms"] = renderWait / n;
    state.counters["present_submit_ms"] = presentCpu / n;
    state.counters["present_gl_wait_ms"] = presentWait / n;
    state.counters["gl_wait_share_pct"] = frame > 0 ? 100 * (renderWait + presentWait) / frame : 0;
    state.counters["draw_calls"] = w.render->stats().drawCalls;
    state.counters["triangles"] = w.render->stats().triangles;
    state.counters["shadow_redraw_pct"] = 100.0 * shadowRedraws / n;
    state.SetLabel(w.scene);
}

// From nothing to the first frame on screen, as the game starts: engine, window and GL context, sound,
// the scene list, the scene, one frame. Beside it, the same start with an empty scene: the window and
// context alone, the floor no scene can go under, so the ratio compares builds measured on other days.
double windowedStartMs(const char* scene) {
    const auto t0 = Clock::now();
    EngineConfig config = quietConfig();
    config.headless = false;
    Engine engine(config);
    content::installSubsystems(engine, {true, true, false, std::nullopt});
    if (scene) {
        content::registerContent(engine);
        engine.scenes().loadNow(engine, engine.scenes().indexOf(scene));
    }
    engine.frame();
    glFinish();
    return msSince(t0);
}

void BM_WindowedStart(benchmark::State& state) {
    LogCapture quiet(false);
    double empty = 0, scene = 0;
    for (auto _ : state) {
        empty += windowedStartMs(nullptr);
        scene += windowedStartMs("Shooting_Range");
    }
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["start_ms"] = scene / n;
    state.counters["empty_window_ms"] = empty / n;
    state.counters["ratio_to_empty"] = empty > 0 ? scene / empty : 0;
    state.SetLabel("Shooting_Range, 1280x720");
}

// Registered only with a display, so runs without one skip it cleanly.
const bool kFrameBenchmark = [] {
    if (!RenderSystem::displayAvailable()) {
        std::fprintf(stderr, "BM_ProvingGroundFrame skipped: no display (run under xvfb-run -s "
                             "\"-screen 0 1280x720x24\").\n");
        return false;
    }
    benchmark::RegisterBenchmark("BM_ProvingGroundFrame", BM_ProvingGroundFrame)
        ->Iterations(300)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WindowedStart", BM_WindowedStart)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
