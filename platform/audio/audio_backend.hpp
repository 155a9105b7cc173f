// Where sound comes out: a fixed set of voices that play clips. The audio system decides what each voice
// plays; a backend only makes it heard. The null backend has the same voices and makes no sound, so
// headless runs take the very same decisions as runs with a sound device.
#pragma once
#include "platform/audio/audio_clip.hpp"
#include "platform/math/vec.hpp"
#include <memory>

namespace eng {

struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    Vec3 alDirection{0, 0, -1}; // listener-relative, OpenAL frame
    bool loop = false;
    bool paused = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool hasDevice() const = 0;
    virtual int voiceCount() const = 0;
    // Starts the clip on the voice at `offset` seconds (replacing whatever it played); `update` follows.
    virtual void start(int voice, const AudioClip::Ptr& clip, float offset, bool loop) = 0;
    virtual void update(int voice, const VoiceParams& params) = 0;
    virtual void stop(int voice) = 0;
    virtual void endFrame() {}
};

class NullAudioBackend final : public AudioBackend {
public:
    explicit NullAudioBackend(int voices);
    bool hasDevice() const override { return false; }
    int voiceCount() const override { return voices_; }
    void start(int, const AudioClip::Ptr&, float, bool) override {}
    void update(int, const VoiceParams&) override {}
    void stop(int) override {}

private:
    int voices_;
};

} // namespace eng
