/*
 * Passes volume and pause calls to the current AudioSystem and keeps this component on that
 * system's list of enabled listeners. Enabling puts it at the end of the list, where the ear is
 * read from; disabling, removal and destruction take it off again.
 */
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_system.hpp"

namespace eng {

AudioListener::~AudioListener() {
    if (system_) system_->listenerDisabled(*this);
}

void AudioListener::setVolume(float volume) {
    if (AudioSystem* s = AudioSystem::current()) s->setVolume(volume);
}

float AudioListener::volume() {
    const AudioSystem* s = AudioSystem::current();
    return s ? s->volume() : 1.0f;
}

void AudioListener::setPause(bool paused) {
    if (AudioSystem* s = AudioSystem::current()) s->setPaused(paused);
}

bool AudioListener::paused() {
    const AudioSystem* s = AudioSystem::current();
    return s && s->paused();
}

AudioListener* AudioListener::active() {
    const AudioSystem* s = AudioSystem::current();
    return s ? s->ear() : nullptr;
}

void AudioListener::onCreate() {
    // May be null here; a system added later fills it in when it adopts the scene.
    system_ = AudioSystem::current();
}

void AudioListener::onEnable() {
    if (system_) system_->listenerEnabled(*this);
}

void AudioListener::onDisable() {
    if (system_) system_->listenerDisabled(*this);
}

void AudioListener::onRemove() {
    if (system_) system_->listenerDisabled(*this);
    system_ = nullptr;
}

} // namespace eng
