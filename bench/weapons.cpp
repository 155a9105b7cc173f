// Physics-step cost of shells in flight and of one HE explosion among blocks, with the share of the time
// that goes into ray casts (measured by casting the same rays on their own).
#include "core/tank_names.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/physics.hpp"
#include "weapons/bullet_generator.hpp"
#include <benchmark/benchmark.h>
#include <chrono>

using namespace eng;

namespace {

// Two benchmarks each build an engine with a physics world, fire shells by broadcasting
// Fire_Linkage to a node carrying the generator, and advance the world through step(). Alongside
// the library's timing they keep nanosecond figures of their own. Rays are timed separately
// through nsPer, so each ray_share is a ratio of two measurements, not a profile taken inside the
// step.
EngineConfig quiet() {
    EngineConfig c;
    c.prefsPath = "/tmp/tankgame-bench-prefs.json";
    return c;
}

// Mean nanoseconds per call, loop overhead included; reps must be above zero because it divides
// the result. With reps of 1 it returns the whole time of the single call.
double nsPer(const std::function<void()>& fn, int reps) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i)
        fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;
}

// One fixed step per frame: frame time equal to the fixed step.
void step(Engine& e) {
    e.frame(Time::fixedDeltaTime());
}

void BM_StepWith100ShellsInFlight(benchmark::State& state) {
    Engine engine(quiet());
    engine.addSubsystem(std::make_unique<PhysicsWorld>());
    Physics::setGravity({0, 0, 0});
    Node* muzzle = engine.createNode("Muzzle");
    auto* gen = muzzle->addComponent<Bullet_Generator_CS>();
    gen->Delete_Time = 1e6f;
    gen->Bullet_Force = 1; // slow shells stay in flight for the whole measurement
    // The muzzle moves before each shot, giving a 10 by 10 grid two units apart: i = 37 fires from
    // x = 14, z = 6.
    for (int i = 0; i < 100; ++i) {
        muzzle->setPosition({static_cast<float>(i % 10) * 2, 1, static_cast<float>(i / 10) * 2});
        muzzle->broadcast("Fire_Linkage", 1);
    }
    // This step is left untimed, so the first one after firing stays out of the results.
    step(engine);
    for (auto _ : state)
        step(engine);
    double total = nsPer([&] { step(engine); }, 200);
    // One call casts 100 rays, one per grid point, so its time compares directly with that of one
    // whole step.
    double rays = nsPer(
        [&] {
            RaycastHit hit;
            for (int i = 0; i < 100; ++i)
                Physics::raycast({static_cast<float>(i % 10) * 2, 1, static_cast<float>(i / 10) * 2},
                                 {0, 0, 1}, hit, 0.02f, tank::kRayMask, QueryTriggers::Ignore);
        },
        200);
    state.counters["ns_per_step"] = total;
    state.counters["ray_share"] = rays / total;
}
BENCHMARK(BM_StepWith100ShellsInFlight)->Unit(benchmark::kMicrosecond);

void BM_HeExplosionAmong200Blocks(benchmark::State& state) {
    double totalNs = 0, rayNs = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine(quiet());
        engine.addSubsystem(std::make_unique<PhysicsWorld>());
        Node* ground = engine.createNode("Ground");
        ground->setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({200, 1, 200});
        std::vector<Vec3> blocks;
        for (int i = 0; i < 200; ++i) {
            Node* b = engine.createNode("Block");
            // Two layers of 20 by 5 blocks: i = 137 lands at x = 7, y = 1.5, z = 7, directly above
            // block 37.
            Vec3 p{static_cast<float>(i % 20) - 10, 0.5f + static_cast<float>(i / 100),
                   static_cast<float>((i / 20) % 5) + 6};
            b->setPosition(p);
            b->addComponent<BoxCollider>();
            b->addComponent<RigidBody>()->setMass(10);
            blocks.push_back(p);
        }
        Node* muzzle = engine.createNode("Muzzle");
        muzzle->setPosition({0, 0.5f, 0});
        auto* gen = muzzle->addComponent<Bullet_Generator_CS>();
        gen->Bullet_Type = 1;
        for (int i = 0; i < 20; ++i)
            step(engine); // blocks settle
        muzzle->broadcast("Fire_Linkage", 1);
        state.ResumeTiming();
        // These clock readings enclose just the 25 steps, so totalNs leaves out building and
        // destroying the engine.
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 25; ++i)
            step(engine); // flight, blast and its 0.2 s of travel
        totalNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // A single repetition returns the time of all 200 rays together, matching totalNs, which
        // also grows by one whole explosion per run.
        rayNs += nsPer(
            [&] {
                RaycastHit hit;
                for (const Vec3& p : blocks)
                    Physics::raycast({0, 0.5f, 5.5f}, (p - Vec3{0, 0.5f, 5.5f}).normalized(), hit, 20,
                                     tank::kRayMask);
            },
            1);
        ++runs;
        state.ResumeTiming();
    }
    state.counters["ns_per_explosion"] = totalNs / runs;
    state.counters["ray_share"] = rayNs / totalNs;
}
// The fixed count bounds how many scenes are built, since the paused setup would not count towards
// the library's time target.
BENCHMARK(BM_HeExplosionAmong200Blocks)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
