// The audio subsystem: the global volume and pause, the audio clock, and the voices. At each frame start
// it brings every source's play position up to date; at each frame end it gives the device's voices to
// the loudest sounds (the rest stay virtual and keep time) and moves every voice to its source's place.
//   engine.addSubsystem(std::make_unique<AudioSystem>(wantDevice));
// Without a device (headless, or none found) the null backend makes the same decisions silently.
#pragma once
#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class AudioListener;

class AudioSystem final : public Subsystem {
public:
    static constexpr int kMaxVoices = 64;

    // wantDevice false: the null backend. True: the sound device, or, when there is none, the null backend
    // with the warning "No sound device; sound is off."
    explicit AudioSystem(bool wantDevice);
    // A given backend; null is taken as a missing device.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The audio system of the current engine, or null.
    static AudioSystem* current();

    bool hasDevice() const { return backend_->hasDevice(); }
    AudioBackend& backend() { return *backend_; }

    void setVolume(float volume); // clamped to 0..1; non-finite values are refused with a warning
    float volume() const { return volume_; }
    // The game's pause (the listener's pause).
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // While the app is away every sound holds, whatever the game's pause; coming back undoes only that.
    void appSuspended(bool suspended) override;
    bool suspended() const { return suspended_; }
    // Seconds of audio time: the engine's unscaled time less the time spent paused or suspended.
    double clock() const;
    // The listener that hears, or null.
    AudioListener* ear() const { return listeners_.empty() ? nullptr : listeners_.back(); }
    int voicesInUse() const;

    void beginFrame() override;
    void endFrame() override;
    // With a device, the clips the new scene made are synthesised now, not when they first play.
    void sceneLoaded() override;

    // --- used by AudioSource and AudioListener ---
    void addSource(AudioSource& s);
    void removeSource(AudioSource& s);
    void listenerEnabled(AudioListener& l);
    void listenerDisabled(AudioListener& l);

private:
    struct Slot {
        uint64_t id = 0; // 0: free
        uint32_t generation = 0;
    };
    void adoptScene();
    void assignVoices();
    bool held() const { return paused_ || suspended_; }
    void setHold(bool paused, bool suspended);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_; // enabled ones, in the order they were enabled
    std::vector<Slot> slots_;
    std::vector<VoiceRequest> requests_;
    float volume_ = 1;
    bool paused_ = false;
    bool suspended_ = false;
    double pausedAt_ = 0;
    double pausedTotal_ = 0;
    bool adopted_ = false;
};

} // namespace eng
