// Timing probes for windowed frame benchmarks: two subsystems placed just before and just after the render
// system split each frame into our own work (components, physics, visibility, the renderer's code and its
// GL calls) and the wait inside GL for the drawing to finish, with glFinish around the render pass and
// around the present.
#pragma once
#include "platform/core/engine.hpp"
#include <chrono>
#include <cstdlib>
#include <epoxy/gl.h>

namespace bench_probes {

using WallClock = std::chrono::steady_clock;

inline double msSince(WallClock::time_point t) {
    return std::chrono::duration<double, std::milli>(WallClock::now() - t).count();
}

// Time stamps of one frame's drawing, written by the two probes.
struct FrameMarks {
    WallClock::time_point renderStart, presentStart;
    double renderCpu = 0, renderWait = 0, presentCpu = 0, presentWait = 0;
};

// Runs before the render system in each pass: drains GL so the pass starts with an idle pipeline.
class ProbeBefore final : public eng::Subsystem {
public:
    explicit ProbeBefore(FrameMarks& m) : m_(m) {}
    void render() override {
        glFinish();
        m_.renderStart = WallClock::now();
    }
    void afterGui() override {
        glFinish();
        m_.presentStart = WallClock::now();
    }

private:
    FrameMarks& m_;
};

// Runs after it: the time to here is our submission, the glFinish that follows is GL finishing the work.
class ProbeAfter final : public eng::Subsystem {
public:
    explicit ProbeAfter(FrameMarks& m) : m_(m) {}
    void render() override {
        const auto submitted = WallClock::now();
        glFinish();
        m_.renderCpu = std::chrono::duration<double, std::milli>(submitted - m_.renderStart).count();
        m_.renderWait = msSince(submitted);
    }
    void afterGui() override {
        const auto submitted = WallClock::now();
        glFinish();
        m_.presentCpu = std::chrono::duration<double, std::milli>(submitted - m_.presentStart).count();
        m_.presentWait = msSince(submitted);
    }

private:
    FrameMarks& m_;
};

} // namespace bench_probes
