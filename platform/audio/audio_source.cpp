/*
 * Keeps the play positions of one main sound and a list of one-shots, and turns them into voice
 * requests. Positions move in advance(), which readers and changers call first, so the state is
 * current whenever it is looked at. Once a frame the audio system calls advance() and then
 * gatherVoices(), and writes the voice it gave back into the playback. onCreate() joins the
 * system, onEnable() decides on the first play, and onDisable() stops everything.
 */
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/node.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Ids start at 1, because 0 means a free slot in the audio system and a main sound that has not
// been played yet.
uint64_t nextPlaybackId() {
    static uint64_t next = 0;
    return ++next;
}

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

std::string where(const AudioSource& s) {
    return s.nodePtr() ? "AudioSource on '" + s.node().path() + "'" : std::string("AudioSource");
}

} // namespace

// The system pointer, the flags and the playbacks keep their defaults, so the copy joins the
// system through its own onCreate().
AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf<AudioSource>(o), volume(o.volume), pitch(o.pitch), loop(o.loop), playOnAwake(o.playOnAwake),
      mute(o.mute), spatialBlend(o.spatialBlend), maxDistance(o.maxDistance), clip_(o.clip_),
      clipName_(o.clipName_) {}

// The system holds plain pointers to its sources, so a source has to leave the list before it
// dies.
AudioSource::~AudioSource() {
    if (system_) system_->removeSource(*this);
}

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    // Reflection writes just the name; clip() notices that it differs from the loaded clip and
    // fetches the new one.
    c.field("clip", &AudioSource::clipName_)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("maxDistance", &AudioSource::maxDistance);
}
ENG_COMPONENT_CLASS(AudioSource);

const AudioClip::Ptr& AudioSource::clip() const {
    // A clip named in a scene or template file is loaded the first time it is needed.
    if (!clipName_.empty() && (!clip_ || clip_->name() != clipName_)) clip_ = AudioClip::named(clipName_);
    return clip_;
}

void AudioSource::setClip(AudioClip::Ptr c) {
    // Going through clip() first loads a clip that is so far known by name, so setting that same
    // clip again does not stop the sound.
    if (c == clip()) return;
    advance(audioClock());
    playing_ = false;
    clip_ = std::move(c);
    clipName_ = clip_ ? clip_->name() : std::string();
}

// Without a system the engine's unscaled time serves. Without an engine the last clock value is
// returned, so no time passes.
double AudioSource::audioClock() const {
    if (system_) return system_->clock();
    const Node* n = nodePtr();
    return n && n->engine() ? n->engine()->clock().unscaledTime : clock_;
}

// Adds the time since the last call, scaled by pitch, to the positions. The clock moves on even
// while paused, which drops the held time. Negative or non-finite pitch counts as 0.
void AudioSource::advance(double now) const {
    const double dt = now - clock_;
    clock_ = now;
    if (!(dt > 0) || paused_) return;
    const double step = dt * std::max(0.0f, finiteOr(pitch, 0));
    if (playing_) {
        const double length = main_.clip ? main_.clip->length() : 0;
        main_.position += step;
        if (loop && length > 0) {
            // The remainder keeps the overshoot: in a 2 second clip, 1.9 plus 0.1 seconds at pitch
            // 2 makes 2.1 and wraps to 0.1. A looping clip of zero length ends in the branch below
            // instead.
            main_.position = std::fmod(main_.position, length);
        } else if (main_.position >= length) {
            playing_ = false;
            main_.position = 0;
        }
    }
    for (Playback& p : oneShots_)
        p.position += step;
    std::erase_if(oneShots_, [](const Playback& p) { return p.position >= p.clip->length(); });
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        // Another component's creation step may play this source before its own creation step has run.
        if (!joined_ && nodePtr() && node().activeInHierarchy() && enabled()) {
            // onEnable() picks this up and starts the sound then.
            pendingPlay_ = true;
            return;
        }
        Log::debug(where(*this) + ": play() on a disabled source is ignored.");
        return;
    }
    const AudioClip::Ptr& c = clip();
    if (!c) {
        if (!warnedNoClip_) Log::warning(where(*this) + " has no clip to play.");
        warnedNoClip_ = true;
        return;
    }
    // Moves the clock to now, so the new sound is not credited with time that passed before it
    // began.
    advance(audioClock());
    // The id stays the same over restarts, which lets the sound keep its voice; the raised
    // generation tells the system to start that voice again.
    if (!main_.id) main_.id = nextPlaybackId();
    main_.clip = c;
    main_.position = 0;
    ++main_.generation;
    playing_ = true;
    // This also releases one-shots that were held by pause().
    paused_ = false;
}

void AudioSource::stopAll() {
    playing_ = false;
    paused_ = false;
    main_.position = 0;
    oneShots_.clear();
}

void AudioSource::stop() {
    // Before creation the last call wins: stop() after play() cancels it, while play() after
    // stop() still starts the sound.
    if (!joined_) {
        awakeStopped_ = true;
        pendingPlay_ = false;
    }
    stopAll();
}

