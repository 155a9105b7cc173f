/*
 * Computes the police sounds sample by sample instead of loading them. The public functions each
 * keep one clip in a static local and hand the same pointer to every caller; behind it, clip()
 * defers the maker function and scales its result to a peak of 0.9. The sirens and the horn can
 * loop because each holds a whole number of cycles, while the crash and the gunshot die away by
 * exponential decay.
 */
#include "content/police_sounds.hpp"
#include "platform/audio/synth_clips.hpp"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::police_sounds {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = eng::kSynthSampleRate;

// The clips' lengths; the two sirens' are one sweep, the length of their loop.
constexpr double kWailPeriod = 4.0, kYelpPeriod = 0.32, kHornSeconds = 0.2, kCrashSeconds = 1.6,
                 kGunshotSeconds = 0.35;

// A siren sweeping round `centre` by `swing` Hz once per `period`. The phase is the integral of the
// frequency; centre x period is a whole number of cycles, so the loop closes exactly.
std::vector<float> sweep(double period, double centre, double swing, double drive) {
    // The wail runs between 570 and 1330 Hz and holds 950 x 4 = 3800 cycles; the yelp holds 1250 x
    // 0.32 = 400. Changing a centre or a period must keep that product whole.
    const int n = eng::framesForSeconds(period);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double cycles =
            centre * t - swing * period / kTwoPi * std::cos(kTwoPi * t / period) + swing * period / kTwoPi;
        const double ph = kTwoPi * (cycles - std::floor(cycles));
        v[static_cast<size_t>(i)] = static_cast<float>(
            0.75 * std::tanh(drive * std::sin(ph)) / std::tanh(drive) + 0.25 * std::sin(3 * ph));
    }
    return v;
}

std::vector<float> makeHorn() {
    // 0.2 s holds 70 cycles of 350 Hz and 88 of 440 Hz: the loop closes.
    const int n = eng::framesForSeconds(kHornSeconds);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        double s = 0;
        // Odd harmonics at 1/k strength lean towards a square wave; multiples of whole cycles are
        // whole too, so the loop still closes.
        for (int k = 1; k <= 7; k += 2)
            s += (std::sin(kTwoPi * 350 * k * t) + std::sin(kTwoPi * 440 * k * t)) / k;
        v[static_cast<size_t>(i)] = static_cast<float>(std::tanh(1.2 * s));
    }
    return v;
}

std::vector<float> makeCrash() {
    const int n = eng::framesForSeconds(kCrashSeconds);
    std::vector<float> v(static_cast<size_t>(n));
    eng::SynthNoise white(0xC4A5u), glass(0x61A55u);
    float low = 0, mid = 0;
    double ring1 = 0, ring2 = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const float w = white.next();
        low += 0.02f * (w - low);
        mid += 0.25f * (w - mid);
        const float thump = static_cast<float>(std::exp(-t / 0.12)) * (3.0f * low);
        // The pitch falls as it rings, from 310 to 166 Hz over the 1.6 s, so the phase is summed
        // step by step; sin(2 pi f t) with a changing f would sweep too far.
        ring1 += kTwoPi * (310 - 90 * t) / kRate;
        ring2 += kTwoPi * (523 - 140 * t) / kRate;
        const float metal =
            static_cast<float>(std::exp(-t / 0.35) * (std::sin(ring1) + 0.6 * std::sin(ring2))) * 0.35f +
            mid * static_cast<float>(std::exp(-t / 0.25)) * 0.5f;
        // Glass: sparse bright clicks that thin out.
        float tinkle = 0;
        // The threshold climbs from about 0.9968 to 0.9984, so fewer noise values pass it as time
        // goes on.
        if (t > 0.08 && glass.next() > 0.9985f - 0.002f * static_cast<float>(std::exp(-t / 0.5)))
            tinkle = 0.8f;
        v[static_cast<size_t>(i)] = thump + metal + tinkle * static_cast<float>(std::exp(-t / 0.9)) * w;
    }
    return v;
}

std::vector<float> makeGunshot() {
    const int n = eng::framesForSeconds(kGunshotSeconds);
    std::vector<float> v(static_cast<size_t>(n));
    eng::SynthNoise white(0x6007u);
    float body = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const float w = white.next();
        body += 0.12f * (w - body);
        // A crack of raw noise, gone within milliseconds, lies over a duller body whose decay
        // factor is under 1% by the end.
        v[static_cast<size_t>(i)] = w * static_cast<float>(std::exp(-t / 0.006)) +
                                    body * 2.5f * static_cast<float>(std::exp(-t / 0.07));
    }
    return v;
}

// Made the first time it is played.
eng::AudioClip::Ptr clip(const char* name, double seconds, std::vector<float> (*make)()) {
    // The length is declared apart from the samples, so each caller must pass the constant its
    // maker uses.
    return eng::deferredSynth(name, seconds, [make] {
        std::vector<float> v = make();
        eng::normalizePeak(v, 0.9f);
        return v;
    });
}

} // namespace

eng::AudioClip::Ptr wail() {
    static const auto c = clip("PoliceWail", kWailPeriod, [] { return sweep(kWailPeriod, 950, 380, 2.5); });
    return c;
}

eng::AudioClip::Ptr yelp() {
    static const auto c = clip("PoliceYelp", kYelpPeriod, [] { return sweep(kYelpPeriod, 1250, 420, 2.5); });
    return c;
}

eng::AudioClip::Ptr horn() {
    static const auto c = clip("PoliceHorn", kHornSeconds, makeHorn);
    return c;
}

eng::AudioClip::Ptr crash() {
    static const auto c = clip("CarCrash", kCrashSeconds, makeCrash);
    return c;
}

eng::AudioClip::Ptr gunshot() {
    static const auto c = clip("PoliceGunshot", kGunshotSeconds, makeGunshot);
    return c;
}

} // namespace content::police_sounds
