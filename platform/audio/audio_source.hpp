// A sound source on a node: one main sound (play/stop/pause, optionally looping) plus any number of
// one-shots layered over it. Playback time is tracked here, in audio time (real time that stands still
// while audio is paused, see AudioListener::setPause), so isPlaying() and time() read the same with a
// sound device, with the null backend, or without any audio system at all.
#pragma once
#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_mix.hpp"
#include "platform/core/reflection.hpp"
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class AudioSystem;

// One sound that wants to be heard this frame, handed from a source to the audio system.
struct VoiceRequest {
    uint64_t id = 0;
    uint32_t generation = 0; // bumps when the sound restarts or jumps, so a held voice restarts too
    const AudioClip::Ptr* clip = nullptr;
    float offset = 0; // seconds into the clip
    VoiceParams params;
    int* voice = nullptr; // where the system notes the voice it gave (-1: none)
};

class AudioSource final : public ComponentOf<AudioSource> {
public:
    // --- settings ---
    float volume = 1;        // 0..1
    float pitch = 1;         // playback speed (and so pitch); 0 holds the sound still
    bool loop = false;       // the main sound only; one-shots never loop
    bool playOnAwake = true; // play the clip each time the source becomes enabled on an active node
    bool mute = false;       // silent, but time goes on
    float spatialBlend = 0;  // 0: 2D, same everywhere; 1: 3D, fades with distance and pans
    float maxDistance = 500; // 3D: full volume within kAudioMinDistance, falling linearly to 0 here

    // A source keeps at most this many one-shots; a new one beyond that drops the oldest.
    static constexpr int kMaxOneShots = 32;

    AudioSource() = default;
    AudioSource(const AudioSource& o); // settings and clip only, nothing playing
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override;

    static void describe(ClassBuilder<AudioSource>& c);

    // The clip of the main sound. Setting a different clip stops the main sound.
    const AudioClip::Ptr& clip() const;
    void setClip(AudioClip::Ptr clip);
    void setClip(SynthClip kind) { setClip(AudioClip::synth(kind)); }

    // Starts the main sound from the beginning (restarting it if it plays). Ignored, with a debug line,
    // on a disabled source or inactive node; a source without a clip warns once.
    void play();
    // Stops the main sound and every one-shot.
    void stop();
    // Holds the main sound and the one-shots where they are; unPause goes on from there.
    void pause();
    void unPause();
    // Plays a clip once at volume x volumeScale, over whatever plays, without stopping it.
    void playOneShot(const AudioClip::Ptr& clip, float volumeScale = 1);

    // The main sound has been started and has neither ended nor been stopped or paused (a global audio
    // pause keeps it "playing", only held). One-shots do not count.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the main sound's clip (0 when it does not play).
    float time() const;
    void setTime(float seconds);
    int oneShotCount() const;

    // The volume the main sound reaches the ear with right now, after mute, global volume, distance
    // and blend (what a voice gets). 0 when it does not play.
    float audibleGain() const;
    // The main sound holds one of the device's voices (sounds beyond the voice count, or silent ones,
    // are virtual: they keep time but make no sound).
    bool hasVoice() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

    // --- used by AudioSystem ---
    // Brings the play positions up to the given audio clock.
    void advance(double clock) const;
    void gatherVoices(std::vector<VoiceRequest>& out, const EarPose* ear, float globalVolume,
                      bool globalPause) const;

private:
    friend class AudioSystem;
    struct Playback {
        AudioClip::Ptr clip;
        uint64_t id = 0;
        double position = 0; // seconds into the clip
        float volumeScale = 1;
        uint32_t generation = 0;
        int voice = -1;
    };

    double audioClock() const;
    void stopAll();
    VoiceRequest request(Playback& p, float gain, const VoiceMix& mix, bool loops, bool hold) const;
    float baseVolume(float globalVolume) const;

    AudioSystem* system_ = nullptr;
    mutable AudioClip::Ptr clip_;
    std::string clipName_; // the clip's resource name, the reflected form of the clip
    mutable Playback main_;
    mutable bool playing_ = false;
    mutable std::vector<Playback> oneShots_;
    mutable double clock_ = 0; // audio clock the positions were last brought to
    bool paused_ = false;
    bool joined_ = false;       // created in the running scene
    bool pendingPlay_ = false;  // play() arrived while the scene was still creating this node
    bool awakeStopped_ = false; // stop() arrived before creation: skip play-on-awake once
    mutable bool warnedNoClip_ = false;
};

} // namespace eng
