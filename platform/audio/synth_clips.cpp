/*
 * Builds the stock sounds as float buffers from sine partials, filtered noise and exponential
 * decays. synthesize() picks a recipe, which sizes its buffer through synthFrames(), and then
 * scales the result to a peak of 0.9, so a recipe is free to mix its layers at any level. The
 * engine, turret and siren recipes are arranged so that the end of the buffer runs on into its
 * start; the others ramp their ends down instead. Recipes with noise seed their own generator, so
 * the number and order of draws are part of the sound.
 */
#include "platform/audio/synth_clips.hpp"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace eng {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// A double, so that i / kRate in timeOf() is not an integer division.
constexpr double kRate = kSynthSampleRate;

// Shared by synthFrames() and siren(), so the buffer length and the sweep cannot drift apart.
constexpr double kSirenPeriod = 2.0; // one rise and fall, the loop's length

double timeOf(int i) {
    return i / kRate;
}

// The share of the remaining distance a one-pole low-pass moves towards its input on each sample.
// For example, 160 Hz gives about 0.0225 and 2500 Hz about 0.30; higher cutoffs follow the input
// faster.
float onePoleCoefficient(double cutoffHz) {
    return static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate));
}

// Low-passed noise (two one-pole stages), peak 1. Loopable noise runs the filter round the buffer twice,
// so the state at the end meets the state at the start and the wrap is seamless.
std::vector<float> lowNoise(int n, double cutoffHz, uint32_t seed, bool loopable) {
    // The noise is stored before filtering because the second pass has to replay exactly the same
    // samples.
    SynthNoise rng(seed);
    std::vector<float> white(static_cast<size_t>(n));
    for (float& w : white)
        w = rng.next();
    const float a = onePoleCoefficient(cutoffHz);
    std::vector<float> out(static_cast<size_t>(n));
    float y1 = 0, y2 = 0;
    // For loopable noise the first pass only settles y1 and y2; the second overwrites its output.
    // Resetting the state between passes would bring the seam back.
    for (int pass = 0; pass < (loopable ? 2 : 1); ++pass)
        for (size_t i = 0; i < white.size(); ++i) {
            y1 += a * (white[i] - y1);
            y2 += a * (y1 - y2);
            out[i] = y2;
        }
    // Filtering lowers the level by an amount that depends on the cutoff; a fixed peak makes the
    // mixing weights in the recipes comparable.
    normalizePeak(out, 1.0f);
    return out;
}

// White noise minus its low-passed part, peak 1; loopable as above.
std::vector<float> highNoise(int n, double cutoffHz, uint32_t seed, bool loopable) {
    SynthNoise rng(seed);
    std::vector<float> white(static_cast<size_t>(n));
    for (float& w : white)
        w = rng.next();
    const float a = onePoleCoefficient(cutoffHz);
    std::vector<float> out(static_cast<size_t>(n));
    float y1 = 0, y2 = 0;
    for (int pass = 0; pass < (loopable ? 2 : 1); ++pass)
        for (size_t i = 0; i < white.size(); ++i) {
            y1 += a * (white[i] - y1);
            y2 += a * (y1 - y2);
            // Removing the slow part leaves the hiss above the cutoff.
            out[i] = white[i] - y2;
        }
    normalizePeak(out, 1.0f);
    return out;
}

