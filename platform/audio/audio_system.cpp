/*
 * Shares the backend's voices among the sources that ask for them and runs the audio clock they
 * keep time by. beginFrame() settles positions; endFrame() advances the active sources, collects
 * their requests, ranks them by gain and starts, updates or stops voices to match. A slot records
 * which sound holds the voice of the same index, and ids and generations link it to the requests
 * from frame to frame. Sources and listeners are held by plain pointer, so they sign off before
 * they die, and the system clears their back pointers when it goes first.
 */
#include "platform/audio/audio_system.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/openal_backend.hpp"
#include "platform/core/log.hpp"
#include "platform/core/node.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {

std::unique_ptr<AudioBackend> openDevice(bool wantDevice) {
    if (!wantDevice) return std::make_unique<NullAudioBackend>(AudioSystem::kMaxVoices);
    // A null result is replaced with the null backend by the constructor.
    return OpenAlBackend::open(AudioSystem::kMaxVoices);
}

double engineTime() {
    Engine* e = Engine::current();
    return e ? e->clock().unscaledTime : 0.0;
}

} // namespace

AudioSystem::AudioSystem(bool wantDevice) : AudioSystem(openDevice(wantDevice)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) {
        Log::warning("No sound device; sound is off.");
        backend_ = std::make_unique<NullAudioBackend>(kMaxVoices);
    }
    // The slot index is the backend's voice number, so the two counts must agree.
    slots_.resize(static_cast<size_t>(backend_->voiceCount()));
}

AudioSystem::~AudioSystem() {
    // Components may outlive the system; a null pointer keeps their destructors from calling into
    // it.
    for (AudioSource* s : sources_)
        s->system_ = nullptr;
    for (AudioListener* l : listeners_)
        l->system_ = nullptr;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].id) backend_->stop(static_cast<int>(i));
}

AudioSystem* AudioSystem::current() {
    Engine* e = Engine::current();
    return e ? e->subsystem<AudioSystem>() : nullptr;
}

void AudioSystem::setVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::warning("The global sound volume must be a number from 0 to 1; it stays at " +
                     std::to_string(volume_) + ".");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::setPaused(bool paused) {
    setHold(paused, suspended_);
}

void AudioSystem::appSuspended(bool suspended) {
    setHold(paused_, suspended);
}

// The audio clock stands still while either holds.
void AudioSystem::setHold(bool paused, bool suspended) {
    const bool before = held();
    paused_ = paused;
    suspended_ = suspended;
    // Only a change of the combined state touches the clock, so overlapping holds count once.
    // Paused at 10, suspended at 12, resumed at 15 and unpaused at 18 adds 8 seconds, and the
    // clock goes on from where it stopped at 10.
    if (held() == before) return;
    const double now = engineTime();
    if (held())
        pausedAt_ = now;
    else
        pausedTotal_ += now - pausedAt_;
}

double AudioSystem::clock() const {
    return (held() ? pausedAt_ : engineTime()) - pausedTotal_;
}

int AudioSystem::voicesInUse() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.id != 0; }));
}

void AudioSystem::addSource(AudioSource& s) {
    // A source listed twice would be advanced and gathered twice, so a repeated call changes
    // nothing.
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
    s.system_ = this;
}

void AudioSystem::removeSource(AudioSource& s) {
    std::erase(sources_, &s);
    s.system_ = nullptr;
}

void AudioSystem::listenerEnabled(AudioListener& l) {
    // Erasing first moves a listener that is already listed to the back, which makes it the ear.
    std::erase(listeners_, &l);
    listeners_.push_back(&l);
    l.system_ = this;
}

void AudioSystem::listenerDisabled(AudioListener& l) {
    // The listener keeps its system pointer, so it can be enabled again.
    std::erase(listeners_, &l);
}

// Sources and listeners that joined the scene before this system was added.
void AudioSystem::adoptScene() {
    adopted_ = true;
    Engine* e = Engine::current();
    if (!e) return;
    // Sources whose creation step is still to come are passed over, as they register themselves in
    // it. Components that already have a system are left alone.
    e->forEachNode([&](Node& n) {
        for (const auto& c : n.components()) {
            if (auto* s = dynamic_cast<AudioSource*>(c.get());
                s && s->joined_ && !s->system_ && !s->removed())
                addSource(*s);
            if (auto* l = dynamic_cast<AudioListener*>(c.get()); l && !l->system_ && l->isActiveAndEnabled())
                listenerEnabled(*l);
        }
    });
}

