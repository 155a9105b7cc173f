// Cost of one fixed step with medium tanks on flat ground: our whole frame at one fixed step per frame
// (components, physics bridge, notifications), beside the Bullet step inside it. The tanks pivot on the
// spot, so their tracks and wheels work and they stay on the ground however long it runs.
//
// The Bullet time is taken inside the very steps the bridge makes (Bullet's pre- and post-tick callbacks),
// so both numbers come from the same world in the same state: same contacts, same awake bodies, same
// driving forces. Stepping the world directly afterwards (bullet_alone_ns) is kept for reference only: with
// nothing driving the wheels and springs the tanks coast and settle, so that world does less work.
#include "platform/physics/physics.hpp"
#include "content/medium_tank.hpp"
#include "content/proving_ground.hpp"
#include "core/input_types.hpp"
#include "platform/input/input.hpp"
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cmath>

using namespace eng;

namespace {

using Clock = std::chrono::steady_clock;

double nsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

EngineConfig benchConfig() {
    EngineConfig c;
    c.prefsPath = "/tmp/tankgame-bench-prefs.json";
    c.frameTime = 0.02f; // one fixed step per frame
    return c;
}

// Time spent in the physics subsystem's simulate and afterSimulate: one probe is added right before the
// physics world, one right after, so each pair of hooks brackets exactly the bridge's work.
struct StepTimes {
    double bridge = 0; // PhysicsWorld::simulate + afterSimulate, Bullet included
    double bullet = 0; // Bullet's own step, between its pre- and post-tick callbacks
    Clock::time_point mark;
    Clock::time_point tick;
    bool on = false;
};

class ProbeBefore : public Subsystem {
public:
    explicit ProbeBefore(StepTimes& t) : t_(t) {}
    void simulate(float) override { t_.mark = Clock::now(); }
    void afterSimulate() override { t_.mark = Clock::now(); }

private:
    StepTimes& t_;
};

class ProbeAfter : public Subsystem {
public:
    explicit ProbeAfter(StepTimes& t) : t_(t) {}
    void simulate(float) override { add(); }
    void afterSimulate() override { add(); }

private:
    void add() {
        if (t_.on) t_.bridge += nsSince(t_.mark);
    }
    StepTimes& t_;
};

void preTick(btDynamicsWorld* w, btScalar) {
    static_cast<StepTimes*>(w->getWorldUserInfo())->tick = Clock::now();
}
void postTick(btDynamicsWorld* w, btScalar) {
    auto* t = static_cast<StepTimes*>(w->getWorldUserInfo());
    if (t->on) t->bullet += nsSince(t->tick);
}

void runTanks(benchmark::State& state, content::TrackKind kind, int count) {
    Engine engine(benchConfig());
    StepTimes times;
    engine.addSubsystem(std::make_unique<ProbeBefore>(times));
    engine.addSubsystem(std::make_unique<PhysicsWorld>());
    engine.addSubsystem(std::make_unique<ProbeAfter>(times));
    content::registerMediumTanks(engine);
    content::addGround(engine);
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i)
        content::spawnMediumTank(engine, kind, "Tank_" + std::to_string(i),
                                 {(i % perRow) * 12.0f, 0, (i / perRow) * 12.0f}, 0, 1, tank::kInputKeyboard);
    // No game controller: every tank keeps ID 1, counts as the operated one and answers the keys.
    engine.input().keyEvent(keyFromName("d"), true);
    engine.runSeconds(2);

    btDiscreteDynamicsWorld* world = engine.subsystem<PhysicsWorld>()->bulletWorld();
    world->setInternalTickCallback(preTick, &times, true);
    world->setInternalTickCallback(postTick, &times, false);

    for (auto _ : state)
        engine.frame();
    const int reps = 100;
    times.on = true;
    auto t0 = Clock::now();
    for (int r = 0; r < reps; ++r)
        engine.frame();
    const double ours = nsSince(t0) / reps;
    times.on = false;
    const double bridge = times.bridge / reps;
    const double bullet = times.bullet / reps;

    world->setInternalTickCallback(nullptr, nullptr, true);
    world->setInternalTickCallback(nullptr, nullptr, false);
    t0 = Clock::now();
    for (int r = 0; r < reps; ++r)
        world->stepSimulation(0.02f, 0);
    const double alone = nsSince(t0) / reps;

    state.counters["tanks"] = count;
    state.counters["bodies"] = world->getNumCollisionObjects();
    state.counters["ns_per_step"] = ours;      // the whole frame
    state.counters["bridge_ns"] = bridge;      // the physics subsystem's part of it
    state.counters["bullet_ns"] = bullet;      // Bullet's step inside the bridge's
    state.counters["ratio"] = bridge / bullet; // the bridge's step against Bullet's, same world and state
    state.counters["frame_ratio"] = ours / bullet;
    state.counters["ns_per_tank"] = ours / count;
    state.counters["bullet_alone_ns"] = alone;
}

void BM_BeltTank(benchmark::State& state) {
    runTanks(state, content::TrackKind::Belt, 1);
}
void BM_StaticTracks(benchmark::State& state) {
    runTanks(state, content::TrackKind::Static, static_cast<int>(state.range(0)));
}

} // namespace

BENCHMARK(BM_BeltTank)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StaticTracks)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