// Short linear ramps at the ends so a one-shot starts and stops without a click.
void fadeEnds(std::vector<float>& v, double fadeIn, double fadeOut) {
    // Ramps are cut to the buffer length, and a ramp of zero frames leaves its end untouched and
    // never divides. A 0.05 s fade-out is 2205 frames: the last sample is multiplied by 0, the one
    // before it by 1/2205.
    const int n = static_cast<int>(v.size());
    const int in = std::min(n, framesForSeconds(fadeIn));
    const int out = std::min(n, framesForSeconds(fadeOut));
    for (int i = 0; i < in; ++i)
        v[static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(in);
    for (int i = 0; i < out; ++i)
        v[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(out);
}

// 1 at t = 0, about 0.37 at t = tau and about 0.05 at three times tau.
float decay(double t, double tau) {
    return static_cast<float>(std::exp(-t / tau));
}

// Every frequency is a whole number of cycles per second, so a one-second buffer loops cleanly.
std::vector<float> engineHum() {
    const int n = synthFrames(SynthClip::EngineHum);
    std::vector<float> rumble = lowNoise(n, 160, 0xE4617u, true);
    SynthNoise rng(0x51u);
    // Scattered start phases keep the ten harmonics from all peaking together. The seed is fixed,
    // so they are the same on each run.
    float phases[10];
    for (float& p : phases)
        p = rng.uniform(0, static_cast<float>(kTwoPi));
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        double h = 0;
        // Harmonics of 40 Hz up to 400 Hz, each weaker than the last: the tenth has a weight of
        // about 0.08.
        for (int k = 1; k <= 10; ++k)
            h += std::sin(kTwoPi * 40 * k * t + phases[k - 1]) / std::pow(k, 1.1);
        // Swings between 0 and 1 twenty times a second. Squared below, it makes beat run from 0.55
        // to 1.0 with narrow peaks: a firing of 0.5 gives only 0.66.
        const double firing = 0.5 + 0.5 * std::sin(kTwoPi * 20 * t);
        const double beat = 0.55 + 0.45 * firing * firing;
        v[static_cast<size_t>(i)] =
            static_cast<float>(0.6 * h * beat + 0.45 * rumble[static_cast<size_t>(i)] * beat);
    }
    return v;
}

std::vector<float> turretMotor() {
    const int n = synthFrames(SynthClip::TurretMotor);
    // Loopable, because this whole buffer repeats.
    std::vector<float> hiss = highNoise(n, 2500, 0x70707u, true);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        // 360 Hz with its second, third and fifth harmonics. Frequencies here must stay whole
        // hertz for the one-second loop: 360.5 Hz would end half a cycle off and click at the
        // wrap.
        const double whine = std::sin(kTwoPi * 360 * t) + 0.45 * std::sin(kTwoPi * 720 * t + 1.0) +
                             0.2 * std::sin(kTwoPi * 1080 * t + 2.0) +
                             0.1 * std::sin(kTwoPi * 1800 * t + 0.5);
        // Dips the whine to between 0.75 and 1.0 of its level, 24 times a second.
        const double gears = 1.0 - 0.25 * (0.5 + 0.5 * std::sin(kTwoPi * 24 * t));
        const double hum = 0.3 * std::sin(kTwoPi * 60 * t);
        v[static_cast<size_t>(i)] =
            static_cast<float>(whine * gears + hum + 0.12 * hiss[static_cast<size_t>(i)]);
    }
    return v;
}

// A wail between 550 and 1250 Hz over two seconds. The phase is the exact integral of the frequency, and
// the centre frequency gives a whole number of cycles per period, so the loop closes.
std::vector<float> siren() {
    constexpr double kPeriod = kSirenPeriod, kCentre = 900, kSwing = 350;
    const int n = synthFrames(SynthClip::Siren);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        // The derivative of this is 900 + 350 * sin(pi * t), the wanted pitch. At t = 1 it gives
        // about 1122.8 cycles; at t = 2 the cosine term is back to 0 and the count is exactly
        // 1800.
        const double cycles = kCentre * t + kSwing * kPeriod / kTwoPi * (1 - std::cos(kTwoPi * t / kPeriod));
        // Only the fraction of a cycle matters to the sine; dropping whole cycles keeps the
        // argument below two pi.
        const double phase = kTwoPi * (cycles - std::floor(cycles));
        // The tanh flattens the sine towards a square wave, and dividing by tanh(3) keeps that
        // part's peak at 1. The second harmonic is added on top.
        v[static_cast<size_t>(i)] = static_cast<float>(0.8 * std::tanh(3 * std::sin(phase)) / std::tanh(3.0) +
                                                       0.2 * std::sin(2 * phase));
    }
    return v;
}

std::vector<float> horn() {
    const int n = synthFrames(SynthClip::Horn);
    std::vector<float> v(static_cast<size_t>(n));
    // Phases are summed step by step because the vibrato changes the frequency; multiplying the
    // current frequency by t would make the pitch swing wider as time passes.
    double p1 = 0, p2 = 0;
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        // A swing of 0.4 percent, five times a second: 330 Hz moves between about 328.7 and 331.3
        // Hz.
        const double vibrato = 1 + 0.004 * std::sin(kTwoPi * 5 * t);
        p1 += kTwoPi * 330 * vibrato / kRate;
        p2 += kTwoPi * 415 * vibrato / kRate;
        double s = 0;
        for (int k = 1; k <= 8; ++k)
            s += (std::sin(k * p1) + std::sin(k * p2)) / k;
        // Two notes of eight harmonics add up well past 1; tanh rounds the peaks off into -1..1
        // instead of cutting them.
        v[static_cast<size_t>(i)] = static_cast<float>(std::tanh(0.8 * s));
    }
    fadeEnds(v, 0.015, 0.08);
    return v;
}

