/*
 * Synthesises the game's music and sound effects from tones, drum hits and filtered noise. Each
 * make function adds its sounds to a Mix, a buffer of fixed length, and ends with Mix::done, which
 * scales the sum and gives the samples away. later() ties such a function to a length and puts off
 * the work. The public functions at the end keep one clip each in a static, so callers share it; a
 * few of them take a ready-made sound from the platform's synthesiser instead.
 */
#include "audio/game_clips.hpp"
#include "platform/audio/synth_clips.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using eng::AudioClip;

namespace game_clips {

namespace {

// A double, so that dividing a sample index by it gives a fraction of a second and not a whole
// number.
constexpr double kRate = eng::kSynthSampleRate;
constexpr double kPi = 3.14159265358979;

// Note 69 is 440 Hz and twelve notes double the frequency, so note 57 is 220 Hz and note 81 is 880
// Hz.
double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// One period of a tone colour, looked up by phase: synthesising a minute of music stays a matter of
// milliseconds.
enum class Wave { Sine, Soft, Brass, Reed };
// Phases are kept in the range from 0 up to but not including 1, so phase * 2048 gives an index
// from 0 to 2047.
constexpr int kTableSize = 2048;

const std::vector<float>& table(Wave w) {
    // Built on the first call and kept for the rest of the program, so the returned references
    // stay valid. The rows of `partials` follow the order of the Wave enumerators, which serve as
    // indices; a new wave needs its row in the same place and a larger array.
    static const std::array<std::vector<float>, 4> tables = [] {
        std::array<std::vector<float>, 4> t;
        // Harmonic amplitudes: a pure sine, a mellow triangle-like tone, a bright brass-like saw, a hollow
        // reed (odd harmonics).
        const std::array<std::vector<float>, 4> partials = {{{1},
                                                             {1, 0.35f, 0.12f, 0.05f},
                                                             {1, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.12f},
                                                             {1, 0, 0.33f, 0, 0.2f, 0, 0.12f}}};
        for (size_t k = 0; k < t.size(); ++k) {
            t[k].resize(kTableSize);
            float peak = 0;
            for (int i = 0; i < kTableSize; ++i) {
                double v = 0;
                // Entry h is the strength of harmonic h + 1, so the zeros in the last row leave
                // out the even harmonics.
                for (size_t h = 0; h < partials[k].size(); ++h)
                    v += partials[k][h] * std::sin(2 * kPi * static_cast<double>(h + 1) * i / kTableSize);
                t[k][static_cast<size_t>(i)] = static_cast<float>(v);
                // Summed harmonics can go beyond 1; the brass row alone adds up to 2.56. Dividing
                // by the peak gives every table the same height, so `amp` means the same for each
                // wave.
                peak = std::max(peak, std::fabs(static_cast<float>(v)));
            }
            for (float& x : t[k])
                x /= peak;
        }
        return t;
    }();
    return tables[static_cast<size_t>(w)];
}

// A buffer that sounds are mixed into. A looping buffer wraps every sound's tail round to its start.
struct Mix {
    std::vector<float> s;
    bool loop = false;

    explicit Mix(double seconds, bool loops = false)
        : s(static_cast<size_t>(eng::framesForSeconds(seconds)), 0.0f), loop(loops) {}

    // Walks the buffer from a sample on, wrapping round a loop, or running off the end of a clip.
    struct Cursor {
        // Refers to the mix's own buffer, so a cursor must not outlive the Mix or be used after
        // done().
        std::vector<float>& s;
        long long i;
        bool loop;
        void put(float v) {
            const long long n = static_cast<long long>(s.size());
            // One subtraction is enough, since a looping cursor starts inside the buffer and moves
            // one sample at a time. Without a loop, samples before the start or past the end are
            // dropped.
            if (i >= n && loop) i -= n;
            if (i >= 0 && i < n) s[static_cast<size_t>(i)] += v;
            ++i;
        }
    };
    Cursor at(long long first) {
        const long long n = static_cast<long long>(s.size());
        // The remainder of a negative number is negative in C++, hence the second step: in a loop
        // of 1000 samples, -100 becomes 900. A looping buffer must not be empty, as this divides
        // by its length.
        if (loop) first = ((first % n) + n) % n;
        return {s, first, loop};
    }