void AudioSource::pause() {
    // Time played up to now must be added before the flag is set, since advance() adds nothing
    // while paused. Sounds that ended meanwhile drop out, and with none left the source does not
    // become paused.
    advance(audioClock());
    paused_ = playing_ || !oneShots_.empty();
}

void AudioSource::unPause() {
    if (!paused_) return;
    clock_ = audioClock(); // the held time does not count
    paused_ = false;
}

void AudioSource::playOneShot(const AudioClip::Ptr& c, float volumeScale) {
    if (!c) {
        Log::warning(where(*this) + ": playOneShot() without a clip is ignored.");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::debug(where(*this) + ": playOneShot() on a disabled source is ignored.");
        return;
    }
    advance(audioClock());
    // One-shots are stored in starting order, so the first is the oldest. Its voice is freed at
    // the next assignment, as its id is no longer requested.
    if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    Playback p;
    p.clip = c;
    p.id = nextPlaybackId();
    p.volumeScale = std::max(0.0f, finiteOr(volumeScale, 0));
    oneShots_.push_back(std::move(p));
}

bool AudioSource::isPlaying() const {
    advance(audioClock());
    return playing_ && !paused_;
}

float AudioSource::time() const {
    advance(audioClock());
    return playing_ ? static_cast<float>(main_.position) : 0.0f;
}

void AudioSource::setTime(float seconds) {
    advance(audioClock());
    if (!playing_ || !std::isfinite(seconds)) return;
    const double length = main_.clip->length();
    // A time equal to the clip's length wraps to 0 in a loop; otherwise the sound ends at the next
    // advance that sees time pass.
    main_.position = std::clamp(static_cast<double>(seconds), 0.0, length);
    if (loop && length > 0) main_.position = std::fmod(main_.position, length);
    ++main_.generation;
}

int AudioSource::oneShotCount() const {
    advance(audioClock());
    return static_cast<int>(oneShots_.size());
}

float AudioSource::baseVolume(float globalVolume) const {
    return mute ? 0.0f : std::clamp(finiteOr(volume, 0), 0.0f, 1.0f) * globalVolume;
}

// Repeats the mix of gatherVoices() with the poses of this moment. Without a system there is no
// ear and the global volume counts as 1, so the 2D part alone is heard.
float AudioSource::audibleGain() const {
    if (!isPlaying() || !nodePtr()) return 0;
    EarPose pose;
    const EarPose* ear = nullptr;
    float global = 1;
    if (system_) {
        global = system_->volume();
        if (AudioListener* l = system_->ear()) {
            pose = {l->node().position(), l->node().rotation()};
            ear = &pose;
        }
    }
    return mixVoice(baseVolume(global), spatialBlend, maxDistance, node().position(), ear).gain;
}

bool AudioSource::hasVoice() const {
    // The voice number is not reset when the sound stops, so it means something only while the
    // sound plays.
    return isPlaying() && main_.voice >= 0;
}

// The request points into the playback, so the one-shot list must not change until the system has
// assigned the voices.
VoiceRequest AudioSource::request(Playback& p, float gain, const VoiceMix& mix, bool loops, bool hold) const {
    VoiceRequest r;
    r.id = p.id;
    r.generation = p.generation;
    r.clip = &p.clip;
    r.offset = static_cast<float>(p.position);
    r.params.gain = gain;
    r.params.pitch = std::max(0.0f, finiteOr(pitch, 0));
    r.params.alDirection = mix.alDirection;
    r.params.loop = loops;
    r.params.paused = hold;
    r.voice = &p.voice;
    return r;
}

void AudioSource::gatherVoices(std::vector<VoiceRequest>& out, const EarPose* ear, float globalVolume,
                               bool globalPause) const {
    if (!playing_ && oneShots_.empty()) return;
    const Vec3 position = node().position();
    // Held sounds still ask for a voice with their usual gain, so a pause does not cost them their
    // place.
    const bool hold = globalPause || paused_;
    const float base = baseVolume(globalVolume);
    if (playing_) {
        const VoiceMix m = mixVoice(base, spatialBlend, maxDistance, position, ear);
        out.push_back(request(main_, m.gain, m, loop, hold));
    }
    for (Playback& p : oneShots_) {
        const VoiceMix m = mixVoice(base * p.volumeScale, spatialBlend, maxDistance, position, ear);
        out.push_back(request(p, m.gain, m, false, hold));
    }
}

void AudioSource::onCreate() {
    joined_ = true;
    system_ = AudioSystem::current();
    if (system_) system_->addSource(*this);
    // Needs system_ to be set already. Starting from the current clock keeps earlier time out of
    // the first advance.
    clock_ = audioClock();
}

void AudioSource::onEnable() {
    const bool wanted = pendingPlay_ || (playOnAwake && !awakeStopped_);
    // Both flags count for one enabling; later ones follow playOnAwake alone.
    pendingPlay_ = awakeStopped_ = false;
    // Checking the clip here spares a source without one the warning in play().
    if (wanted && clip()) play();
}

void AudioSource::onDisable() {
    stopAll();
}

void AudioSource::onRemove() {
    stopAll();
    if (system_) system_->removeSource(*this);
    system_ = nullptr;
}

} // namespace eng