// Four layers with separate decay times: a 12 ms noise crack, a falling tone, a long low rumble
// and a short brighter body.
std::vector<float> cannonShot() {
    const int n = synthFrames(SynthClip::CannonShot);
    std::vector<float> rumble = lowNoise(n, 350, 0xCA770u, false);
    std::vector<float> body = lowNoise(n, 1500, 0xB0D1u, false);
    SynthNoise white(0xC4ACu);
    std::vector<float> v(static_cast<size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        // The tone drops from 108 Hz towards 38 Hz and is near 64 Hz after 0.06 s. The phase is
        // accumulated so that the falling frequency bends the wave without jumps.
        phase += kTwoPi * (38 + 70 * std::exp(-t / 0.06)) / kRate;
        const size_t k = static_cast<size_t>(i);
        v[k] = 0.5f * white.next() * decay(t, 0.012) +
               0.9f * static_cast<float>(std::sin(phase)) * decay(t, 0.4) +
               0.7f * rumble[k] * decay(t, 0.55) + 0.6f * body[k] * decay(t, 0.08);
    }
    // The fade-in is only 22 frames, so the crack at the start survives.
    fadeEnds(v, 0.0005, 0.05);
    return v;
}

std::vector<float> explosion() {
    const int n = synthFrames(SynthClip::Explosion);
    // The blast and the crackles draw from this one generator in turn, so a change to the blast's
    // length also changes the crackles.
    SynthNoise rng(0xE8910u);
    // Noise through a low-pass whose cutoff falls from 2.5 kHz to 150 Hz: the blast darkens as it fades.
    std::vector<float> blast(static_cast<size_t>(n));
    float y1 = 0, y2 = 0;
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        // Recomputed per sample because the cutoff moves; after 0.25 s it is down to about 1015
        // Hz.
        const float a = onePoleCoefficient(150 + 2350 * std::exp(-t / 0.25));
        y1 += a * (rng.next() - y1);
        y2 += a * (y1 - y2);
        blast[static_cast<size_t>(i)] = y2;
    }
    normalizePeak(blast, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        phase += kTwoPi * (28 + 40 * std::exp(-t / 0.1)) / kRate;
        // Rises from 0 to 1 over the first 4 ms, which is why fadeEnds() gets no fade-in below.
        const float attack = static_cast<float>(std::min(1.0, t / 0.004));
        v[static_cast<size_t>(i)] = attack * (0.9f * blast[static_cast<size_t>(i)] * decay(t, 0.9) +
                                              0.8f * static_cast<float>(std::sin(phase)) * decay(t, 0.7));
    }
    // Crackles: short bursts scattered over the first second and a half.
    for (int c = 0; c < 25; ++c) {
        const double start = rng.uniform(0.05f, 1.5f);
        // Later crackles are quieter: one at 0.8 s has about 37 percent of its drawn level.
        const float amp = rng.uniform(0.2f, 0.6f) * decay(start, 0.8);
        const int first = framesForSeconds(start);
        // Each burst is at most 882 frames long; the second test keeps it inside the buffer should
        // the clip be made shorter.
        for (int j = 0; j < framesForSeconds(0.02) && first + j < n; ++j)
            v[static_cast<size_t>(first + j)] += amp * rng.next() * decay(timeOf(j), 0.003);
    }
    fadeEnds(v, 0.0, 0.08);
    return v;
}

std::vector<float> click() {
    const int n = synthFrames(SynthClip::Click);
    SynthNoise rng(0xC11Cu);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        v[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * 1900 * t)) * decay(t, 0.005) +
                                    0.5f * rng.next() * decay(t, 0.0015);
    }
    fadeEnds(v, 0.0003, 0.005);
    return v;
}

