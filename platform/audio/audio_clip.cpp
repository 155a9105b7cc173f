/*
 * Builds sound clips of 16-bit samples from raw samples, floats, WAV data or the built-in
 * synthesiser. The factories end in a shared clip, or null after a failure. A deferred clip knows
 * its length from the start but makes its samples on the first samples() call, or when
 * makeDeferred() works through the pending list. synth() and named() keep their clips in static
 * caches, so repeated requests share one clip. The caches and the pending list have no locks, so
 * all of this belongs on one thread.
 */
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/synth_clips.hpp"
#include "platform/audio/wav_file.hpp"
#include "platform/core/file_read.hpp"
#include "platform/core/log.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>

namespace eng {

namespace {

constexpr std::string_view kSynthPrefix = "synth:";

// In the order of SynthClip, because the index is cast to and from the enum. A missing name would
// leave a null pointer that named() compares as text.
constexpr std::array<const char*, static_cast<size_t>(SynthClip::Count)> kSynthNames = {
    "EngineHum", "CannonShot", "Explosion", "Click", "MetalHit", "Siren", "Horn", "TypingTick", "TurretMotor",
};

// Maps -1..1 to -32767..32767, rounding halves away from zero: 0.5 gives 16383.5 and so 16384.
// Values beyond the range are clamped, and NaN and infinities become silence, since converting
// them to an integer has no defined result.
std::vector<int16_t> toPcm(std::span<const float> samples) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float v) {
        if (!std::isfinite(v)) v = 0;
        return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    return pcm;
}

// Deferred clips that may not have made their samples yet (clips live on the main thread).
std::vector<std::weak_ptr<const AudioClip>>& pending() {
    // Weak references, so that waiting here does not keep an unused clip alive.
    static std::vector<std::weak_ptr<const AudioClip>> clips;
    return clips;
}

} // namespace

// Gives an empty string, not null, for Count or any value outside the table.
const char* synthClipName(SynthClip kind) {
    const auto i = static_cast<size_t>(kind);
    return i < kSynthNames.size() ? kSynthNames[i] : "";
}

bool synthClipLoops(SynthClip kind) {
    return kind == SynthClip::EngineHum || kind == SynthClip::Siren || kind == SynthClip::TurretMotor;
}

// frameCount_ is read from the samples_ member after the move, so samples_ must be declared before
// it. The fallback rate of 1 keeps length() from dividing by zero.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), frameCount_(static_cast<int>(samples_.size())),
      sampleRate_(sampleRate > 0 ? sampleRate : 1) {}

// The span points into the clip, so it is valid only while the clip lives.
std::span<const int16_t> AudioClip::samples() const {
    if (make_) {
        std::vector<int16_t> pcm = toPcm(make_());
        // Pads with silence or cuts, so the samples agree with the length promised when the clip
        // was deferred.
        pcm.resize(static_cast<size_t>(frameCount_));
        samples_ = std::move(pcm);
        // Marks the samples as made and frees what the generator held. If the generator throws,
        // this is not reached and the next call tries again.
        make_ = nullptr;
    }
    return samples_;
}

float AudioClip::length() const {
    return static_cast<float>(frameCount_) / static_cast<float>(sampleRate_);
}

AudioClip::Ptr AudioClip::fromSamples(std::string name, std::vector<int16_t> samples, int sampleRate) {
    if (sampleRate <= 0) {
        Log::error("Sound clip '" + name + "': the sample rate must be positive.");
        return nullptr;
    }
    return Ptr(new AudioClip(std::move(name), std::move(samples), sampleRate));
}

AudioClip::Ptr AudioClip::fromFloats(std::string name, std::span<const float> samples, int sampleRate) {
    return fromSamples(std::move(name), toPcm(samples), sampleRate);
}

AudioClip::Ptr AudioClip::deferred(std::string name, int frameCount, int sampleRate,
                                   std::function<std::vector<float>()> make) {
    // Without a generator the clip is plain silence of the requested length; a negative count is
    // taken as 0.
    if (!make) return fromSamples(std::move(name), std::vector<int16_t>(std::max(frameCount, 0)), sampleRate);
    if (sampleRate <= 0) return fromSamples(std::move(name), {}, sampleRate); // reports it
    auto* c = new AudioClip(std::move(name), {}, sampleRate);
    c->frameCount_ = std::max(frameCount, 0);
    c->make_ = std::move(make);
    Ptr clip(c);
    pending().push_back(clip);
    return clip;
}

// Handles only the clips waiting when it is called; any deferred meanwhile wait for the next call.
void AudioClip::makeDeferred() {
    // Taken first: making a clip's samples may defer further clips.
    std::vector<std::weak_ptr<const AudioClip>> todo;
    // The swap also keeps the loop valid, as adding to a vector while walking it could move its
    // elements.
    todo.swap(pending());
    for (const auto& w : todo)
        if (Ptr c = w.lock()) c->samples();
}

// A decoder warning is logged but still yields a clip, with the error text cleared.
AudioClip::Ptr AudioClip::fromWavBytes(std::span<const uint8_t> bytes, std::string name, std::string* error) {
    WavDecoded d = decodeWav(bytes);
    if (!d.ok()) {
        Log::error("Sound file '" + name + "' can not be read: " + d.error + ".");
        if (error) *error = d.error;
        return nullptr;
    }
    if (!d.warning.empty()) Log::warning("Sound file '" + name + "': " + d.warning + ".");
    if (error) error->clear();
    return fromSamples(std::move(name), std::move(d.samples), d.sampleRate);
}

AudioClip::Ptr AudioClip::fromWavFile(const std::string& path, std::string* error) {
    const FileRead file = readRegularFile(path, kMaxFileSize);
    if (!file.ok()) {
        Log::error("Sound file '" + path + "' " + file.reason() + ".");
        if (error) *error = "the file " + file.reason();
        return nullptr;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(file.text.data());
    // Views the file's bytes without copying; file outlives the call.
    return fromWavBytes(std::span<const uint8_t>(data, file.text.size()), path, error);
}

// One clip per kind, kept by the static cache until the program ends.
AudioClip::Ptr AudioClip::synth(SynthClip kind) {
    static std::array<Ptr, static_cast<size_t>(SynthClip::Count)> cache;
    const auto i = static_cast<size_t>(kind);
    if (i >= cache.size()) return nullptr;
    if (!cache[i])
        cache[i] = deferred(std::string(kSynthPrefix) + kSynthNames[i], synthFrames(kind), kSynthSampleRate,
                            [kind] { return synthesize(kind); });
    return cache[i];
}

// "synth:Horn" leaves "Horn" after the prefix and finds the stock clip; other names are file
// paths. An empty name gives null without a message.
AudioClip::Ptr AudioClip::named(std::string_view name) {
    static std::map<std::string, Ptr, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    Ptr clip;
    if (name.starts_with(kSynthPrefix)) {
        const std::string_view kind = name.substr(kSynthPrefix.size());
        for (size_t i = 0; i < kSynthNames.size(); ++i)
            if (kind == kSynthNames[i]) clip = synth(static_cast<SynthClip>(i));
        if (!clip) Log::error("There is no stock sound called '" + std::string(kind) + "'.");
    } else if (!name.empty()) {
        clip = fromWavFile(std::string(name));
    }
    // Failures are cached as null too, so a bad name is reported once and a file that appears
    // later is not picked up.
    cache.emplace(std::string(name), clip);
    return clip;
}

} // namespace eng