    // A tone with an attack, a hold and an exponential release; `vibrato` in semitones at 5.5 Hz. The
    // envelope and the vibrato step by multiplication and table look-up: a minute of music is made in
    // milliseconds.
    void tone(double start, double length, double hz, float amp, Wave w, double attack, double release,
              double vibrato = 0) {
        const std::vector<float>& t = table(w);
        const std::vector<float>& lfo = table(Wave::Sine);
        const long long first = std::llround(start * kRate);
        const long long hold = std::llround(length * kRate);
        // The release runs for three time constants, where the level is down to about 5 percent,
        // and is cut there. A tone therefore lasts longer than `length`: 1 second with a release
        // of 0.2 sounds for 1.6 seconds.
        const long long count = hold + std::llround(release * 3 * kRate);
        // At least one sample, because the attack divides by it.
        const long long rise = std::max(1LL, std::llround(attack * kRate));
        const float fall = static_cast<float>(std::exp(-1.0 / (release * kRate)));
        // A vibrato of 0.12 gives a depth of about 0.007, so a 440 Hz tone swings by some 3 Hz to
        // either side.
        const float depth = static_cast<float>(vibrato * 0.0578); // semitones as a frequency ratio, near 1
        // The part of a cycle covered in one sample. It has to stay below 1, because the phase is
        // wrapped by a single subtraction.
        const double lfoStep = 5.5 / kRate, step = hz / kRate;
        double phase = 0, lfoPhase = 0;
        float env = 0;
        Cursor out = at(first);
        for (long long i = 0; i < count; ++i) {
            // The attack is tested before the release, so a note shorter than its attack still
            // rises to nearly full level before it falls.
            if (i < rise)
                env = static_cast<float>(i) / static_cast<float>(rise);
            else if (i >= hold)
                env *= fall;
            else
                env = 1;
            double inc = step;
            if (depth != 0) {
                lfoPhase += lfoStep;
                if (lfoPhase >= 1) lfoPhase -= 1;
                inc *= 1 + depth * lfo[static_cast<size_t>(lfoPhase * kTableSize)];
            }
            phase += inc;
            if (phase >= 1) phase -= 1;
            out.put(amp * env * t[static_cast<size_t>(phase * kTableSize)]);
        }
    }

    // A plucked note: sharp attack, decay over `decay` seconds.
    void pluck(double start, double hz, float amp, Wave w, double decay) {
        // `decay` is the time constant of the release: with 0.35 the level is down to about 37
        // percent after 0.35 seconds, and the sound ends after roughly 1.05.
        tone(start, 0.005, hz, amp, w, 0.004, decay);
    }

    void kick(double start, float amp) {
        double phase = 0;
        const long long first = std::llround(start * kRate);
        const float decay = static_cast<float>(std::exp(-9 / kRate)),
                    drop = static_cast<float>(std::exp(-28 / kRate));
        const std::vector<float>& sine = table(Wave::Sine);
        float env = 1, sweep = 1;
        Cursor out = at(first);
        for (long long i = 0; i < std::llround(0.35 * kRate); ++i) {
            // The pitch drops from 140 Hz towards 45 Hz. `sweep` fades about three times as fast
            // as `env`, so the drop is heard as the knock at the start and the rest as a low
            // thump.
            phase += (45 + 95 * sweep) / kRate;
            if (phase >= 1) phase -= 1;
            out.put(amp * env * sine[static_cast<size_t>(phase * kTableSize)]);
            env *= decay;
            sweep *= drop;
        }
    }

