/*
 * Plays clips through a fixed pool of OpenAL sources addressed by voice index. start() loads a
 * clip and marks the voice pending, update() applies gain, pitch and direction and does the actual
 * play or pause, and stop() detaches the buffer. Uploaded buffers are cached per clip and shared
 * between voices, so endFrame() deletes one only after its clip has expired and no voice refers to
 * it. endFrame() also logs a device error and a lost device, once each.
 */
#include "platform/audio/openal_backend.hpp"
#include "platform/core/log.hpp"
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {
// Lower clamp for AL_PITCH, which must be positive; a voice held at pitch 0 still gets a valid
// value.
constexpr float kMinPitch = 1e-3f;
constexpr float kMaxPitch = 8.0f;
} // namespace

struct OpenAlBackend::Impl {
    struct Voice {
        ALuint source = 0;
        // 0 means nothing is loaded: update() then skips the voice, and inUse() finds no match for
        // a real buffer.
        ALuint buffer = 0;
        bool pending = false; // started, waiting for its first unpaused update to play
    };
    struct Buffer {
        // Weak, so the cache does not keep a clip alive; its expiry is the signal to retire the
        // buffer.
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<Voice> voices;
    // Keyed by raw address, which a new clip can reuse after the old one is freed, so a hit counts
    // only if the weak pointer agrees.
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::vector<ALuint> orphans; // buffers whose clip is gone, deleted once no voice holds them
    // ALC_CONNECTED may be queried only where ALC_EXT_disconnect is present.
    bool canCheckConnection = false;
    bool lostReported = false;
    bool errorReported = false;

    bool inUse(ALuint buffer) const {
        return std::any_of(voices.begin(), voices.end(), [&](const Voice& v) { return v.buffer == buffer; });
    }

    // Uploads a clip on first use and returns the cached buffer after that. A stale entry goes to
    // the orphans instead of being deleted here, because a voice may still have it attached.
    ALuint bufferFor(const AudioClip::Ptr& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            if (it->second.clip.lock() == clip) return it->second.id;
            orphans.push_back(it->second.id); // an old clip at the same address
            buffers.erase(it);
        }
        ALuint id = 0;
        alGenBuffers(1, &id);
        const auto samples = clip->samples();
        alBufferData(id, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size_bytes()),
                     clip->sampleRate());
        if (alGetError() != AL_NO_ERROR)
            Log::warning("Sound clip '" + clip->name() + "' could not be sent to the sound device.");
        // Stored even when the upload failed, so later starts of this clip reuse the id without
        // another attempt or warning.
        buffers[clip.get()] = Buffer{clip, id};
        return id;
    }

    // Works in two steps: buffers of expired clips move to the orphans, then orphans that no voice
    // holds are deleted. OpenAL refuses to delete a buffer attached to a source, so the rest wait
    // for a later frame.
    void collectGarbage() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                orphans.push_back(it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(orphans, [&](ALuint id) {
            if (inUse(id)) return false;
            alDeleteBuffers(1, &id);
            return true;
        });
    }

    // Sources go before buffers, since an attached buffer cannot be deleted, and the context is
    // released before it is destroyed and the device closed. Also runs when open() gives up early,
    // hence the null checks.
    ~Impl() {
        for (Voice& v : voices) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        for (auto& [clip, b] : buffers)
            alDeleteBuffers(1, &b.id);
        for (ALuint id : orphans)
            alDeleteBuffers(1, &id);
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(int maxVoices) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) return nullptr;
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) return nullptr;

    alDistanceModel(AL_NONE);
    alDopplerFactor(0);
    // Forward vector first, then up: the listener looks along -z with +y up.
    const ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
    alListener3f(AL_POSITION, 0, 0, 0);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, 1);
    // Clears any earlier error, so the check in the loop sees only the result of alGenSources.
    alGetError();
    for (int i = 0; i < maxVoices; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break; // the device has fewer voices than we would like
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        impl->voices.push_back(Impl::Voice{s});
    }
    // A smaller pool than asked for is accepted; an empty one is a failure.
    if (impl->voices.empty()) return nullptr;
    impl->canCheckConnection = alcIsExtensionPresent(impl->device, "ALC_EXT_disconnect") == ALC_TRUE;
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlBackend::~OpenAlBackend() = default;

int OpenAlBackend::voiceCount() const {
    return static_cast<int>(impl_->voices.size());
}

void OpenAlBackend::start(int voice, const AudioClip::Ptr& clip, float offset, bool loop) {
    if (voice < 0 || voice >= voiceCount() || !clip) return;
    Impl::Voice& v = impl_->voices[static_cast<size_t>(voice)];
    // OpenAL does not allow the buffer of a playing or paused source to be changed, so the source
    // is stopped first.
    alSourceStop(v.source);
    v.buffer = impl_->bufferFor(clip);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(v.buffer));
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // An offset at the very end is out of range for OpenAL; the last sample frame is the furthest.
    const float last = std::max(0.0f, clip->length() - 1.0f / static_cast<float>(clip->sampleRate()));
    // For a clip of length 1.0 at 44100 Hz, last is about 0.99998, so an offset of 1.0 is pulled
    // back to the final frame.
    alSourcef(v.source, AL_SEC_OFFSET, std::clamp(offset, 0.0f, last));
    v.pending = true;
}

void OpenAlBackend::update(int voice, const VoiceParams& p) {
    if (voice < 0 || voice >= voiceCount()) return;
    Impl::Voice& v = impl_->voices[static_cast<size_t>(voice)];
    if (!v.buffer) return;
    const bool hold = p.paused || !(p.pitch > 0); // OpenAL has no pitch 0: a frozen sound is a paused one
    alSourcef(v.source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    alSourcef(v.source, AL_PITCH, std::clamp(p.pitch, kMinPitch, kMaxPitch));
    alSource3f(v.source, AL_POSITION, p.alDirection.x, p.alDirection.y, p.alDirection.z);
    alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    ALint state = AL_INITIAL;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (hold) {
        // Pausing leaves the pending flag alone, so a voice started while held begins at its first
        // update that is not held.
        if (state == AL_PLAYING) alSourcePause(v.source);
    } else if (v.pending || state == AL_PAUSED) {
        // A voice that reached its end on its own stays stopped; the system releases it shortly.
        alSourcePlay(v.source);
        v.pending = false;
    }
}

void OpenAlBackend::stop(int voice) {
    if (voice < 0 || voice >= voiceCount()) return;
    Impl::Voice& v = impl_->voices[static_cast<size_t>(voice)];
    alSourceStop(v.source);
    // Detaching the buffer is what lets endFrame() delete it once the clip is gone.
    alSourcei(v.source, AL_BUFFER, 0);
    v.buffer = 0;
    v.pending = false;
}

void OpenAlBackend::endFrame() {
    impl_->collectGarbage();
    // The call also clears OpenAL's error flag, and it runs each frame even after the one report,
    // so old errors do not pile up into the next upload check.
    if (const ALenum error = alGetError(); error != AL_NO_ERROR && !impl_->errorReported) {
        impl_->errorReported = true; // once: a fault here would otherwise repeat every frame
        const char* text = alGetString(error);
        Log::warning(std::string("The sound device reported an error: ") + (text ? text : "unknown") + ".");
    }
    if (impl_->canCheckConnection && !impl_->lostReported) {
        ALCint connected = 1;
        alcGetIntegerv(impl_->device, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            impl_->lostReported = true;
            Log::warning("The sound device was disconnected; sound is off.");
        }
    }
}

} // namespace eng
