// Routines: C++20 coroutines owned by a component.
//   co_await Wait::Seconds(2);   scaled game time; frozen at time scale 0
//   co_await Wait::Frames(16);   rendered frames, at any time scale
//   co_await Wait::NextFrame();  resume in the next frame
//   co_await Wait::EndOfFrame(); after rendering, before deferred removals
//   co_await Wait::FixedStep();  after the next physics step
//   co_await Wait::Until(pred);  first frame in which pred() holds; `pred` must be a named callable,
//                                because g++ 12 destroys temporaries of a co_await expression twice
//                                (a lambda written inline there would release its captures twice)
//   co_await otherRoutine();     runs a nested routine to its end
#pragma once
#include <coroutine>
#include <functional>
#include <type_traits>
#include <utility>

namespace eng {

enum class WaitKind { None, NextFrame, Seconds, Frames, EndOfFrame, FixedStep, Until, Nested };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0; // game time for Seconds
    int frames = 0;   // frames left for Frames
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::coroutine_handle<promise_type> child;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine inside another runs it as a nested step.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(Handle parent) noexcept {
        parent.promise().child = release();
        parent.promise().wait.kind = WaitKind::Nested;
    }
    void await_resume() const noexcept {}

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace Wait {

struct Awaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

Awaiter Seconds(float seconds);
Awaiter Frames(int frames);
Awaiter NextFrame();
Awaiter EndOfFrame();
Awaiter FixedStep();
Awaiter UntilPredicate(std::function<bool()> predicate);
template <class F> Awaiter Until(F&& predicate) {
    static_assert(std::is_lvalue_reference_v<F>,
                  "Name the predicate before co_await: g++ 12 destroys co_await temporaries twice.");
    return UntilPredicate(std::function<bool()>(predicate));
}

} // namespace Wait

// Identifies a running routine so it can be stopped.
struct RoutineId {
    unsigned value = 0;
    explicit operator bool() const { return value != 0; }
};

} // namespace eng
