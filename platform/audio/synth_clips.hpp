// The recipes of the stock sounds. Noise comes from a fixed-seed generator of its own, so the sounds are
// identical every run and making them never disturbs the game's random sequence.
#pragma once
#include "platform/audio/audio_clip.hpp"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

inline constexpr int kSynthSampleRate = 44100;

// xorshift32: tiny, fast and the same on every machine, and apart from the game's random sequence.
class SynthNoise {
public:
    explicit SynthNoise(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    // Uniform in -1..1.
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * (next() * 0.5f + 0.5f); }

private:
    uint32_t s_;
};

// Samples in -1..1 at kSynthSampleRate.
std::vector<float> synthesize(SynthClip kind);
// How many samples synthesize(kind) gives, known without making them.
int synthFrames(SynthClip kind);

// Scales `v` so its loudest sample reaches `peak` (silence stays silent).
void normalizePeak(std::vector<float>& v, float peak);
// Samples in `seconds` at kSynthSampleRate, rounded to the nearest.
int framesForSeconds(double seconds);
// A clip synthesised in code, `seconds` long at kSynthSampleRate, that `make` gives the first time it is
// needed (AudioClip::deferred).
AudioClip::Ptr deferredSynth(std::string name, double seconds, std::function<std::vector<float>()> make);

} // namespace eng
