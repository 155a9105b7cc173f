// Cost of one fixed step with medium tanks on flat ground: our whole frame at one fixed step per frame
// (components, physics bridge, notifications), beside stepping the same Bullet world directly. The tanks
// pivot on the spot, so their tracks and wheels work and they stay on the ground however long it runs.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include "content/medium_tank.hpp"
#include "content/proving_ground.hpp"
#include "platform/input/input.hpp"
#include <btBulletDynamicsCommon.h>
#include "platform/physics/physics.hpp"

using namespace eng;

namespace {

EngineConfig benchConfig() {
    EngineConfig c;
    c.prefsPath = "/tmp/tankgame-bench-prefs.json";
    c.frameTime = 0.02f;  // one fixed step per frame
    return c;
}

void runTanks(benchmark::State& state, content::TrackKind kind, int count) {
    Engine engine(benchConfig());
    engine.addSubsystem(std::make_unique<PhysicsWorld>());
    content::registerMediumTanks(engine);
    content::addGround(engine);
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i)
        content::spawnMediumTank(engine, kind, "Tank_" + std::to_string(i),
                                 {(i % perRow) * 12.0f, 0, (i / perRow) * 12.0f}, 0, 1, 0);
    // No game controller: every tank keeps ID 1, counts as the operated one and answers the keys.
    engine.input().keyEvent(keyFromName("d"), true);
    engine.runSeconds(2);

    for (auto _ : state) engine.frame();
    const int reps = 100;
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) engine.frame();
    const double ours = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;

    btDiscreteDynamicsWorld* world = engine.subsystem<PhysicsWorld>()->bulletWorld();
    t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) world->stepSimulation(0.02f, 0);
    const double raw = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;

    state.counters["tanks"] = count;
    state.counters["bodies"] = world->getNumCollisionObjects();
    state.counters["ns_per_step"] = ours;
    state.counters["bullet_ns"] = raw;
    state.counters["ratio"] = ours / raw;
    state.counters["ns_per_tank"] = ours / count;
}

void BM_BeltTank(benchmark::State& state) { runTanks(state, content::TrackKind::Belt, 1); }
void BM_StaticTracks(benchmark::State& state) {
    runTanks(state, content::TrackKind::Static, static_cast<int>(state.range(0)));
}

} // namespace

BENCHMARK(BM_BeltTank)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StaticTracks)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