    // Noise through a one-pole high pass (bright) or low pass, with a decay; a snare adds its body tone.
    void noiseHit(double start, float amp, double decay, double cutoffHz, bool highPass, uint32_t seed,
                  double bodyHz = 0) {
        eng::SynthNoise rng(seed);
        // The share of the distance to the new sample that `low` covers in each step; a higher
        // cutoff brings it closer to 1. What `low` does not follow is the high-pass output.
        const float a = static_cast<float>(1 - std::exp(-2 * kPi * cutoffHz / kRate));
        const float fall = static_cast<float>(std::exp(-1 / (decay * kRate)));
        const std::vector<float>& sine = table(Wave::Sine);
        float low = 0, env = 1;
        double phase = 0;
        Cursor out = at(std::llround(start * kRate));
        // Six time constants, where about 0.25 percent of the level is left. A snare with a decay
        // of 0.06 thus takes 0.36 seconds.
        for (long long i = 0; i < std::llround(decay * 6 * kRate); ++i) {
            const float white = rng.next();
            low += a * (white - low);
            float v = highPass ? white - low : low;
            if (bodyHz > 0) {
                phase += bodyHz / kRate;
                if (phase >= 1) phase -= 1;
                v = 0.6f * v + 0.5f * sine[static_cast<size_t>(phase * kTableSize)];
            }
            out.put(amp * env * v);
            env *= fall;
        }
    }
    void snare(double start, float amp, uint32_t seed) { noiseHit(start, amp, 0.06, 1800, true, seed, 185); }
    void hat(double start, float amp, uint32_t seed) { noiseHit(start, amp, 0.018, 6000, true, seed); }