// Inharmonic partials ringing down at different rates, over a hard transient.
std::vector<float> metalHit() {
    // The three tables are read with the same index and need five entries each, as the loop below
    // counts to 5. Higher partials are weaker and die away sooner.
    constexpr double kFreq[] = {523, 1187, 1871, 2639, 3453};
    constexpr double kAmp[] = {1, 0.7, 0.5, 0.35, 0.25};
    constexpr double kTau[] = {0.45, 0.3, 0.2, 0.12, 0.08};
    const int n = synthFrames(SynthClip::MetalHit);
    SynthNoise rng(0x3E7A1u);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        double s = 0;
        for (int k = 0; k < 5; ++k)
            s += kAmp[k] * std::sin(kTwoPi * kFreq[k] * t + k) * std::exp(-t / kTau[k]);
        v[static_cast<size_t>(i)] = static_cast<float>(s) + 0.6f * rng.next() * decay(t, 0.004);
    }
    fadeEnds(v, 0.0003, 0.05);
    return v;
}

std::vector<float> typingTick() {
    const int n = synthFrames(SynthClip::TypingTick);
    SynthNoise rng(0x7791u);
    // The difference of these two low-passes leaves roughly the band between 1500 and 5000 Hz.
    const float aHigh = onePoleCoefficient(5000), aLow = onePoleCoefficient(1500);
    float hi = 0, lo = 0;
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = timeOf(i);
        const float w = rng.next();
        hi += aHigh * (w - hi);
        lo += aLow * (w - lo);
        v[static_cast<size_t>(i)] = 2.5f * (hi - lo) * decay(t, 0.0035) +
                                    0.4f * static_cast<float>(std::sin(kTwoPi * 3100 * t)) * decay(t, 0.002);
    }
    fadeEnds(v, 0.0002, 0.004);
    return v;
}

} // namespace

// The m > 0 test avoids dividing by zero for silent or empty input. Quiet input is raised as well:
// a peak of 0.5 scaled to 0.9 multiplies each sample by 1.8.
void normalizePeak(std::vector<float>& v, float peak) {
    float m = 0;
    for (float x : v)
        m = std::max(m, std::fabs(x));
    if (m > 0)
        for (float& x : v)
            x *= peak / m;
}

int framesForSeconds(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// The frame count is worked out from `seconds` here, without running `make`.
AudioClip::Ptr deferredSynth(std::string name, double seconds, std::function<std::vector<float>()> make) {
    return AudioClip::deferred(std::move(name), framesForSeconds(seconds), kSynthSampleRate, std::move(make));
}

// The recipes take their buffer size from here, which keeps this answer and synthesize() in step.
// The lengths of looping sounds must hold whole cycles of their tones, so they cannot be changed
// freely.
int synthFrames(SynthClip kind) {
    switch (kind) {
    case SynthClip::EngineHum:
    case SynthClip::TurretMotor:
        return framesForSeconds(1.0);
    case SynthClip::CannonShot:
        return framesForSeconds(1.6);
    case SynthClip::Explosion:
        return framesForSeconds(2.8);
    case SynthClip::Click:
        return framesForSeconds(0.04);
    case SynthClip::MetalHit:
        return framesForSeconds(1.2);
    case SynthClip::Siren:
        return framesForSeconds(kSirenPeriod);
    case SynthClip::Horn:
        return framesForSeconds(0.8);
    case SynthClip::TypingTick:
        return framesForSeconds(0.03);
    case SynthClip::Count:
        break;
    }
    return 0;
}

// Count selects no recipe and gives an empty vector, matching the 0 from synthFrames().
std::vector<float> synthesize(SynthClip kind) {
    std::vector<float> v;
    switch (kind) {
    case SynthClip::EngineHum:
        v = engineHum();
        break;
    case SynthClip::CannonShot:
        v = cannonShot();
        break;
    case SynthClip::Explosion:
        v = explosion();
        break;
    case SynthClip::Click:
        v = click();
        break;
    case SynthClip::MetalHit:
        v = metalHit();
        break;
    case SynthClip::Siren:
        v = siren();
        break;
    case SynthClip::Horn:
        v = horn();
        break;
    case SynthClip::TypingTick:
        v = typingTick();
        break;
    case SynthClip::TurretMotor:
        v = turretMotor();
        break;
    case SynthClip::Count:
        break;
    }
    // Raw mixes can pass 1, as the cannon's layer weights alone add up to 2.7; this brings the
    // result into range.
    normalizePeak(v, 0.9f);
    return v;
}

} // namespace eng
