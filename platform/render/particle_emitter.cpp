/*
 * Spawns, moves and expires billboard particles for one node. play() only arms the emitter; each
 * late update turns frame time into emitter time and hands it to simulate, which ages the live
 * particles first and then spawns new ones through spawn, the single place that adds particles and
 * enforces the limit. Size and colour are not stored per step but worked out from age when asked
 * for.
 */
#include "platform/render/particle_emitter.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/render_registry.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Steps a counter shared by all emitters, so each gets a different sequence. The low bit is set
// because random01 uses zero to mean unseeded, and a xorshift state of zero would stay zero.
uint32_t nextSeed() {
    static uint32_t counter = 0x9E3779B9u;
    counter = counter * 1664525u + 1013904223u;
    return counter | 1u;
}
} // namespace

// The random state is also left at zero, so the copy draws its own seed and does not repeat the
// source's pattern.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& o)
    : ComponentOf<ParticleEmitter>(o), playOnCreate(o.playOnCreate), looping(o.looping), duration(o.duration),
      startLifetime(o.startLifetime), startSpeed(o.startSpeed), startSize(o.startSize),
      startColor(o.startColor), endColor(o.endColor), endSizeScale(o.endSizeScale),
      emissionRate(o.emissionRate), burstCount(o.burstCount), coneAngle(o.coneAngle),
      shapeRadius(o.shapeRadius), gravityScale(o.gravityScale), drag(o.drag), randomness(o.randomness),
      maxParticles(o.maxParticles), playbackSpeed(o.playbackSpeed), useUnscaledTime(o.useUnscaledTime),
      worldSpace(o.worldSpace), additive(o.additive), texture(o.texture) {}

void ParticleEmitter::describe(ClassBuilder<ParticleEmitter>& c) {
    c.field("playOnCreate", &ParticleEmitter::playOnCreate)
        .field("looping", &ParticleEmitter::looping)
        .field("duration", &ParticleEmitter::duration)
        .field("startLifetime", &ParticleEmitter::startLifetime)
        .field("startSpeed", &ParticleEmitter::startSpeed)
        .field("startSize", &ParticleEmitter::startSize)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("endSizeScale", &ParticleEmitter::endSizeScale)
        .field("emissionRate", &ParticleEmitter::emissionRate)
        .field("burstCount", &ParticleEmitter::burstCount)
        .field("coneAngle", &ParticleEmitter::coneAngle)
        .field("shapeRadius", &ParticleEmitter::shapeRadius)
        .field("gravityScale", &ParticleEmitter::gravityScale)
        .field("drag", &ParticleEmitter::drag)
        .field("randomness", &ParticleEmitter::randomness)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .field("playbackSpeed", &ParticleEmitter::playbackSpeed)
        .field("useUnscaledTime", &ParticleEmitter::useUnscaledTime)
        .field("worldSpace", &ParticleEmitter::worldSpace)
        .field("additive", &ParticleEmitter::additive);
}
ENG_COMPONENT_CLASS(ParticleEmitter);

ParticleEmitter ParticleEmitter::smoke() {
    ParticleEmitter e;
    e.startLifetime = 4;
    e.startSpeed = 1.2f;
    e.startSize = 1.4f;
    e.endSizeScale = 3;
    e.startColor = {0.35f, 0.35f, 0.35f, 0.55f};
    e.endColor = {0.5f, 0.5f, 0.5f, 0};
    e.emissionRate = 8;
    e.coneAngle = 15;
    e.shapeRadius = 0.3f;
    e.gravityScale = -0.06f; // smoke rises
    e.drag = 0.3f;
    return e;
}

ParticleEmitter ParticleEmitter::fire() {
    ParticleEmitter e;
    e.startLifetime = 0.9f;
    e.startSpeed = 1.5f;
    e.startSize = 0.9f;
    e.endSizeScale = 0.3f;
    e.startColor = {1, 0.5f, 0.15f, 0.55f};
    e.endColor = {0.8f, 0.15f, 0.05f, 0};
    e.emissionRate = 30;
    e.coneAngle = 12;
    e.shapeRadius = 0.25f;
    e.gravityScale = -0.15f;
    e.additive = true;
    return e;
}

// With no steady rate, everything comes from the burst of 40. The duration only decides how long
// the emitter counts as emitting; the particles live for 1.2 seconds give or take 40 percent, so
// 0.72 to 1.68.
ParticleEmitter ParticleEmitter::explosion() {
    ParticleEmitter e;
    e.looping = false;
    e.duration = 1;
    e.startLifetime = 1.2f;
    e.startSpeed = 9;
    e.startSize = 2;
    e.endSizeScale = 2.5f;
    e.startColor = {1, 0.75f, 0.35f, 1};
    e.endColor = {0.25f, 0.22f, 0.2f, 0};
    e.emissionRate = 0;
    e.burstCount = 40;
    e.coneAngle = 180;
    e.shapeRadius = 0.5f;
    e.drag = 2.5f;
    e.randomness = 0.4f;
    e.additive = true;
    return e;
}

ParticleEmitter ParticleEmitter::muzzleFlash() {
    ParticleEmitter e;
    e.looping = false;
    e.duration = 0.1f;
    e.startLifetime = 0.12f;
    e.startSpeed = 6;
    e.startSize = 0.7f;
    e.endSizeScale = 1.6f;
    e.startColor = {1, 0.9f, 0.55f, 1};
    e.endColor = {1, 0.4f, 0.1f, 0};
    e.emissionRate = 0;
    e.burstCount = 12;
    e.coneAngle = 10;
    // Keeps the flash attached to the node as it moves.
    e.worldSpace = false;
    e.additive = true;
    return e;
}

