// Particle_Control_CS: the behaviour of an effect node (muzzle fire, impacts, explosions, smoke). Its
// particles play at normal speed whatever the game's time scale, its light flashes once, its sound is
// heard as late as sound needs to reach the main camera and lower the farther away it is, and the node
// removes itself when particles and sound are done, or when its Delete_Timer runs out.
#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/light.hpp"
#include "platform/render/particle_emitter.hpp"

class Particle_Control_CS : public eng::ComponentOf<Particle_Control_CS> {
public:
    static constexpr float kSpeedOfSound = 340.29f; // units per second
    static constexpr float kFlashTime = 0.08f;      // seconds the light is on
    static constexpr float kFarPitch = 0.1f;        // pitch at and beyond the sound's maximum distance

    eng::Ref<eng::Node> This_Transform;
    eng::Ref<eng::ParticleEmitter> This_ParticleSystem;
    eng::Ref<eng::AudioSource> This_AudioSource;
    eng::Ref<eng::Light> This_Light;
    bool Flag_Playing = false; // the sound has not finished yet
    float Distance = 0;        // to the listening camera when the sound was scheduled

    static void describe(eng::ClassBuilder<Particle_Control_CS>& c);
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // Removes the node `seconds` from now (the trouble smoke lives as long as its jam).
    void Delete_Timer(float seconds);

    // Pitch of a sound heard `distance` away from a source that carries `maxDistance` far.
    static float pitchAt(float distance, float maxDistance);

private:
    eng::Routine Flash();
    eng::Routine Sound();
};
