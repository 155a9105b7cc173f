// Frame and message overhead of the engine core, each beside a plain loop of virtual calls over the same
// objects. The ratio counter is our cost divided by the plain loop's.
#include "platform/core/engine.hpp"
#include "platform/core/class_builder.hpp"
#include <benchmark/benchmark.h>
#include <chrono>

using namespace eng;

namespace {

// The measured object. Its handlers do next to nothing, so the time of a frame or broadcast is
// almost all dispatch, and the baseline can run over the very same instances.
class IdleComponent : public ComponentOf<IdleComponent> {
public:
    int hits = 0;
    // The text must match the one BM_BroadcastDown300Nodes builds its MessageId from.
    static void describe(ClassBuilder<IdleComponent>& c) { c.message<&IdleComponent::Poke>("Poke"); }
    void onUpdate() override { benchmark::DoNotOptimize(this); }
    void Poke() { ++hits; }
};

// The baseline: one virtual call per object through the base class, nothing else.
double plainLoopNs(const std::vector<Component*>& objects, int reps) {
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r)
        for (Component* c : objects) {
            // ClobberMemory makes the compiler assume memory has changed, so it cannot merge or
            // hoist work across calls.
            c->onUpdate();
            benchmark::ClobberMemory();
        }
    // Time per pass over all objects, not per call, so it compares directly with one frame or one
    // broadcast.
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;
}

EngineConfig quietConfig() {
    EngineConfig c;
    c.prefsPath = "/tmp/tankgame-bench-prefs.json";
    return c;
}

void BM_FrameWith10000IdleComponents(benchmark::State& state) {
    Engine engine(quietConfig());
    std::vector<Component*> objects;
    Node* root = engine.createNode("root");
    for (int i = 0; i < 10000; ++i)
        objects.push_back(root->addComponent<IdleComponent>());
    // One untimed frame keeps first-frame work for the new components out of both measurements.
    engine.frame();
    for (auto _ : state)
        engine.frame();
    double ours = 0;
    // Timed by hand with the same clock and repetition count as the baseline, since the ratio
    // needs both figures inside this function.
    auto t0 = std::chrono::steady_clock::now();
    const int reps = 200;
    for (int r = 0; r < reps; ++r)
        engine.frame();
    ours = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;
    double plain = plainLoopNs(objects, reps);
    state.counters["ns_per_frame"] = ours;
    state.counters["plain_ns"] = plain;
    state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_FrameWith10000IdleComponents)->Unit(benchmark::kMicrosecond);

// Fills the tree breadth first until remaining reaches zero. With 299 nodes and a fanout of 4 the
// levels hold 4, 16, 64 and the last 215. The parent gets no component here, and fanout must be at
// least 1 or the loop never ends.
void buildTree(Node* parent, int& remaining, int fanout, std::vector<Component*>& objects) {
    std::vector<Node*> level{parent};
    while (remaining > 0) {
        std::vector<Node*> next;
        for (Node* p : level)
            for (int k = 0; k < fanout && remaining > 0; ++k, --remaining) {
                Node* n = p->createChild("n");
                objects.push_back(n->addComponent<IdleComponent>());
                next.push_back(n);
            }
        level = next;
    }
}

void BM_BroadcastDown300Nodes(benchmark::State& state) {
    Engine engine(quietConfig());
    std::vector<Component*> objects;
    Node* root = engine.createNode("root");
    // The root gets its component here, so 1 + 299 objects match the 300 nodes.
    objects.push_back(root->addComponent<IdleComponent>());
    int remaining = 299;
    buildTree(root, remaining, 4, objects);
    MessageId poke("Poke");
    for (auto _ : state)
        root->broadcast(poke);
    const int reps = 5000;
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r)
        root->broadcast(poke);
    double ours =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;
    double plain = plainLoopNs(objects, reps);
    state.counters["ns_per_broadcast"] = ours;
    state.counters["plain_ns"] = plain;
    state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_BroadcastDown300Nodes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
