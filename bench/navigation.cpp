// Navigation costs: baking a mesh (the AI arena, and a 400 x 400 city of square blocks of 24 with streets
// of 12 between them, both for tank-sized agents), planning a path, a frame of walking agents, and carving
// with the re-plans it causes.
#include "content/ai_arena.hpp"
#include "content/game_setup.hpp"
#include "platform/core/scenes.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/physics.hpp"
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace eng;

namespace {

constexpr float kCitySize = 400;
constexpr float kBlock = 24;
constexpr float kStreet = 12;
// Distance between neighbouring street centres: 24 + 12 = 36.
constexpr float kPitch = kBlock + kStreet;

EngineConfig benchConfig() {
    EngineConfig c;
    c.prefsPath = "/tmp/tankgame-bench-prefs.json";
    return c;
}

NavMeshSettings tankSettings() {
    NavMeshSettings s;
    // A radius of 2 on both sides leaves an agent's centre 8 of a street's 12 units.
    s.agentRadius = 2;
    s.agentHeight = 2.5f;
    s.stepHeight = 0.5f;
    s.maxSlope = 40;
    s.cellSize = 0.5f;
    s.cellHeight = 0.2f;
    s.tileSize = 48;
    return s;
}

// Adds a collider without any body of its own. The size is the full extent, not half of it: a box
// 12 high centred at height 6 stands on the ground at 0.
Node* staticBox(Engine& e, const Vec3& center, const Vec3& size) {
    Node* n = e.createNode("Box");
    n->setPosition(center);
    n->addComponent<BoxCollider>()->setSize(size);
    return n;
}

// A street crossing's centre, by block index (0 .. count).
Vec3 crossing(int i, int k) {
    // The first street lies along the city's edge, so its centre is half a street inside: -200 + 6
    // = -194. Crossing 10 is then at -194 + 360 = 166.
    const float o = -kCitySize * 0.5f + kStreet * 0.5f;
    return {o + static_cast<float>(i) * kPitch, 0, o + static_cast<float>(k) * kPitch};
}

int crossings() {
    // The cast rounds down: 400 / 36 = 11.1 gives 11 blocks a side, and the benchmarks index
    // crossings from 0 to 10.
    return static_cast<int>(kCitySize / kPitch);
}

struct City {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(benchConfig());
    // Points into the subsystem that the engine owns, so it must not be used after the engine is
    // gone.
    NavigationSystem* nav = nullptr;

    // Builds the ground and 121 blocks and sets the bake settings, but does not bake. A benchmark
    // that plans paths must call nav->bake() first.
    City() {
        engine->addSubsystem(std::make_unique<PhysicsWorld>());
        auto s = std::make_unique<NavigationSystem>();
        // Taken before the move, which leaves s empty.
        nav = s.get();
        engine->addSubsystem(std::move(s));
        // Centred half its height below zero, so the ground's top is at height 0.
        staticBox(*engine, {0, -0.5f, 0}, {kCitySize, 1, kCitySize});
        const int n = crossings();
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k) {
                // Half a pitch, 18, from a crossing's centre is a block's centre: 6 of street plus
                // 12 of block.
                const Vec3 c = crossing(i, k) + Vec3{kPitch * 0.5f, 0, kPitch * 0.5f};
                staticBox(*engine, c + Vec3{0, 6, 0}, {kBlock, 12, kBlock});
            }
        nav->settings() = tankSettings();
    }
};

void BM_BakeArena(benchmark::State& state) {
    Engine engine(benchConfig());
    content::installSubsystems(engine, {});
    content::registerContent(engine);
    // The scene must be loaded before the settings and geometry are read, as it supplies both.
    engine.scenes().loadNow(engine, engine.scenes().indexOf("AI_Arena"));
    auto* nav = engine.subsystem<NavigationSystem>();
    const NavMeshSettings settings = nav->settings(); // as the arena set them
    // Gathered once outside the loop, so the timed part is the bake without the scene walk.
    const NavTriangles geometry = NavigationSystem::gatherSceneGeometry(engine, settings);
    for (auto _ : state) {
        std::string error;
        auto mesh = NavMesh::bake(geometry, settings, error);
        benchmark::DoNotOptimize(mesh.get());
        // A failed bake gives a null mesh and shows up as zero tiles and polygons. Each iteration
        // overwrites the counters, so the last one is reported.
        state.counters["tiles"] = mesh ? mesh->tileCount() : 0;
        state.counters["polys"] = mesh ? mesh->polyCount() : 0;
    }
    state.counters["triangles"] = static_cast<double>(geometry.indices.size() / 3);
}
BENCHMARK(BM_BakeArena)->Unit(benchmark::kMillisecond);

void BM_BakeCityBlocks(benchmark::State& state) {
    City city;
    // The city's own navigation system stays unbaked here, because the loop bakes straight from
    // these triangles.
    const NavTriangles geometry = NavigationSystem::gatherSceneGeometry(*city.engine, tankSettings());
    for (auto _ : state) {
        std::string error;
        auto mesh = NavMesh::bake(geometry, tankSettings(), error);
        benchmark::DoNotOptimize(mesh.get());
        state.counters["tiles"] = mesh ? mesh->tileCount() : 0;
        state.counters["polys"] = mesh ? mesh->polyCount() : 0;
    }
    state.counters["triangles"] = static_cast<double>(geometry.indices.size() / 3);
}
BENCHMARK(BM_BakeCityBlocks)->Unit(benchmark::kMillisecond);

