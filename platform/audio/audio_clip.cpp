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

constexpr std::array<const char*, static_cast<size_t>(SynthClip::Count)> kSynthNames = {
    "EngineHum", "CannonShot", "Explosion", "Click", "MetalHit", "Siren", "Horn", "TypingTick", "TurretMotor",
};

} // namespace

const char* synthClipName(SynthClip kind) {
    const auto i = static_cast<size_t>(kind);
    return i < kSynthNames.size() ? kSynthNames[i] : "";
}

bool synthClipLoops(SynthClip kind) {
    return kind == SynthClip::EngineHum || kind == SynthClip::Siren || kind == SynthClip::TurretMotor;
}

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : 1) {}

float AudioClip::length() const {
    return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_);
}

AudioClip::Ptr AudioClip::fromSamples(std::string name, std::vector<int16_t> samples, int sampleRate) {
    if (sampleRate <= 0) {
        Log::error("Sound clip '" + name + "': the sample rate must be positive.");
        return nullptr;
    }
    return Ptr(new AudioClip(std::move(name), std::move(samples), sampleRate));
}

AudioClip::Ptr AudioClip::fromFloats(std::string name, std::span<const float> samples, int sampleRate) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float v) {
        if (!std::isfinite(v)) v = 0;
        return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    return fromSamples(std::move(name), std::move(pcm), sampleRate);
}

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
    return fromWavBytes(std::span<const uint8_t>(data, file.text.size()), path, error);
}

AudioClip::Ptr AudioClip::synth(SynthClip kind) {
    static std::array<Ptr, static_cast<size_t>(SynthClip::Count)> cache;
    const auto i = static_cast<size_t>(kind);
    if (i >= cache.size()) return nullptr;
    if (!cache[i])
        cache[i] = fromFloats(std::string(kSynthPrefix) + kSynthNames[i], synthesize(kind), kSynthSampleRate);
    return cache[i];
}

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
    cache.emplace(std::string(name), clip);
    return clip;
}

} // namespace eng