void ParticleEmitter::onCreate() {
    RenderRegistry::join(node().engine(), &RenderRegistry::emitters, this);
    if (playOnCreate) play();
}

void ParticleEmitter::onRemove() {
    RenderRegistry::leave(node().engine(), &RenderRegistry::emitters, this);
}

// Calling this while emitting changes nothing; to restart a cycle, call stop first. Particles
// still alive are kept, and the burst waits for the next simulate step.
void ParticleEmitter::play() {
    if (emitting_) return;
    emitting_ = true;
    burstDone_ = false;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

void ParticleEmitter::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) clear();
}

void ParticleEmitter::clear() {
    particles_.clear();
}

void ParticleEmitter::emit(int count) {
    if (count > 0) spawn(count);
}

// Xorshift generator, seeded on first use. The top 24 bits divided by 2^24 fit a float exactly, so
// the result can be 0 but stays below 1.
float ParticleEmitter::random01() {
    if (rng_ == 0) rng_ = nextSeed();
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return (rng_ >> 8) * (1.0f / 16777216.0f);
}

// Requests beyond maxParticles are dropped, and an emitter without a node spawns nothing.
void ParticleEmitter::spawn(int count) {
    const int room = std::max(0, maxParticles - particleCount());
    count = std::min(count, room);
    if (count <= 0 || !nodePtr()) return;
    const Quat rot = node().rotation();
    const Vec3 origin = node().position();
    // Drawing the cosine evenly between this value and 1 spreads directions evenly by area. A cone
    // angle of 180 gives -1, the whole sphere.
    const float cosCone = std::cos(mathf::clamp(coneAngle, 0.0f, 180.0f) * mathf::kDeg2Rad);
    // A value of 5 with randomness 0.25 varies between 3.75 and 6.25.
    auto vary = [&](float v) { return v * (1 + randomness * (random01() * 2 - 1)); };
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap of the cone.
        const float cosT = 1 - random01() * (1 - cosCone);
        const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        const float phi = random01() * 2 * mathf::kPi;
        const Vec3 dir{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        const Vec3 offset = dir * (shapeRadius * random01());
        Particle p;
        // The floor keeps the lifetime positive even when randomness exceeds 1, as later code
        // divides by it.
        p.lifetime = std::max(0.01f, vary(startLifetime));
        p.size = std::max(0.0f, vary(startSize));
        p.color = startColor;
        p.rotation = random01() * 360;
        const Vec3 v = dir * vary(startSpeed);
        // World-space particles take the node's pose once, here, and ignore its later movement;
        // the others stay relative to the node.
        if (worldSpace) {
            p.position = origin + rot * offset;
            p.velocity = rot * v;
        } else {
            p.position = offset;
            p.velocity = v;
        }
        particles_.push_back(p);
    }
}

void ParticleEmitter::simulate(float dt) {
    // Written as a negation so that a NaN step is rejected too.
    if (!(dt > 0)) return;
    // Age and move the live particles.
    const Vec3 gravity{0, -9.81f * gravityScale, 0};
    // Clamped so that strong drag over a long step stops a particle instead of reversing it: drag
    // 2.5 over 0.5 seconds would give -0.25.
    const float keep = std::max(0.0f, 1 - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    // Expired particles go before any spawning, which frees room under maxParticles. New ones
    // start at age 0 and first move in the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) return;
    if (!burstDone_) {
        burstDone_ = true;
        spawn(burstCount);
    }
    // A duration of zero would make every part below zero long, and a looping emitter would never
    // leave the loop.
    const float cycle = std::max(duration, 1e-3f);
    float step = dt;
    // Splits the step at cycle ends so a long frame still gets each burst. With a cycle of 5
    // seconds, 4.75 already passed and a step of 0.5, it runs 0.25, starts a new cycle, then runs
    // 0.25 more.
    while (step > 0 && emitting_) {
        const float part = std::min(step, cycle - cycleTime_);
        emitDebt_ += std::max(0.0f, emissionRate) * part;
        // Only whole particles are spawned and the fraction is carried over: 10 per second over
        // 0.25 seconds gives 2.5, so 2 now and 3 in the next such step. Particles refused for lack
        // of room are not owed later.
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= n;
        spawn(n);
        cycleTime_ += part;
        step -= part;
        // The tolerance catches sums that rounding leaves just short of the cycle end.
        if (cycleTime_ >= cycle - 1e-6f) {
            if (looping) {
                cycleTime_ = 0;
                spawn(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
}

void ParticleEmitter::onLateUpdate() {
    float step;
    if (!std::isfinite(playbackSpeed)) {
        // 1 / time scale at a time scale of 0: the intent is real-time speed.
        step = Time::unscaledDeltaTime();
    } else {
        const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        // A negative speed counts as zero, which pauses the emitter, since simulate ignores an
        // empty step.
        step = dt * std::max(0.0f, playbackSpeed);
    }
    simulate(step);
}

// Scales the particle's own varied size: 1.4 with an end scale of 3 is 2.8 at half its life. The
// end scale is read live, so changing it affects existing particles.
float ParticleEmitter::sizeOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? mathf::clamp01(p.age / p.lifetime) : 1;
    return p.size * mathf::lerp(1, endSizeScale, t);
}

// The start colour was stored at spawn, while endColor is the emitter's current setting.
Color ParticleEmitter::colorOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? mathf::clamp01(p.age / p.lifetime) : 1;
    return Color::lerp(p.color, endColor, t);
}

} // namespace eng
