// Particle emitters: camera-facing billboards with simple motion, simulated after the frame updates with or
// without a window (so particle counts and the stopped state are the same headless).
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include "platform/render/texture.hpp"
#include <cstdint>
#include <vector>

namespace eng {

struct Particle {
    Vec3 position; // world space, or the node's space when the emitter is not in world space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0; // degrees, on screen
    Color color = Color::white();
};

class ParticleEmitter final : public ComponentOf<ParticleEmitter> {
public:
    ParticleEmitter() = default;
    // Copies settings only; the copy starts with no particles and plays on creation if asked to.
    ParticleEmitter(const ParticleEmitter& o);

    // --- settings ---
    bool playOnCreate = true;
    bool looping = true;
    float duration = 5; // seconds of one emission cycle
    float startLifetime = 5;
    float startSpeed = 5; // along the emission cone
    float startSize = 1;
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0); // colour at the end of a particle's life (tint and fade)
    float endSizeScale = 1;             // size at the end of life as a factor of the start size
    float emissionRate = 10;            // particles per second while emitting
    int burstCount = 0;                 // particles emitted at the start of each cycle
    float coneAngle = 25;     // half-angle of the emission cone about the node's +z, degrees (180: all round)
    float shapeRadius = 0;    // particles start up to this far from the node
    float gravityScale = 0;   // fraction of -9.81 on y
    float drag = 0;           // velocity loss per second
    float randomness = 0.25f; // spread of lifetime, speed and size, as a fraction
    int maxParticles = 500;
    float playbackSpeed = 1;
    bool useUnscaledTime = false; // play at real speed whatever the time scale
    bool worldSpace = true;       // particles stay where they were emitted when the node moves
    bool additive = false;        // additive blending (fire, flashes); otherwise alpha blending
    TexturePtr texture;           // empty: a soft round glow

    static void describe(ClassBuilder<ParticleEmitter>& c);

    // --- presets ---
    static ParticleEmitter smoke();
    static ParticleEmitter fire();
    static ParticleEmitter explosion();
    static ParticleEmitter muzzleFlash();

    // --- control ---
    void play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void stop(bool clear = false);
    void clear();
    void emit(int count);
    // Playing: emitting or with live particles. Stopped: neither.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isStopped() const { return !isPlaying(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return cycleTime_; } // seconds into the current cycle
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's size and colour now, from its start values and its age.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;
    // Advances by `dt` seconds of emitter time (already including the playback speed).
    void simulate(float dt);

    void onCreate() override;
    void onLateUpdate() override;
    void onRemove() override;

private:
    void spawn(int count);
    float random01();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool burstDone_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    uint32_t rng_ = 0;
};

} // namespace eng
