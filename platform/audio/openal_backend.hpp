// Voices on an OpenAL device. Distance attenuation is done by the audio system (so the null backend
// computes the same gains), therefore OpenAL's own distance model is off and every voice is positioned
// relative to the listener, which stays at OpenAL's origin.
#pragma once
#include "platform/audio/audio_backend.hpp"
#include <memory>

namespace eng {

class OpenAlBackend final : public AudioBackend {
public:
    // Null when no device or context can be opened.
    static std::unique_ptr<OpenAlBackend> open(int maxVoices);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool hasDevice() const override { return true; }
    int voiceCount() const override;
    void start(int voice, const AudioClip::Ptr& clip, float offset, bool loop) override;
    void update(int voice, const VoiceParams& params) override;
    void stop(int voice) override;
    void endFrame() override;

private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
