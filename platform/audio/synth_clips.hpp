// The recipes of the stock sounds. Noise comes from a fixed-seed generator of its own, so the sounds are
// identical every run and making them never disturbs the game's random sequence.
#pragma once
#include "platform/audio/audio_clip.hpp"
#include <functional>
#include <string>
#include <vector>

namespace eng {

inline constexpr int kSynthSampleRate = 44100;

// Samples in -1..1 at kSynthSampleRate.
std::vector<float> synthesize(SynthClip kind);
// How many samples synthesize(kind) gives, known without making them.
int synthFrames(SynthClip kind);

// Samples in `seconds` at kSynthSampleRate, rounded to the nearest.
int framesForSeconds(double seconds);
// A clip synthesised in code, `seconds` long at kSynthSampleRate, that `make` gives the first time it is
// needed (AudioClip::deferred).
AudioClip::Ptr deferredSynth(std::string name, double seconds, std::function<std::vector<float>()> make);

} // namespace eng