// One planning agent asked for paths across the city: a plan and its corners, as a tank's re-plan costs.
void BM_PathQuery(benchmark::State& state) {
    City city;
    city.nav->bake();
    Node* n = city.engine->createNode("Agent");
    auto* agent = n->addComponent<NavMeshAgent>();
    const int c = crossings() - 1;
    // Start and destination pair up by index: three corner-to-corner trips, two of them the same
    // diagonal in opposite directions, and one straight run along the middle street.
    const Vec3 from[] = {crossing(0, 0), crossing(c, 0), crossing(0, c), crossing(c / 2, 0)};
    const Vec3 to[] = {crossing(c, c), crossing(0, c), crossing(c, 0), crossing(c / 2, c)};
    size_t i = 0;
    size_t corners = 0;
    for (auto _ : state) {
        // The agent is put back at a start each time, so every plan spans a whole trip. Reading
        // the corners below belongs to the measured cost.
        n->setPosition(from[i % 4]);
        agent->setDestination(to[i % 4]);
        corners += agent->corners().size();
        ++i;
    }
    // An average per query; the lower bound of 1 avoids dividing by zero.
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);

// A whole engine frame with 32 walking agents crossing the city along the streets, avoiding each other.
void BM_Frame32WalkingAgents(benchmark::State& state) {
    City city;
    city.nav->bake();
    const int c = crossings() - 1;
    std::vector<NavMeshAgent*> agents;
    for (int a = 0; a < 32; ++a) {
        Node* n = city.engine->createNode("Walker");
        // Starts repeat every 11 agents, so agents 0, 11 and 22 share a crossing.
        n->setPosition(crossing(a % (c + 1), (a * 7) % (c + 1)));
        auto* agent = n->addComponent<NavMeshAgent>();
        agent->movesNode = true;
        agent->speed = 8;
        agent->radius = 2;
        agents.push_back(agent);
    }
    int round = 0;
    auto retarget = [&] {
        for (size_t a = 0; a < agents.size(); ++a) {
            // The round shifts the targets so that successive calls differ. With 11 crossings a
            // side, agent 3 goes to i = 15 % 11 = 4, k = 33 % 11 = 0 in round 0, and to i = 18 %
            // 11 = 7, k = 34 % 11 = 1 in round 1.
            const int i =
                static_cast<int>((a * 5 + static_cast<size_t>(round) * 3) % static_cast<size_t>(c + 1));
            const int k =
                static_cast<int>((a * 11 + static_cast<size_t>(round)) % static_cast<size_t>(c + 1));
            agents[a]->setDestination(crossing(i, k));
        }
        ++round;
    };
    city.engine->frame(); // placing
    retarget();
    int frames = 0;
    for (auto _ : state) {
        city.engine->frame();
        if (++frames % 600 == 0) retarget(); // fresh destinations every 10 s of walking
    }
}
BENCHMARK(BM_Frame32WalkingAgents)->Unit(benchmark::kMicrosecond);

// A wreck-sized box carved into a street that 32 planning agents' paths run along, then lifted again:
// each iteration is two carves, their tile rebuilds and the 64 re-plans they cause.
void BM_CarveAndReplan(benchmark::State& state) {
    City city;
    city.nav->bake();
    const int c = crossings() - 1;
    std::vector<NavMeshAgent*> agents;
    for (int a = 0; a < 32; ++a) {
        Node* n = city.engine->createNode("Planner");
        // Start and destination share the row a % 11, so each agent's trip leads straight across
        // the city along one street.
        n->setPosition(crossing(0, a % (c + 1)) + Vec3{0, 0, 1});
        auto* agent = n->addComponent<NavMeshAgent>();
        agents.push_back(agent);
    }
    city.engine->frame();
    // Destinations are set once, before the timing, and never renewed in the loop, so planning
    // there comes from the carving and not from new orders.
    for (size_t a = 0; a < agents.size(); ++a)
        agents[a]->setDestination(crossing(c, static_cast<int>(a) % (c + 1)));
    Node* wreck = city.engine->createNode("Wreck");
    // Half way along the street of row 0. Raised by 1, the box of height 2 stands on the ground,
    // with its 7 units lying across the street.
    wreck->setPosition(crossing(c / 2, 0) + Vec3{0, 1, 0});
    auto* obstacle = wreck->addComponent<NavMeshObstacle>();
    obstacle->size = {3.4f, 2, 7};
    // Starts lifted, the state each iteration also ends in, so all iterations do the same work.
    obstacle->setEnabled(false);
    for (auto _ : state) {
        // Each switch gets a frame of its own, so carving and lifting are both worked through
        // instead of cancelling out.
        obstacle->setEnabled(true);
        city.engine->frame();
        obstacle->setEnabled(false);
        city.engine->frame();
    }
}
BENCHMARK(BM_CarveAndReplan)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
