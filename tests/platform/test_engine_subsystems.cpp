// Subsystems that join while the engine is calling the others (input joins on first use).
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
struct Counting : Subsystem {
    int* begun;
    explicit Counting(int* b) : begun(b) {}
    void beginFrame() override { ++*begun; }
};
struct Joining : Subsystem {
    Engine* engine;
    int* begun;
    Joining(Engine* e, int* b) : engine(e), begun(b) {}
    void beginFrame() override {
        for (int i = 0; i < 40; ++i) // enough to move the list in memory
            engine->addSubsystem(std::make_unique<Counting>(begun));
    }
};
} // namespace

TEST_F(EngineTest, ASubsystemJoiningDuringAFramePassIsCalledInThatPass) {
    int begun = 0;
    engine->addSubsystem(std::make_unique<Joining>(engine.get(), &begun));
    engine->frame();
    EXPECT_EQ(begun, 40);
}
