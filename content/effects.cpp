/*
 * Registers the effect templates under their paths. What differs between effects sits in a table
 * of recipes, and makeEffect turns one recipe into a complete node. The emitter functions start
 * from a platform preset and override only the values that give dust, sparks or smoke its look.
 */
#include "content/effects.hpp"
#include "damage/particle_control.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/light.hpp"
#include "platform/render/particle_emitter.hpp"

using namespace eng;

namespace content {

namespace {

// The path is only a view, so it must refer to text that outlives the registered template; the
// constants in effects do.
struct Effect_Recipe {
    std::string_view path;
    ParticleEmitter emitter;
    Color lightColor;
    float lightIntensity;
    float lightRange;
    SynthClip sound;
    float volume;
    float hearingDistance; // the sound's maximum distance; its pitch falls toward it
};

std::shared_ptr<Node> makeEffect(const Effect_Recipe& r) {
    // "Effects/Ricochet" names the node "Ricochet". A path without a slash is used whole, since
    // npos + 1 wraps to 0.
    std::string_view name = r.path.substr(r.path.find('/') + 1);
    auto node = Node::make(std::string(name));
    node->addComponent<ParticleEmitter>(r.emitter);
    auto* light = node->addComponent<Light>(LightType::Point);
    light->color = r.lightColor;
    light->intensity = r.lightIntensity;
    light->range = r.lightRange;
    light->castShadows = false;
    light->setEnabled(false); // Particle_Control_CS flashes it
    auto* sound = node->addComponent<AudioSource>();
    sound->setClip(r.sound);
    sound->playOnAwake = false;
    sound->volume = r.volume;
    sound->spatialBlend = 1;
    sound->maxDistance = r.hearingDistance;
    node->addComponent<Particle_Control_CS>();
    return node;
}

ParticleEmitter dustBurst() {
    ParticleEmitter e = ParticleEmitter::explosion();
    e.duration = 0.3f;
    e.startLifetime = 1.2f;
    e.startSpeed = 3.5f;
    e.startSize = 0.9f;
    e.endSizeScale = 2.2f;
    e.startColor = {0.55f, 0.5f, 0.42f, 0.9f};
    // The end colour has zero alpha, so particles fade out instead of vanishing abruptly.
    e.endColor = {0.45f, 0.42f, 0.38f, 0};
    e.burstCount = 18;
    e.coneAngle = 60;
    e.shapeRadius = 0.2f;
    e.gravityScale = 0.2f;
    // Additive blending can only brighten what lies behind it; dust has to cover it.
    e.additive = false;
    return e;
}

ParticleEmitter sparks() {
    ParticleEmitter e = ParticleEmitter::explosion();
    e.duration = 0.2f;
    e.startLifetime = 0.45f;
    e.startSpeed = 11;
    e.startSize = 0.18f;
    e.endSizeScale = 0.4f;
    e.startColor = {1, 0.85f, 0.45f, 1};
    e.endColor = {1, 0.35f, 0.05f, 0};
    e.burstCount = 24;
    e.coneAngle = 70;
    e.shapeRadius = 0.05f;
    e.gravityScale = 1;
    e.drag = 1;
    return e;
}

ParticleEmitter wreckSmoke() {
    ParticleEmitter e = ParticleEmitter::smoke();
    e.looping = false; // a burning wreck smokes for a while, then the node goes
    e.duration = 25;
    e.startColor = {0.12f, 0.12f, 0.12f, 0.7f};
    e.endColor = {0.3f, 0.3f, 0.3f, 0};
    // With the opening burst of 10, a rate of 10 over 25 seconds makes about 260 particles per
    // wreck.
    e.emissionRate = 10;
    e.startSize = 1.8f;
    e.burstCount = 10;
    return e;
}

ParticleEmitter troubleSmoke() {
    ParticleEmitter e = ParticleEmitter::smoke();
    e.looping = true; // as long as the jam; Delete_Timer ends it
    e.startColor = {0.75f, 0.75f, 0.75f, 0.45f};
    e.endColor = {0.85f, 0.85f, 0.85f, 0};
    // At 5 particles a second living 2.5 seconds each, about 12 are in the air at once.
    e.emissionRate = 5;
    e.startSize = 0.8f;
    e.startLifetime = 2.5f;
    return e;
}

} // namespace

void registerEffects(TemplateLibrary& library) {
    const Color flame{1, 0.7f, 0.35f, 1};
    // Entries follow the field order of Effect_Recipe: muzzle fire has light intensity 3 and range
    // 8, then volume 1 and hearing distance 600.
    const Effect_Recipe recipes[] = {
        {effects::kMuzzleFire, ParticleEmitter::muzzleFlash(), flame, 3, 8, SynthClip::CannonShot, 1, 600},
        {effects::kAPImpact, dustBurst(), flame, 1.5f, 5, SynthClip::Explosion, 0.5f, 300},
        {effects::kRicochet, sparks(), {1, 0.9f, 0.6f, 1}, 2, 4, SynthClip::MetalHit, 0.9f, 300},
        {effects::kHEExplosion, ParticleEmitter::explosion(), flame, 6, 20, SynthClip::Explosion, 1, 800},
        {effects::kTurretDamageSmoke, wreckSmoke(), {1, 0.5f, 0.2f, 1}, 5, 15, SynthClip::Explosion, 1, 800},
        {effects::kTroubleSmoke, troubleSmoke(), {1, 0.8f, 0.5f, 1}, 1, 3, SynthClip::MetalHit, 0.7f, 200},
    };
    for (const Effect_Recipe& r : recipes)
        library.add(std::string(r.path), [r] { return makeEffect(r); });
}

} // namespace content
