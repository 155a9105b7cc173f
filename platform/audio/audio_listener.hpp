// The ear. The enabled listener on an active node that was enabled last hears the scene from its node
// (forward +z, up +y). With no such listener, 3D sounds are silent and 2D sounds still play.
// The global volume and pause act on every sound of the program and survive scene loads.
#pragma once
#include "platform/core/class_builder.hpp"

namespace eng {

class AudioSystem;

class AudioListener final : public ComponentOf<AudioListener> {
public:
    AudioListener() = default;
    AudioListener(const AudioListener& o) : ComponentOf<AudioListener>(o) {}
    AudioListener& operator=(const AudioListener&) = delete;
    ~AudioListener() override;

    static void describe(ClassBuilder<AudioListener>&) {}

    // Without an audio system these do nothing and read 1 and false.
    static void setVolume(float volume); // 0..1
    static float volume();
    static void setPause(bool paused); // holds every sound where it is
    static bool paused();
    // The listener that hears, or null.
    static AudioListener* active();
    bool isActiveEar() const { return active() == this; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;
};

} // namespace eng