    // The mix scaled to its peak.
    std::vector<float> done(float peak = 0.85f) {
        // Since the sum is scaled afterwards, the `amp` values within a clip only set the balance
        // between its sounds. Making one louder can make all the others quieter.
        eng::normalizePeak(s, peak);
        // A member is not moved by a plain return, so the move saves copying the buffer. The Mix
        // is spent after this.
        return std::move(s);
    }
};

// A clip of `seconds` that `mix` writes into a Mix of that length when it is first played; a looping clip's
// sounds wrap round its end.
AudioClip::Ptr later(const char* name, double seconds, bool loops, std::vector<float> (*mix)(Mix&)) {
    // Everything is captured by value, so the function can run long after this call has returned.
    // The same `seconds` goes to the clip and to its Mix, which keeps the two lengths equal.
    return eng::deferredSynth(name, seconds, [seconds, loops, mix] {
        Mix m(seconds, loops);
        return mix(m);
    });
}

struct Note {
    int midi;     // 0: a rest
    double beats; // length
};

// A melody line from its notes, one after the other from `startBeat`.
void melody(Mix& m, double beat, double startBeat, const std::vector<Note>& notes, float amp, Wave w,
            int transpose = 0) {
    double at = startBeat;
    for (const Note& n : notes) {
        // The tone is held for 85 percent of the note and then released, which sets repeated notes
        // apart. A rest makes no sound and only moves `at` on.
        if (n.midi > 0)
            m.tone(at * beat, n.beats * beat * 0.85, midiHz(n.midi + transpose), amp, w, 0.03, 0.12, 0.12);
        at += n.beats;
    }
}

// D minor march at 96 beats a minute, eight bars of four beats: Dm Bb F C Dm Bb C A.
namespace menu {
constexpr double kBeat = 60.0 / 96;
constexpr int kBars = 8;
// 32 beats of 0.625 seconds, 20 seconds in all. A whole number of bars lets the loop join without
// a break in the beat.
constexpr double kSeconds = kBars * 4 * kBeat;
} // namespace menu

std::vector<float> makeMenuMusic(Mix& m) {
    using namespace menu;
    // The chords are laid out close together, so the voices move by small steps. The last one, A
    // major, holds the C sharp that leads back to the D minor of the first bar.
    const std::array<std::array<int, 3>, kBars> pads = {{{57, 62, 65},
                                                         {58, 62, 65},
                                                         {57, 60, 65},
                                                         {55, 60, 64},
                                                         {57, 62, 65},
                                                         {58, 62, 65},
                                                         {55, 60, 64},
                                                         {57, 61, 64}}};
    const std::array<int, kBars> roots = {38, 34, 41, 36, 38, 34, 36, 33};
    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * 4 * kBeat;
        // Held for 2.3 of the bar's 2.5 seconds; the release then fades into the next chord, and
        // that of the last bar into the start of the loop.
        for (int n : pads[static_cast<size_t>(bar)])
            m.tone(t0, 4 * kBeat - 0.2, midiHz(n), 0.07f, Wave::Soft, 0.35, 0.4);
        const int root = roots[static_cast<size_t>(bar)];
        for (int b = 0; b < 4; ++b) {
            // The bass jumps up an octave on the second and fourth beat, while the kick marks the
            // first and third.
            m.pluck(t0 + b * kBeat, midiHz(b % 2 ? root + 12 : root), 0.32f, Wave::Soft, 0.35);
            if (b % 2 == 0) m.kick(t0 + b * kBeat, 0.5f);
            // Each hit gets its own seed. These run from 11 to 42 and those of the roll from 101
            // to 132, so the ranges must be kept apart if bars are added.
            m.snare(t0 + (b + 0.5) * kBeat, b == 3 ? 0.16f : 0.1f, 11u + static_cast<uint32_t>(bar * 4 + b));
        }
        // The march's roll into the next bar.
        for (int r = 0; r < 4; ++r)
            m.snare(t0 + (3 + r * 0.25) * kBeat, 0.08f + 0.03f * r,
                    101u + static_cast<uint32_t>(bar * 4 + r));
    }
    // The lengths add up to 32 beats, exactly the eight bars. A change to one note has to be made
    // up elsewhere, or the line no longer ends where the loop starts again.
    melody(m, kBeat, 0,
           {{62, 1}, {65, 1}, {69, 2}, {70, 1.5}, {69, 0.5}, {65, 2},   {65, 1},   {69, 1}, {72, 2},
            {72, 1}, {67, 1}, {64, 2}, {62, 1},   {65, 1},   {69, 1.5}, {67, 0.5}, {65, 1}, {62, 1},
            {70, 2}, {72, 1}, {70, 1}, {67, 1},   {64, 1},   {69, 3},   {61, 1}},
           0.2f, Wave::Brass);
    return m.done(0.7f);
}

// E minor at 132 beats a minute, eight bars: Em Em C D Em Em C B, an eighth-note bass ostinato.
namespace gameplay {
constexpr double kBeat = 60.0 / 132;
constexpr int kBars = 8;
constexpr double kSeconds = kBars * 4 * kBeat;
} // namespace gameplay

std::vector<float> makeGameplayMusic(Mix& m) {
    using namespace gameplay;
    const std::array<int, kBars> roots = {40, 40, 36, 38, 40, 40, 36, 35};
    const std::array<std::array<int, 3>, kBars> stabs = {{{64, 67, 71},
                                                          {64, 67, 71},
                                                          {64, 67, 72},
                                                          {62, 66, 69},
                                                          {64, 67, 71},
                                                          {64, 67, 71},
                                                          {64, 67, 72},
                                                          {63, 66, 71}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * 4 * kBeat;
        const int root = roots[static_cast<size_t>(bar)];
        for (int e = 0; e < 8; ++e) {
            const double t = t0 + e * 0.5 * kBeat;
            // The bass alternates between the root and its octave on every eighth note. The hat is
            // louder on the off-beats, against the kick that falls on each beat.
            m.pluck(t, midiHz(e % 2 ? root + 12 : root), 0.3f, Wave::Reed, 0.16);
            m.hat(t, e % 2 ? 0.09f : 0.05f, 300u + static_cast<uint32_t>(bar * 8 + e));
        }
        for (int b = 0; b < 4; ++b) {
            m.kick(t0 + b * kBeat, 0.55f);
            // The snare answers on the second and fourth beat, with seeds from 500 up, clear of
            // the hats' 300 to 363.
            if (b % 2) m.snare(t0 + b * kBeat, 0.22f, 500u + static_cast<uint32_t>(bar * 4 + b));
            // Off-beat stabs.
            for (int n : stabs[static_cast<size_t>(bar)])
                m.tone(t0 + (b + 0.5) * kBeat, 0.12, midiHz(n), 0.05f, Wave::Brass, 0.005, 0.08);
        }
    }
    // A high line that rises over the second half.
    melody(m, kBeat, 16, {{76, 2}, {79, 2}, {76, 2}, {74, 2}, {76, 2}, {79, 1}, {83, 1}, {78, 4}}, 0.12f,
           Wave::Soft);
    // The line above starts at beat 16 and its lengths add up to 16, so it ends together with the
    // loop.
    return m.done(0.7f);
}

// Long enough for the last note, which fades out at 0.42 + 1.0 + 3 * 0.25 = 2.17 seconds. The
// cymbal would run to 2.22 and loses only its nearly silent end.
constexpr double kCompletedSeconds = 2.2;

std::vector<float> makeCompleted(Mix& m) {
    const std::array<std::pair<int, double>, 4> notes = {{{60, 0}, {64, 0.14}, {67, 0.28}, {72, 0.42}}};
    for (auto [n, at] : notes) {
        // A rising C major chord of short notes; only the top one is held, and it alone has
        // vibrato. Each note is doubled an octave lower.
        const double hold = n == 72 ? 1.0 : 0.12;
        m.tone(at, hold, midiHz(n), 0.35f, Wave::Brass, 0.01, 0.25, n == 72 ? 0.15 : 0);
        m.tone(at, hold, midiHz(n - 12), 0.18f, Wave::Soft, 0.01, 0.25);
    }
    m.kick(0.42, 0.4f);
    m.noiseHit(0.42, 0.25f, 0.3, 5000, true, 7); // a cymbal
    return m.done();
}

constexpr double kFailedSeconds = 2.6;

std::vector<float> makeFailed(Mix& m) {
    const std::array<int, 4> notes = {55, 54, 53, 52};
    for (size_t i = 0; i < notes.size(); ++i) {
        // Four notes fall by semitones, 0.32 seconds apart. The last is held with a wide vibrato
        // and lands an octave above the low E that sounds underneath.
        const bool last = i + 1 == notes.size();
        m.tone(0.32 * static_cast<double>(i), last ? 1.1 : 0.26, midiHz(notes[i]), 0.4f, Wave::Brass, 0.03,
               0.2, last ? 0.35 : 0);
    }
    m.tone(0, 2.0, midiHz(40), 0.15f, Wave::Soft, 0.3, 0.4);
    return m.done();
}

constexpr double kKnifeSeconds = 0.45;

std::vector<float> makeKnife(Mix& m) {
    m.noiseHit(0, 0.5f, 0.05, 3500, true, 21);
    // The frequencies are not multiples of one another, which makes the ring sound like metal and
    // not like a note.
    for (double hz : {2150.0, 3420.0, 5230.0})
        m.tone(0, 0.002, hz, 0.15f, Wave::Sine, 0.001, 0.09);
    return m.done();
}

constexpr double kFruitsSeconds = 0.4;

std::vector<float> makeFruits(Mix& m) {
    // A short 90 Hz thump, with noise kept below about 500 Hz on top, gives a dull and soft
    // impact.
    m.tone(0, 0.01, 90, 0.6f, Wave::Sine, 0.002, 0.06);
    m.noiseHit(0, 0.4f, 0.05, 500, false, 31);
    return m.done();
}

// Radio chatter: a squelch, then syllables of a buzzing voice through a narrow band, under crackle.
constexpr double kRadioSeconds = 2.6;

std::vector<float> makeRadioTalk(Mix& m) {
    eng::SynthNoise rng(77);
    // `lp` follows the signal up to about 2600 Hz and `hp` follows `lp` up to about 420 Hz, so lp
    // - hp keeps the band between them.
    const float bandLow = static_cast<float>(1 - std::exp(-2 * kPi * 2600 / kRate));
    const float bandHigh = static_cast<float>(1 - std::exp(-2 * kPi * 420 / kRate));
    float lp = 0, hp = 0;
    double phase = 0;
    for (long long i = 0; i < static_cast<long long>(m.s.size()); ++i) {
        const double t = i / kRate;
        // The voice stops at 2.35 seconds, before the beep at 2.4 and the closing squelch at 2.48.
        const bool talking = t > 0.12 && t < kRadioSeconds - 0.25;
        // Syllables about five a second, with pauses between words.
        const double syllable =
            std::max(0.0, std::sin(2 * kPi * 4.7 * t)) * (std::sin(2 * kPi * 0.9 * t) > -0.6 ? 1 : 0);
        // Moves between 95 and 175 Hz. The faster part uses the same 4.7 Hz sine as the syllables,
        // so the pitch rises with each of them.
        const double pitch = 135 + 25 * std::sin(2 * kPi * 1.3 * t) + 15 * std::sin(2 * kPi * 4.7 * t);
        phase += pitch / kRate;
        phase -= std::floor(phase);
        const float buzz = static_cast<float>(2 * phase - 1) + 0.4f * rng.next();
        // The filters also run while nobody talks, so their state has no jump when the voice sets
        // in.
        lp += bandLow * (buzz - lp);
        hp += bandHigh * (lp - hp);
        float v = talking ? static_cast<float>(syllable) * (lp - hp) * 1.6f : 0;
        v += 0.05f * rng.next(); // the carrier's crackle
        m.s[static_cast<size_t>(i)] += v;
    }
    m.noiseHit(0, 0.5f, 0.03, 1500, true, 91);                               // squelch on
    m.tone(kRadioSeconds - 0.2, 0.06, 1250, 0.25f, Wave::Sine, 0.002, 0.02); // roger beep
    m.noiseHit(kRadioSeconds - 0.12, 0.4f, 0.02, 1500, true, 92);            // squelch off
    return m.done(0.6f);
}

} // namespace

// The static is set up once, on the first call, even with several threads, and the returned
// reference stays valid from then on. The clip's length has to be the one the make function is
// laid out for.
const AudioClip::Ptr& menuMusic() {
    static const AudioClip::Ptr clip = later("music:menu", menu::kSeconds, true, makeMenuMusic);
    return clip;
}
const AudioClip::Ptr& gameplayMusic() {
    static const AudioClip::Ptr clip = later("music:gameplay", gameplay::kSeconds, true, makeGameplayMusic);
    return clip;
}
const AudioClip::Ptr& click() {
    static const AudioClip::Ptr clip = AudioClip::synth(eng::SynthClip::Click);
    return clip;
}
// Passed as not looping, so a tail that runs past the end is dropped instead of being mixed into
// the opening.
const AudioClip::Ptr& completed() {
    static const AudioClip::Ptr clip = later("sfx:completed", kCompletedSeconds, false, makeCompleted);
    return clip;
}
const AudioClip::Ptr& failed() {
    static const AudioClip::Ptr clip = later("sfx:failed", kFailedSeconds, false, makeFailed);
    return clip;
}
const AudioClip::Ptr& collisionKnife() {
    static const AudioClip::Ptr clip = later("sfx:knife", kKnifeSeconds, false, makeKnife);
    return clip;
}
const AudioClip::Ptr& collisionFruits() {
    static const AudioClip::Ptr clip = later("sfx:fruits", kFruitsSeconds, false, makeFruits);
    return clip;
}
const AudioClip::Ptr& explosion() {
    static const AudioClip::Ptr clip = AudioClip::synth(eng::SynthClip::Explosion);
    return clip;
}
const AudioClip::Ptr& metal() {
    static const AudioClip::Ptr clip = AudioClip::synth(eng::SynthClip::MetalHit);
    return clip;
}
// makeRadioTalk places its beep and closing squelch back from the same constant, so another length
// here would move them away from the clip's end.
const AudioClip::Ptr& radioTalk() {
    static const AudioClip::Ptr clip = later("sfx:radio", kRadioSeconds, false, makeRadioTalk);
    return clip;
}
const AudioClip::Ptr& typeTick() {
    static const AudioClip::Ptr clip = AudioClip::synth(eng::SynthClip::TypingTick);
    return clip;
}

} // namespace game_clips
