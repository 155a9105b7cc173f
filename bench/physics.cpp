// Costs of the physics bridge with medium tanks on flat ground, each beside a reference measured in the
// same run, so a shared machine's load cancels out of the ratios:
// - one fixed step of a belt tank: our whole frame and the bridge's step beside Bullet's own step inside it;
// - an idle tank (ten seconds at rest) beside the same tank driving;
// - the first frame after spawning N tanks (their start-up and their first step), per tank, beside 8;
// - stepping 32 static-track tanks beside 8;
// - the proving ground, the shooting range and the play scene headless: simulated seconds per wall second.
// The belt tank and the scenes are also measured against a fixed plain-Bullet workload stepped in the same
// run (Yardstick), so that a build before a change and one after it can be compared across runs.
//
// Under valgrind (valgrind --tool=callgrind --collect-atstart=no bench_physics --benchmark_filter=...) only
// the measured loops are counted, so instruction counts per step follow from the printed step counts.
//
// The Bullet time is taken inside the very steps the bridge makes (Bullet's pre- and post-tick callbacks),
// so both numbers come from the same world in the same state: same contacts, same awake bodies, same
// driving forces. Stepping the world directly afterwards (bullet_alone_ns) is kept for reference only: with
// nothing driving the wheels and springs the tanks coast and settle, so that world does less work.
#include "platform/physics/physics.hpp"
#include "content/game_setup.hpp"
#include "content/medium_tank.hpp"
#include "content/play_scene.hpp"
#include "content/proving_ground.hpp"
#include "core/input_types.hpp"
#include "core/menu_links.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cmath>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_COUNT_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define BENCH_COUNT_TOGGLE()
#endif

using namespace eng;