void AudioSystem::beginFrame() {
    if (!adopted_) adoptScene();
    // Settle the time of the frame that just passed with the pitch it was played at.
    const double now = clock();
    for (AudioSource* s : sources_)
        s->advance(now);
}

void AudioSystem::sceneLoaded() {
    if (hasDevice()) AudioClip::makeDeferred();
}

void AudioSystem::endFrame() {
    // Clips made since (by a scene's first frames, say) before any of them is handed to the device.
    if (hasDevice()) AudioClip::makeDeferred();
    // One reading serves all sources, so they are brought to the same moment.
    const double now = clock();
    requests_.clear();
    EarPose pose;
    const EarPose* ear = nullptr;
    if (AudioListener* l = this->ear()) {
        pose = {l->node().position(), l->node().rotation()};
        ear = &pose;
    }
    for (AudioSource* s : sources_) {
        // A skipped source sends no requests, so voices it still held are stopped in
        // assignVoices().
        if (!s->isActiveAndEnabled()) continue;
        // Advancing first removes ended one-shots, so they do not compete for a voice.
        s->advance(now);
        s->gatherVoices(requests_, ear, volume_, held());
    }
    assignVoices();
    backend_->endFrame();
}

// The loudest sounds get the voices; ties go to the older sound, so the choice is stable and repeatable.
void AudioSystem::assignVoices() {
    std::sort(requests_.begin(), requests_.end(), [](const VoiceRequest& a, const VoiceRequest& b) {
        return a.params.gain != b.params.gain ? a.params.gain > b.params.gain : a.id < b.id;
    });
    size_t chosen = 0;
    // The list is sorted by gain, so the first silent request ends the choice. With 64 voices and
    // 70 audible sounds, the 6 at the end of the order go without.
    while (chosen < requests_.size() && chosen < slots_.size() && requests_[chosen].params.gain > 0)
        ++chosen;
    for (size_t i = chosen; i < requests_.size(); ++i)
        *requests_[i].voice = -1;

    auto isChosen = [&](uint64_t id) {
        for (size_t i = 0; i < chosen; ++i)
            if (requests_[i].id == id) return true;
        return false;
    };
    // Slots are released before new ones are handed out; otherwise the search below could run past
    // the end when all voices were taken.
    for (size_t v = 0; v < slots_.size(); ++v)
        if (slots_[v].id && !isChosen(slots_[v].id)) {
            backend_->stop(static_cast<int>(v));
            slots_[v] = {};
        }

    // Never needs to go back, because no slot is freed during this loop.
    size_t nextFree = 0;
    for (size_t i = 0; i < chosen; ++i) {
        VoiceRequest& r = requests_[i];
        int v = *r.voice;
        // The remembered number may be out of date, since the slot can have passed to another
        // sound; the id settles whether it is still held.
        const bool held =
            v >= 0 && v < static_cast<int>(slots_.size()) && slots_[static_cast<size_t>(v)].id == r.id;
        if (!held) {
            while (slots_[nextFree].id)
                ++nextFree; // there is one: chosen <= number of voices
            v = static_cast<int>(nextFree);
            *r.voice = v;
            slots_[nextFree] = {r.id, r.generation};
            // The offset is the tracked position, so a sound that was virtual for a while comes in
            // where it would be by now.
            backend_->start(v, *r.clip, r.offset, r.params.loop);
        } else if (slots_[static_cast<size_t>(v)].generation != r.generation) {
            // Same sound, but restarted or moved by setTime(): it keeps its voice and starts again
            // at the new offset.
            slots_[static_cast<size_t>(v)].generation = r.generation;
            backend_->start(v, *r.clip, r.offset, r.params.loop);
        }
        // Runs for newly started voices too, since start() is not given gain, pitch, direction or
        // the hold.
        backend_->update(v, r.params);
    }
}

} // namespace eng
