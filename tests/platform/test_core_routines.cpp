/*
 * Tests coroutines and timed calls owned by a component. The Runner's routines push a line into
 * steps around each wait, so a test can tell from that list how far a routine has come after
 * stepping the engine. The cases cover waits in game seconds, frames, end of frame and on a
 * condition, nesting, the time scale, and what stops a routine or a scheduled call.
 */
#include "platform/core/class_builder.hpp"
#include "tests/test_support.hpp"
#include <gtest/gtest.h>

using namespace eng;
using testing_support::EngineTest;

namespace {
class Runner : public ComponentOf<Runner> {
public:
    std::vector<std::string> steps;
    static void describe(ClassBuilder<Runner>&) {}

    Routine secondsThenFrames() {
        steps.push_back("begin");
        co_await Wait::Seconds(1);
        steps.push_back("after 1s");
        co_await Wait::Frames(3);
        steps.push_back("after 3 frames");
    }
    Routine inner() {
        steps.push_back("inner");
        co_await Wait::NextFrame();
        steps.push_back("inner done");
    }
    Routine outer() {
        co_await inner();
        steps.push_back("outer done");
    }
    Routine endOfFrame() {
        co_await Wait::EndOfFrame();
        steps.push_back("end of frame");
    }
    bool gate = false;
    Routine until() {
        // The predicate is a local of the coroutine, so it lives in the coroutine's frame across
        // the wait. It reads gate through this, so the component has to outlive the wait.
        auto open = [this] { return gate; };
        co_await Wait::Until(open);
        steps.push_back("gate open");
    }
};
} // namespace

TEST_F(EngineTest, RoutineWaitsGameSecondsThenFrames) {
    auto* r = make("N")->addComponent<Runner>();
    engine->frame();
    r->startRoutine(r->secondsThenFrames());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"})); // runs at once to its first wait
    engine->runSeconds(0.95f);
    EXPECT_EQ(r->steps.size(), 1u);
    int frames = 0;
    // Stepping one frame at a time stops at the very frame in which the wait ends, so the
    // Frames(3) count below starts from a known point. The limit of 10 frames keeps a failure from
    // looping forever.
    while (r->steps.size() < 2 && frames++ < 10)
        engine->frame();
    // The routine began one frame into the run, so the tolerance of one frame accepts clock values
    // from 1.0 to about 1.033.
    EXPECT_NEAR(Time::time(), 1.0f + 1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_EQ(r->steps.back(), "after 1s");
    engine->runFrames(2);
    EXPECT_EQ(r->steps.back(), "after 1s");
    engine->frame();
    EXPECT_EQ(r->steps.back(), "after 3 frames");
}

TEST_F(EngineTest, TimeScaleZeroFreezesSecondsButNotFrames) {
    auto* r = make("N")->addComponent<Runner>();
    r->startRoutine(r->secondsThenFrames());
    Time::setTimeScale(0);
    engine->runSeconds(5);
    EXPECT_EQ(r->steps.size(), 1u);
    Time::setTimeScale(1);
    // One game second takes about 60 frames, so 70 leaves some room and still ends if the routine
    // never resumes.
    for (int i = 0; i < 70 && r->steps.size() < 2; ++i)
        engine->frame();
    EXPECT_EQ(r->steps.size(), 2u);
    Time::setTimeScale(0);
    engine->runFrames(3);
    EXPECT_EQ(r->steps.back(), "after 3 frames");
}

TEST_F(EngineTest, NestedRoutinesEndOfFrameAndUntil) {
    auto* r = make("N")->addComponent<Runner>();
    r->startRoutine(r->outer());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"inner"}));
    engine->frame();
    // One frame finishes both levels: when inner ends, outer goes on in that same frame rather
    // than the next.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"inner", "inner done", "outer done"}));
    r->steps.clear();
    r->startRoutine(r->endOfFrame());
    r->startRoutine(r->until());
    engine->frame();
    EXPECT_EQ(r->steps, (std::vector<std::string>{"end of frame"}));
    r->gate = true;
    engine->frame();
    EXPECT_EQ(r->steps.back(), "gate open");
}

TEST_F(EngineTest, RoutinesStopOnRemovalAndDeactivationNotOnDisable) {
    Node* n = make("N");
    auto* r = n->addComponent<Runner>();
    r->startRoutine(r->secondsThenFrames());
    r->setEnabled(false);
    engine->runSeconds(1.2f);
    // The three entries are "begin", "after 1s" and "after 3 frames"; 1.2 s is 72 frames, more
    // than the 60 + 3 the routine needs.
    EXPECT_EQ(r->steps.size(), 3u); // disabling does not stop it

    r->steps.clear();
    r->setEnabled(true);
    r->startRoutine(r->secondsThenFrames());
    n->setActive(false);
    n->setActive(true);
    engine->runSeconds(1.2f);
    EXPECT_EQ(r->steps.size(), 1u); // deactivation stopped it

    r->startRoutine(r->secondsThenFrames());
    engine->removeNow(r);
    engine->runSeconds(1.2f); // would touch a removed component if it were still running
}

TEST_F(EngineTest, ScheduledCallsOnceRepeatingAndCancelled) {
    Node* n = make("N");
    auto* r = n->addComponent<Runner>();
    // The callbacks write to these locals by reference, so they are valid only while this test
    // body runs.
    int once = 0, repeats = 0;
    r->invoke(
        "Once", [&] { ++once; }, 0.5f);
    r->invokeRepeating(
        "Tick", [&] { ++repeats; }, 0.1f, 0.2f);
    EXPECT_TRUE(r->isInvoking("Tick"));
    engine->runSeconds(1.0f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 5); // 0.1, 0.3, 0.5, 0.7, 0.9
    Time::setTimeScale(0);
    engine->runSeconds(1.0f);
    EXPECT_EQ(repeats, 5);
    Time::setTimeScale(1);
    r->cancelInvoke("Tick");
    engine->runSeconds(1.0f);
    EXPECT_EQ(repeats, 5);
    r->invokeRepeating(
        "Tick", [&] { ++repeats; }, 0.1f, 0.2f);
    // The new repeat is removed before its first call at 0.1 s, so the count has to stay at 5.
    engine->removeNow(n);
    engine->runSeconds(1.0f);
    EXPECT_EQ(repeats, 5);
}