namespace {

using Clock = std::chrono::steady_clock;

double nsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Counts instructions (under callgrind) only inside the scope.
struct Counted {
    Counted() { BENCH_COUNT_TOGGLE(); }
    ~Counted() { BENCH_COUNT_TOGGLE(); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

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

// Medium tanks in rows 12 m apart on a large ground, with the physics world between two probes.
struct TankField {
    std::unique_ptr<Engine> engine;
    StepTimes times;
    std::vector<Node*> tanks;

    explicit TankField(content::TrackKind kind, int count) {
        engine = std::make_unique<Engine>(benchConfig());
        engine->addSubsystem(std::make_unique<ProbeBefore>(times));
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        engine->addSubsystem(std::make_unique<ProbeAfter>(times));
        content::registerMediumTanks(*engine);
        content::addGround(*engine, 1000);
        const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i)
            tanks.push_back(content::spawnMediumTank(*engine, kind, "Tank_" + std::to_string(i),
                                                     {(i % perRow) * 12.0f, 0, (i / perRow) * 12.0f}, 0, 1,
                                                     tank::kInputKeyboard));
    }
    btDiscreteDynamicsWorld& world() { return *engine->subsystem<PhysicsWorld>()->bulletWorld(); }
    // No game controller: every tank keeps ID 1, counts as the operated one and answers the keys.
    void hold(const char* key) { engine->input().keyEvent(keyFromName(key), true); }
    void tickCallbacks(bool on) {
        world().setInternalTickCallback(on ? preTick : nullptr, on ? &times : nullptr, true);
        world().setInternalTickCallback(on ? postTick : nullptr, on ? &times : nullptr, false);
    }
    // Mean wall time of one frame over `reps` frames.
    double frameNs(int reps) {
        Counted counted;
        const auto t0 = Clock::now();
        for (int r = 0; r < reps; ++r)
            engine->frame();
        return nsSince(t0) / reps;
    }
    int dynamicBodies() {
        int n = 0;
        for (int i = 0; i < world().getNumCollisionObjects(); ++i)
            n += world().getCollisionObjectArray()[i]->isStaticOrKinematicObject() ? 0 : 1;
        return n;
    }
    int awakeBodies() {
        int n = 0;
        for (int i = 0; i < world().getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = world().getCollisionObjectArray()[i];
            n += !o->isStaticOrKinematicObject() && o->isActive() ? 1 : 0;
        }
        return n;
    }
};

// A fixed plain-Bullet workload, stepped beside the measured frames: the machine's speed at that moment.
// Dividing by it lets builds measured in different runs (before and after a change) be compared.
struct Yardstick {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    Yardstick() {
        world.getSolverInfo().m_numIterations = 24;
        add(&groundShape, 0, {0, -0.5f, 0});
        for (int i = 0; i < 64; ++i) // two layers of boxes, resting and never asleep
            add(&boxShape, 1, {(i % 8) * 1.5f, 0.5f + (i / 32) * 1.0f, ((i / 8) % 4) * 1.5f});
        for (int i = 0; i < 50; ++i)
            world.stepSimulation(0.02f, 0);
    }
    void add(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto& b = bodies.emplace_back(std::make_unique<btRigidBody>(info));
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
    }
    ~Yardstick() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    double stepNs(int reps) {
        const auto t0 = Clock::now();
        for (int r = 0; r < reps; ++r)
            world.stepSimulation(0.02f, 0);
        return nsSince(t0) / reps;
    }
};

void runTanks(benchmark::State& state, content::TrackKind kind, int count) {
    TankField field(kind, count);
    field.hold("d"); // the tanks pivot on the spot: tracks and wheels work, and they stay on the ground
    field.engine->runSeconds(2);
    field.tickCallbacks(true);
    for (auto _ : state)
        field.engine->frame();
    // Rounds of frames beside the yardstick, so both see the same machine.
    Yardstick yardstick;
    const int rounds = 9, perRound = 20, reps = rounds * perRound;
    StepTimes& times = field.times;
    std::vector<double> frames, bridges, bullets, yards, perYard;
    for (int round = 0; round < rounds; ++round) {
        times.bridge = times.bullet = 0;
        times.on = true;
        frames.push_back(field.frameNs(perRound));
        times.on = false;
        bridges.push_back(times.bridge / perRound);
        bullets.push_back(times.bullet / perRound);
        yards.push_back(yardstick.stepNs(perRound));
        perYard.push_back(bridges.back() / yards.back());
    }
    const double ours = median(frames);
    const double bridge = median(bridges);
    const double bullet = median(bullets);
    field.tickCallbacks(false);

    btDiscreteDynamicsWorld& world = field.world();
    const auto t0 = Clock::now();
    for (int r = 0; r < reps; ++r)
        world.stepSimulation(0.02f, 0);
    const double alone = nsSince(t0) / reps;

    state.counters["tanks"] = count;
    state.counters["bodies"] = world.getNumCollisionObjects();
    state.counters["pairs"] = world.getPairCache()->getNumOverlappingPairs();
    state.counters["ns_per_step"] = ours;      // the whole frame
    state.counters["bridge_ns"] = bridge;      // the physics subsystem's part of it
    state.counters["bullet_ns"] = bullet;      // Bullet's step inside the bridge's
    state.counters["ratio"] = bridge / bullet; // the bridge's step against Bullet's, same world and state
    state.counters["frame_ratio"] = ours / bullet;
    state.counters["ns_per_tank"] = ours / count;
    state.counters["yardstick_ns"] = median(yards);
    state.counters["bridge_per_yardstick"] = median(perYard); // compare builds by this
    state.counters["bullet_alone_ns"] = alone;
    state.counters["measured_steps"] = reps;
}

void BM_BeltTank(benchmark::State& state) {
    runTanks(state, content::TrackKind::Belt, 1);
}
void BM_StaticTracks(benchmark::State& state) {
    runTanks(state, content::TrackKind::Static, static_cast<int>(state.range(0)));
}

// A tank left standing for ten seconds beside the same tank driving (pivoting), frames interleaved in
// rounds so both see the same machine. range(0): 0 belt, 1 static track.
void BM_IdleTank(benchmark::State& state) {
    const auto kind = state.range(0) == 0 ? content::TrackKind::Belt : content::TrackKind::Static;
    TankField idle(kind, 1), driving(kind, 1);
    driving.hold("d");
    idle.engine->runSeconds(10);
    driving.engine->runSeconds(10);
    for (auto _ : state) {
        idle.engine->frame();
        driving.engine->frame();
    }
    std::vector<double> idleNs, drivingNs, ratios;
    for (int round = 0; round < 9; ++round) {
        idleNs.push_back(idle.frameNs(20));
        drivingNs.push_back(driving.frameNs(20));
        ratios.push_back(idleNs.back() / drivingNs.back());
    }
    state.counters["idle_ns"] = median(idleNs);
    state.counters["driving_ns"] = median(drivingNs);
    state.counters["idle_ratio"] = median(ratios); // the goal: at most 0.2
    state.counters["bodies"] = idle.dynamicBodies();
    state.counters["awake_idle"] = idle.awakeBodies();
    state.counters["awake_driving"] = driving.awakeBodies();
    state.counters["measured_steps"] = 9 * 20;
}

// The first frame after spawning N static-track tanks (their components' first frames and the first physics
// step with all their bodies), beside the same for 8 tanks in the same run. Each iteration builds both
// fields afresh; the figures are medians over the iterations.
double firstFrameNs(int count) {
    TankField field(content::TrackKind::Static, count);
    Counted counted;
    const auto t0 = Clock::now();
    field.engine->frame();
    return nsSince(t0);
}

void BM_SpawnFirstFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    LogCapture quiet(false);
    std::vector<double> ms, reference, perTankRatio;
    for (auto _ : state) {
        const double t = firstFrameNs(count);
        const double r = firstFrameNs(8);
        ms.push_back(t / 1e6);
        reference.push_back(r / 1e6);
        perTankRatio.push_back((t / count) / (r / 8));
        state.SetIterationTime(t / 1e9);
    }
    state.counters["tanks"] = count;
    state.counters["first_frame_ms"] = median(ms); // the goal: under 100 ms for 64 tanks
    state.counters["first_frame_8_ms"] = median(reference);
    state.counters["per_tank_ratio"] = median(perTankRatio); // 1: spawning cost grows linearly
}

// Stepping 32 static-track tanks beside 8, frames interleaved in rounds. The goal: at most 4.4.
void BM_StepGrowth(benchmark::State& state) {
    TankField small(content::TrackKind::Static, 8), large(content::TrackKind::Static, 32);
    small.hold("d");
    large.hold("d");
    small.engine->runSeconds(2);
    large.engine->runSeconds(2);
    for (auto _ : state) {
        small.engine->frame();
        large.engine->frame();
    }
    std::vector<double> smallNs, largeNs, ratios;
    for (int round = 0; round < 9; ++round) {
        smallNs.push_back(small.frameNs(10));
        largeNs.push_back(large.frameNs(10));
        ratios.push_back(largeNs.back() / smallNs.back());
    }
    state.counters["ns_8"] = median(smallNs);
    state.counters["ns_32"] = median(largeNs);
    state.counters["ratio_32_8"] = median(ratios);
    state.counters["pairs_8"] = small.world().getPairCache()->getNumOverlappingPairs();
    state.counters["pairs_32"] = large.world().getPairCache()->getNumOverlappingPairs();
}

// A scene of the game headless, as `tankgame --headless` runs it (60 frames a second): simulated seconds
// per wall second over ten simulated seconds after two of settling, beside Bullet's share of that time.
// level: the level a scene of levels plays, set as the level selection would.
void runScene(benchmark::State& state, const char* name, int level = -1) {
    LogCapture quiet(false);
    EngineConfig config = benchConfig();
    config.frameTime = 1.0f / 60;
    Engine engine(config);
    StepTimes times;
    content::installSubsystems(engine, {});
    content::registerContent(engine);
    const int index = engine.scenes().indexOf(name);
    if (index < 0) {
        state.SkipWithError("no such scene");
        return;
    }
    if (level >= 0) GuiManagers_Links::Level = level;
    engine.scenes().loadNow(engine, index);
    engine.runSeconds(2);
    btDiscreteDynamicsWorld& world = *engine.subsystem<PhysicsWorld>()->bulletWorld();
    world.setInternalTickCallback(preTick, &times, true);
    world.setInternalTickCallback(postTick, &times, false);
    Yardstick yardstick;
    std::vector<double> rates, perYard;
    double bulletShare = 0;
    for (auto _ : state) {
        const double yard = yardstick.stepNs(50);
        times.bullet = 0;
        times.on = true;
        const auto t0 = Clock::now();
        {
            Counted counted;
            engine.runSeconds(10);
        }
        const double wall = nsSince(t0);
        times.on = false;
        rates.push_back(10 / (wall / 1e9));
        perYard.push_back(wall / 10 / yard);
        bulletShare = times.bullet / wall;
        state.SetIterationTime(wall / 1e9);
    }
    int bodies = 0, awake = 0;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = world.getCollisionObjectArray()[i];
        if (o->isStaticOrKinematicObject()) continue;
        ++bodies;
        awake += o->isActive() ? 1 : 0;
    }
    world.setInternalTickCallback(nullptr, nullptr, true);
    world.setInternalTickCallback(nullptr, nullptr, false);
    state.counters["sim_s_per_wall_s"] = median(rates);
    state.counters["yardsticks_per_sim_s"] =
        median(perYard); // wall time per simulated second; compare builds
    state.counters["bullet_share"] = bulletShare;
    state.counters["bodies"] = bodies;
    state.counters["awake"] = awake;
}

void BM_HeadlessProvingGround(benchmark::State& state) {
    runScene(state, "Proving_Ground");
}
void BM_HeadlessShootingRange(benchmark::State& state) {
    runScene(state, "Shooting_Range");
}
void BM_HeadlessPlayScene(benchmark::State& state) {
    runScene(state, content::kPlaySceneName, 1); // as `tankgame --scene PlayScene` plays it
}

} // namespace

BENCHMARK(BM_BeltTank)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StaticTracks)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleTank)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnFirstFrame)
    ->Arg(8)
    ->Arg(22)
    ->Arg(32)
    ->Arg(64)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepGrowth)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessProvingGround)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessShootingRange)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessPlayScene)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
