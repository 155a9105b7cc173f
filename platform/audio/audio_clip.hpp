// Sound clips: immutable mono 16-bit samples at a sample rate, shared by every source that plays them.
// Clips come from WAV files or are synthesised in code (the game's stock sounds). A synthesised clip knows
// its length from the start and makes its samples the first time they are asked for: sources keep time by
// the length alone, so without a sound device nothing is synthesised at all; with one the audio system
// has the clips made as soon as a scene is built (AudioClip::makeDeferred).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The sounds the game makes without any sound files. The loopable ones wrap without a click.
enum class SynthClip {
    EngineHum, // loopable
    CannonShot,
    Explosion,
    Click,
    MetalHit,
    Siren, // loopable
    Horn,
    TypingTick,
    TurretMotor, // loopable
    Count
};

const char* synthClipName(SynthClip kind); // "EngineHum", ...
bool synthClipLoops(SynthClip kind);

class AudioClip {
public:
    using Ptr = std::shared_ptr<const AudioClip>;

    static Ptr fromSamples(std::string name, std::vector<int16_t> samples, int sampleRate);
    // Floats in -1..1; values outside are clipped.
    static Ptr fromFloats(std::string name, std::span<const float> samples, int sampleRate);
    // A clip of `frameCount` samples that `make` gives (floats as fromFloats takes them) when they are
    // first needed; what it gives is cut or padded with silence to that length.
    static Ptr deferred(std::string name, int frameCount, int sampleRate,
                        std::function<std::vector<float>()> make);
    // Makes the samples of every deferred clip still in use that has not made them yet.
    static void makeDeferred();
    // Unreadable or unsupported files, anything but a regular file, and files over kMaxFileSize log an
    // error naming the file and give null; `error` gets the reason.
    static constexpr size_t kMaxFileSize = 64u << 20; // six minutes of 48 kHz stereo
    static Ptr fromWavFile(const std::string& path, std::string* error = nullptr);
    static Ptr fromWavBytes(std::span<const uint8_t> bytes, std::string name, std::string* error = nullptr);
    // The stock sound, made once and then shared. The same every run.
    static Ptr synth(SynthClip kind);
    // A clip by resource name: "synth:EngineHum" for a stock sound, anything else is a WAV file path.
    // Each name is loaded once; a name that fails is reported once and gives null from then on.
    static Ptr named(std::string_view name);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int frameCount() const { return frameCount_; }
    float length() const;                     // seconds
    std::span<const int16_t> samples() const; // a deferred clip makes them here the first time
    bool samplesMade() const { return !make_; }

private:
    AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate);
    std::string name_;
    mutable std::vector<int16_t> samples_;
    int frameCount_;
    int sampleRate_;
    mutable std::function<std::vector<float>()> make_; // a deferred clip's recipe until it has been used
};

} // namespace eng
