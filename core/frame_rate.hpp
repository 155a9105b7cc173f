// Rates of continuous motion that are tuned per frame are applied per 1/60 s of frame time: the same at
// 60 frames per second, and the same speed at any other frame rate. Waits counted in frames stay counts.
#pragma once
#include "platform/core/engine.hpp"

namespace tank {

inline constexpr float kRateFramesPerSecond = 60;

// This frame's length in 1/60 s: multiply a per-frame rate by it.
inline float rateFrames() {
    return eng::Time::deltaTime() * kRateFramesPerSecond;
}

} // namespace tank
