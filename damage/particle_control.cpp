/*
 * Plays a one-shot effect of particles, light and sound and removes its node when it is over.
 * onCreate collects the components and holds the sound back; onStart sets the particle speed and
 * starts Flash and Sound as separate routines; onUpdate waits for the end. Flag_Playing links
 * them: it is set at creation if there is a sound source, and each way out of Sound clears it,
 * without which the node would stay.
 */
#include "damage/particle_control.hpp"
#include "core/tank_messages.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/camera.hpp"
#include <cmath>
#include <string>

using namespace eng;

namespace {

// Where the player hears from: the main camera, else the active listener.
const Node* earNode() {
    if (Camera* camera = Camera::main()) return camera->nodePtr();
    if (AudioListener* listener = AudioListener::active()) return listener->nodePtr();
    return nullptr;
}

} // namespace

void Particle_Control_CS::describe(ClassBuilder<Particle_Control_CS>& c) {
    using T = Particle_Control_CS;
    c.field("This_Transform", &T::This_Transform)
        .field("This_ParticleSystem", &T::This_ParticleSystem)
        .field("This_AudioSource", &T::This_AudioSource)
        .field("This_Light", &T::This_Light)
        .field("Flag_Playing", &T::Flag_Playing)
        .field("Distance", &T::Distance);
    c.message<&T::Delete_Timer>(tank::msg::Delete_Timer);
}
ENG_COMPONENT_CLASS(Particle_Control_CS);

float Particle_Control_CS::pitchAt(float distance, float maxDistance) {
    // A distance of 50 with a maximum of 200 gives 0.25, a quarter of the way from 1 to kFarPitch.
    // A maximum of 0 takes the far pitch and avoids the division.
    const float t = maxDistance > 0 ? distance / maxDistance : 1;
    return mathf::lerp(1, kFarPitch, t);
}

void Particle_Control_CS::onCreate() {
    Node& n = node();
    This_Transform = &n;
    This_ParticleSystem = n.getComponent<ParticleEmitter>();
    This_AudioSource = n.getComponent<AudioSource>();
    This_Light = n.getComponent<Light>();
    if (!This_ParticleSystem)
        Log::warning("'" + n.name() +
                     "' has Particle_Control_CS but no particle emitter; it goes when its sound is done. "
                     "(Varnhold)");
    if (AudioSource* source = This_AudioSource.get()) {
        // The sound waits for its travel time instead of starting with the node.
        source->playOnAwake = false;
        source->stop();
        // Set now, not when the sound begins, or onUpdate could remove the node during the travel
        // delay once the particles have stopped.
        Flag_Playing = true;
    } else {
        Flag_Playing = false;
    }
}

void Particle_Control_CS::onStart() {
    // 1 / 0 at a standstill is infinite, which the emitter plays at real-time speed.
    const float speed = 1.0f / Time::timeScale();
    // At a time scale of 0.5 the speed is 2 and the two cancel out. The scale is read once, so
    // later changes are not followed.
    if (ParticleEmitter* emitter = This_ParticleSystem.get()) emitter->playbackSpeed = speed;
    for (const auto& child : node().children())
        if (auto* emitter = child->getComponent<ParticleEmitter>()) emitter->playbackSpeed = speed;
    if (This_Light) startRoutine(Flash());
    if (This_AudioSource) startRoutine(Sound());
}

Routine Particle_Control_CS::Flash() {
    if (Light* light = This_Light.get()) light->setEnabled(true);
    co_await Wait::Seconds(kFlashTime);
    if (Light* light = This_Light.get()) light->setEnabled(false);
}

Routine Particle_Control_CS::Sound() {
    AudioSource* source = This_AudioSource.get();
    if (!source || Prefs::getInt("volume", 0) != 0) { // 1: sound effects are off
        Flag_Playing = false;
        co_return;
    }
    const Node* ear = earNode();
    // With no listener the distance is 0, so the sound starts without a travel delay.
    Distance = ear ? Vec3::distance(node().position(), ear->position()) : 0;
    source->pitch = pitchAt(Distance, source->maxDistance);
    // The wait runs in game time; scaling it keeps the delay the same in real time.
    co_await Wait::Seconds(Distance / kSpeedOfSound * Time::timeScale());
    source = This_AudioSource.get();
    if (!source) {
        Flag_Playing = false;
        co_return;
    }
    source->play();
    // The clip plays out at its pitch: a low, far sound takes longer than the clip's own length.
    auto soundEnded = [this] {
        // A source that has gone counts as ended, so the wait cannot hang.
        const AudioSource* playing = This_AudioSource.get();
        return !playing || !playing->isPlaying();
    };
    co_await Wait::Until(soundEnded);
    Flag_Playing = false;
}

void Particle_Control_CS::onUpdate() {
    const ParticleEmitter* emitter = This_ParticleSystem.get();
    if ((!emitter || emitter->isStopped()) && !Flag_Playing) Destroy(&node());
}

void Particle_Control_CS::Delete_Timer(float seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected too;
    // infinity falls to the second test.
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        Log::warning("Delete_Timer on '" + node().name() + "' needs a time of 0 seconds or more; '" +
                     std::to_string(seconds) + "' is ignored. (Varnhold)");
        return;
    }
    // This sets a latest time only: onUpdate can still remove the node earlier.
    Destroy(&node(), seconds);
}
