/*
 * Exercises audio clips, WAV reading and writing, the playback clock, spatial mixing and voice
 * sharing without needing a sound card. Fixture tests put an audio system on a recording backend:
 * sources created through the helpers start playing, the engine is stepped by frames or seconds,
 * and checks then read either the source's own state or what the backend was told. Gains and times
 * can be read from a source directly, but voices are handed out and updated by a frame, so a frame
 * has to run before the backend is inspected. Pure mixing and decoding functions are called
 * directly with tables of cases.
 */
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_mix.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/openal_backend.hpp"
#include "platform/audio/synth_clips.hpp"
#include "platform/audio/wav_file.hpp"
#include "platform/core/class_builder.hpp"
#include "tests/test_support.hpp"
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace eng;
using testing_support::EngineTest;

namespace {

// Remembers what the audio system asked of each voice.
struct RecordingBackend : AudioBackend {
    // The last thing asked of one voice slot. Stopping clears just the active flag, so the start
    // count, offset and parameters of a finished sound stay behind, and a reader must check active
    // before trusting the rest.
    struct Voice {
        bool active = false;
        int starts = 0;
        float offset = 0;
        VoiceParams params;
    };
    std::vector<Voice> voices;
    bool device = false; // stands in for a sound device
    // With asDevice true the audio system treats this backend as able to sound, which makes it
    // produce the samples of deferred clips. The default false gives the silent behaviour, where
    // those samples are not needed.
    explicit RecordingBackend(int n, bool asDevice = false)
        : voices(static_cast<size_t>(n)), device(asDevice) {}
    bool hasDevice() const override { return device; }
    int voiceCount() const override { return static_cast<int>(voices.size()); }
    // The start count tells a moved voice from a restarted one. The offset is where in the clip
    // playback begins, in seconds, which is above zero for a sound that gets its voice late. The
    // index must lie in 0 to voiceCount() - 1, as nothing here checks it.
    void start(int v, const AudioClip::Ptr&, float offset, bool) override {
        voices[static_cast<size_t>(v)].active = true;
        voices[static_cast<size_t>(v)].offset = offset;
        ++voices[static_cast<size_t>(v)].starts;
    }
    void update(int v, const VoiceParams& p) override { voices[static_cast<size_t>(v)].params = p; }
    void stop(int v) override { voices[static_cast<size_t>(v)].active = false; }
    int active() const {
        int n = 0;
        for (const Voice& v : voices)
            n += v.active;
        return n;
    }
};

// A silent clip of an exact length.
AudioClip::Ptr clipOf(float seconds, const std::string& name = "tone") {
    // At 1000 frames a second a clip's frame count is its length in milliseconds, so 0.25 s is 250
    // samples. Rounding, not truncating, keeps a float product just under a whole number from
    // costing a frame.
    constexpr int kRate = 1000;
    return AudioClip::fromSamples(
        name, std::vector<int16_t>(static_cast<size_t>(std::lround(seconds * kRate)), 100), kRate);
}

// Gives each test an engine with an audio system on a device-less recording backend that has the
// full number of voices.
class AudioTest : public EngineTest {
protected:
    AudioSystem* audio = nullptr;
    RecordingBackend* voices = nullptr; // owned by the audio system

    // The base SetUp must come first because it provides the engine. The raw backend pointer is
    // taken before the move, after which the local unique_ptr is empty; it stays valid as long as
    // the audio system does.
    void SetUp() override {
        EngineTest::SetUp();
        auto backend = std::make_unique<RecordingBackend>(AudioSystem::kMaxVoices);
        voices = backend.get();
        engine->addSubsystem(std::make_unique<AudioSystem>(std::move(backend)));
        audio = engine->subsystem<AudioSystem>();
    }

    // Clip, loop and playOnAwake are set before the node joins the engine, because joining is what
    // starts a play-on-awake sound. On return the source is therefore already playing, with no
    // frame run. Pass playNow as false when pitch or the like must be set before play(). The node
    // owns the returned source.
    AudioSource* source(const std::string& name, AudioClip::Ptr clip, bool loop = false,
                        bool playNow = true) {
        auto n = Node::make(name);
        auto* s = n->addComponent<AudioSource>();
        s->setClip(std::move(clip));
        s->loop = loop;
        s->playOnAwake = playNow;
        engine->addRoot(n);
        return s;
    }
    // Yaw is in degrees: 0 faces +z and 90 faces +x. Of several enabled listeners the latest one
    // made is the one heard through, so call order matters.
    AudioListener* listener(const Vec3& position, float yaw = 0) {
        Node* n = make("Ear");
        n->setPosition(position);
        n->setEulerAngles({0, yaw, 0});
        return n->addComponent<AudioListener>();
    }
    // Rounds up so that the frames cover at least the time asked for. At 60 frames a second, 0.225
    // s is 13.5 frames and gives 14.
    int framesFor(float seconds) { return static_cast<int>(std::ceil(seconds / engine->config().frameTime)); }
};

// ---------- clips ----------

TEST(AudioClipTest, LengthIsFramesOverRate) {
    // A clip with no frames is valid and has length 0, whereas a sample rate of 0 has no
    // meaningful length and gives a null clip and a logged error.
    struct Case {
        size_t frames;
        int rate;
        float length;
    };
    for (const Case& c :
         {Case{22050, 44100, 0.5f}, Case{1000, 1000, 1.0f}, Case{0, 8000, 0.0f}, Case{12000, 8000, 1.5f}}) {
        auto clip = AudioClip::fromSamples("c", std::vector<int16_t>(c.frames), c.rate);
        ASSERT_TRUE(clip);
        EXPECT_FLOAT_EQ(clip->length(), c.length) << c.frames << " at " << c.rate;
    }
    LogCapture log;
    EXPECT_FALSE(AudioClip::fromSamples("bad", {1, 2}, 0));
    EXPECT_TRUE(log.contains("sample rate", LogLevel::Error));
}

// Synthesising twice and comparing exactly catches any hidden state or unseeded randomness in the
// recipes. The peak bounds keep a sound loud enough to hear, above 0.5, and short of full scale,
// at most 0.95.
TEST(AudioClipTest, StockSoundsAreRepeatableAudibleAndUnclipped) {
    for (int k = 0; k < static_cast<int>(SynthClip::Count); ++k) {
        const auto kind = static_cast<SynthClip>(k);
        SCOPED_TRACE(synthClipName(kind));
        const std::vector<float> a = synthesize(kind), b = synthesize(kind);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b);
        float peak = 0;
        for (float v : a)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 0.95f);
        auto clip = AudioClip::synth(kind);
        ASSERT_TRUE(clip);
        // Compares pointers, not contents: asking by kind and asking by name must yield one shared
        // clip.
        EXPECT_EQ(clip, AudioClip::named(std::string("synth:") + synthClipName(kind)));
        // The length is read before the samples are, so it has to come from the known frame count.
        // The eager clip built from the same floats is then the reference for what the deferred
        // one produces.
        EXPECT_NEAR(clip->length(), static_cast<float>(a.size()) / kSynthSampleRate, 1e-6f);
        const auto eager = AudioClip::fromFloats("eager", a, kSynthSampleRate);
        EXPECT_EQ(synthFrames(kind), static_cast<int>(a.size())) << "the length known before making it";
        EXPECT_TRUE(std::ranges::equal(clip->samples(), eager->samples())) << "made when asked for";
    }
}

// A clip whose recipe counts how often it ran; the recipe gives one sample short of the length.
struct CountedClip {
    // The recipe captures this and counts into this field, so a CountedClip must stay where it was
    // built: a copy's clip would still count into the original. 500 frames at a rate of 1000 make
    // the clip 0.5 s long.
    int made = 0;
    AudioClip::Ptr clip = AudioClip::deferred("counted", 500, 1000, [this] {
        ++made;
        return std::vector<float>(499, 0.5f);
    });
};

// Playback time comes from the declared length, not from samples. After 0.4 s the 0.5 s clip is
// still playing and after 0.2 s more it has ended, while the recipe has run zero times, even
// though a one-shot of the same clip was started too.
TEST_F(AudioTest, WithoutASoundDeviceDeferredClipsKeepTimeAndAreNeverMade) {
    CountedClip c;
    EXPECT_FLOAT_EQ(c.clip->length(), 0.5f);
    AudioSource* s = source("S", c.clip);
    listener({});
    engine->sceneBuilt();
    engine->runFrames(framesFor(0.4f));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(voices->active(), 1) << "it holds a voice, as with a device";
    s->playOneShot(c.clip);
    engine->runFrames(framesFor(0.2f));
    EXPECT_FALSE(s->isPlaying()) << "ended at its length";
    EXPECT_EQ(c.made, 0);
    EXPECT_FALSE(c.clip->samplesMade());
}

// No source uses either clip, so the audio system has to find the unmade ones by itself. The first
// is made by sceneBuilt(), the second, created afterwards, by the next frame, and a further
// sceneBuilt() makes neither again.
TEST(AudioSystemTest, WithASoundDeviceDeferredClipsAreMadeOnceAsTheSceneIsBuilt) {
    Engine engine(EngineConfig{});
    engine.addSubsystem(std::make_unique<AudioSystem>(std::make_unique<RecordingBackend>(8, true)));
    CountedClip built;
    engine.sceneBuilt();
    // The count is checked before samples() is called, since asking for the samples also makes
    // them and would hide a clip that sceneBuilt() had missed.
    EXPECT_EQ(built.made, 1) << "before the scene's first frame";
    ASSERT_EQ(built.clip->samples().size(), 500u) << "padded to its length";
    // Half of full scale becomes 16384 in 16 bits. The recipe returns 499 values for a 500-frame
    // clip, so the last sample is the padding, 0.
    EXPECT_EQ(built.clip->samples()[0], 16384);
    EXPECT_EQ(built.clip->samples()[499], 0);
    CountedClip later; // made by a scene's first frames
    engine.runFrames(1);
    EXPECT_EQ(later.made, 1);
    engine.runFrames(3);
    engine.sceneBuilt();
    EXPECT_EQ(built.made + later.made, 2) << "each made once";
}

// A loop that does not close clicks at every wrap; a one-shot that starts or stops abruptly clicks too.
TEST(AudioClipTest, StockSoundsHaveNoClickAtTheirSeams) {
    for (int k = 0; k < static_cast<int>(SynthClip::Count); ++k) {
        const auto kind = static_cast<SynthClip>(k);
        SCOPED_TRACE(synthClipName(kind));
        const std::vector<float> v = synthesize(kind);
        // The largest jump between neighbouring samples is the sound's own measure of a normal
        // step. A loop's jump from last sample to first is held to it, while a one-shot, which
        // meets silence at both ends, must begin and end within 0.02 of zero.
        float largestStep = 0;
        for (size_t i = 1; i < v.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(v[i] - v[i - 1]));
        if (synthClipLoops(kind)) {
            // The wrap is one more step of the wave, no bigger than any step inside it.
            EXPECT_LE(std::fabs(v.front() - v.back()), largestStep);
        } else {
            EXPECT_LT(std::fabs(v.front()), 0.02f);
            EXPECT_LT(std::fabs(v.back()), 0.02f);
        }
    }
}

// ---------- WAV files ----------

// Builds WAV bytes field by field, so each test case can break one thing.
struct WavBuilder {
    uint16_t format = 1, channels = 1, bits = 16;
    uint32_t rate = 8000;
    // Negative means the block size is worked out from channels and bits. Zero or more is written
    // as it stands, even if it contradicts them.
    int blockAlignOverride = -1;
    std::vector<uint8_t> data;
    bool withFmt = true, withData = true, fmtFirst = true;
    int fmtSize = 16;
    int64_t declaredData = -1; // -1: the real size

    // Writes the low byte first, as WAV requires, and drops anything above 16 bits. 8000 is 0x1F40
    // and comes out as 0x40, 0x1F.
    static void u16(std::vector<uint8_t>& o, uint32_t v) {
        o.push_back(static_cast<uint8_t>(v));
        o.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void u32(std::vector<uint8_t>& o, uint32_t v) {
        u16(o, v & 0xFFFF);
        u16(o, v >> 16);
    }
    static void tag(std::vector<uint8_t>& o, const char* t) {
        for (int i = 0; i < 4; ++i)
            o.push_back(static_cast<uint8_t>(t[i]));
    }
    // The layout is a 12-byte RIFF header, a 12-byte LIST chunk, then by default the format chunk
    // at byte 24 and the data chunk at byte 48. The truncation cases depend on these positions, so
    // a change in chunk order or size means choosing new cut points.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> fmt, body;
        tag(fmt, "fmt ");
        u32(fmt, static_cast<uint32_t>(fmtSize));
        std::vector<uint8_t> f;
        u16(f, format);
        u16(f, channels);
        u32(f, rate);
        // Two channels of 16 bits give 4 bytes a frame. The byte rate below uses the same value,
        // so an override of 7 at 8000 Hz also writes 56000 there.
        const uint32_t align =
            blockAlignOverride >= 0 ? static_cast<uint32_t>(blockAlignOverride) : channels * bits / 8u;
        u32(f, rate * align);
        u16(f, align);
        u16(f, bits);
        // The fields above fill exactly 16 bytes. A smaller size cuts from the end: 12 loses the
        // block size and the bits per sample. A larger one is filled with zeros.
        f.resize(static_cast<size_t>(fmtSize), 0);
        fmt.insert(fmt.end(), f.begin(), f.end());
        std::vector<uint8_t> d;
        tag(d, "data");
        // The declared size may differ from the bytes that follow, which is how a file cut short
        // in its data is imitated.
        u32(d, declaredData >= 0 ? static_cast<uint32_t>(declaredData) : static_cast<uint32_t>(data.size()));
        d.insert(d.end(), data.begin(), data.end());
        std::vector<uint8_t> list; // a chunk readers must skip
        tag(list, "LIST");
        // The declared size is 3 though 4 bytes follow, because chunks are padded to an even
        // length. A reader that steps by the declared size alone lands one byte early and misses
        // the next tag.
        u32(list, 3);
        for (uint8_t c : {'a', 'b', 'c', '\0'})
            list.push_back(c); // odd size, padded
        body.insert(body.end(), list.begin(), list.end());
        if (fmtFirst && withFmt) body.insert(body.end(), fmt.begin(), fmt.end());
        if (withData) body.insert(body.end(), d.begin(), d.end());
        if (!fmtFirst && withFmt) body.insert(body.end(), fmt.begin(), fmt.end());
        std::vector<uint8_t> out;
        tag(out, "RIFF");
        // The RIFF size counts the WAVE tag and the chunks but not its own 8-byte header. With 4
        // data bytes the chunks take 12 + 24 + 12 = 48, so 52 is written and the file is 60 bytes
        // long.
        u32(out, static_cast<uint32_t>(4 + body.size()));
        tag(out, "WAVE");
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

std::filesystem::path writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before its path is handed to a reader.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Stereo is mixed down to one channel: 1000 and 3000 give 2000, -2000 and -4000 give -3000. 8-bit
// samples are unsigned around 128, so 255 becomes (255 - 128) * 256 = 32512 and 0 becomes -32768.
TEST(WavFileTest, ReadsMonoStereoAnd8BitFiles) {
    LogCapture log;
    const auto dir = testing_support::tempDir("wav-read");

    WavBuilder stereo;
    stereo.channels = 2;
    stereo.rate = 22050;
    for (int16_t s : {int16_t(1000), int16_t(3000), int16_t(-2000), int16_t(-4000)})
        WavBuilder::u16(stereo.data, uint16_t(s));
    auto clip = AudioClip::fromWavFile(writeFile(dir / "stereo.wav", stereo.bytes()).string());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate(), 22050);
    ASSERT_EQ(clip->frameCount(), 2);
    EXPECT_EQ(clip->samples()[0], 2000); // left and right averaged
    EXPECT_EQ(clip->samples()[1], -3000);

    WavBuilder eight;
    eight.bits = 8;
    eight.data = {128, 255, 0};
    auto e = AudioClip::fromWavFile(writeFile(dir / "eight.wav", eight.bytes()).string());
    ASSERT_TRUE(e);
    ASSERT_EQ(e->frameCount(), 3);
    EXPECT_EQ(e->samples()[0], 0);
    EXPECT_EQ(e->samples()[1], 127 * 256);
    EXPECT_EQ(e->samples()[2], -128 * 256);
    EXPECT_FLOAT_EQ(e->length(), 3.0f / 8000);

    WavBuilder late; // the data chunk before the format chunk
    late.fmtFirst = false;
    late.data = {1, 0, 2, 0};
    EXPECT_TRUE(AudioClip::fromWavBytes(late.bytes(), "late"));
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST(WavFileTest, WrittenClipsReadBackTheSame) {
    auto clip = AudioClip::synth(SynthClip::Click);
    const std::vector<uint8_t> bytes = encodeWav(clip->samples(), clip->sampleRate());
    WavDecoded d = decodeWav(bytes);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.sampleRate, clip->sampleRate());
    // Passing both ends of both ranges makes a difference in length fail too, not just a
    // difference in value.
    EXPECT_TRUE(
        std::equal(d.samples.begin(), d.samples.end(), clip->samples().begin(), clip->samples().end()));
}

// Each case changes one thing in a valid file and names the words the error must contain. The
// case's label is also the clip name, which has to appear in the log so that the user can tell
// which file failed.
TEST(WavFileTest, MalformedFilesGiveAClearErrorAndNoClip) {
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> bytes;
        const char* error;
    };
    // Turns a change to the builder into a function that makes the bytes. Each call starts from a
    // fresh valid file of two samples, so cases cannot affect one another.
    auto with = [](auto change) {
        return [change] {
            WavBuilder b;
            b.data = {1, 0, 2, 0};
            change(b);
            return b.bytes();
        };
    };
    // Keeps the first bytes of a valid 60-byte file. 40 leaves the format chunk's header and 8 of
    // its 16 bytes, 30 leaves 6 of the 8 bytes of that header, so no chunk is recognised, and 10
    // is less than the 12-byte RIFF header.
    auto cut = [](size_t keep) {
        return [keep] {
            WavBuilder b;
            b.data = {1, 0, 2, 0};
            auto v = b.bytes();
            v.resize(keep);
            return v;
        };
    };
    const std::vector<Case> cases = {
        {"empty", [] { return std::vector<uint8_t>{}; }, "too short"},
        {"not a wav", [] { return std::vector<uint8_t>(64, 'x'); }, "not a RIFF/WAVE file"},
        {"no format", with([](WavBuilder& b) { b.withFmt = false; }), "no format chunk"},
        {"short format", with([](WavBuilder& b) { b.fmtSize = 12; }), "format chunk is too short"},
        {"float samples", with([](WavBuilder& b) { b.format = 3; }), "unsupported encoding 3"},
        {"24 bits", with([](WavBuilder& b) { b.bits = 24; }), "unsupported sample size"},
        {"six channels", with([](WavBuilder& b) { b.channels = 6; }), "unsupported channel count 6"},
        {"no rate", with([](WavBuilder& b) { b.rate = 0; }), "implausible sample rate"},
        {"bad block size", with([](WavBuilder& b) { b.blockAlignOverride = 7; }), "block size"},
        {"no data", with([](WavBuilder& b) { b.withData = false; }), "no data chunk"},
        {"empty data", with([](WavBuilder& b) { b.data.clear(); }), "holds no samples"},
        {"data cut at once", with([](WavBuilder& b) {
             // One byte is half of a 16-bit sample, so there is nothing whole to load. Two or more
             // bytes would instead give a clip and a warning.
             b.data = {1};
             b.declaredData = 100;
         }),
         "before its first sample"},
        {"cut in the format chunk", cut(40), "format chunk is too short"},
        {"cut before the format chunk", cut(30), "no format chunk"},
        {"cut after the RIFF tag", cut(10), "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::string error;
        EXPECT_FALSE(AudioClip::fromWavBytes(c.bytes(), c.what, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(log.contains(c.what, LogLevel::Error));
    }
    LogCapture log;
    EXPECT_FALSE(AudioClip::fromWavFile("/nonexistent/boom.wav"));
    EXPECT_TRUE(log.contains("boom.wav", LogLevel::Error));
}

// Of the 200 bytes declared 5 are there. They hold two whole samples, and the odd byte is dropped.
// Data that breaks off after at least one sample is worth a warning, not a refusal.
TEST(WavFileTest, CutShortDataLoadsWhatIsThereWithAWarning) {
    WavBuilder b;
    b.data = {1, 0, 2, 0, 3}; // two whole samples and half of a third
    b.declaredData = 200;
    LogCapture log;
    auto clip = AudioClip::fromWavBytes(b.bytes(), "short.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frameCount(), 2);
    EXPECT_TRUE(log.contains("cut short", LogLevel::Warning));
}

// ---------- playback ----------

TEST_F(AudioTest, NonLoopingSoundEndsAfterItsLengthOverPitch) {
    // The clip is checked at 90% and at about 110% of its expected duration. At pitch 2 that
    // duration is 0.25 s: 14 frames reach 0.467 s of the clip, within 0.02 of 0.45, and the frames
    // for another 0.05 s carry it past the end at 0.5 s.
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(pitch);
        AudioSource* s = source("S", clipOf(0.5f), false, false);
        s->pitch = pitch;
        s->play();
        const float expected = 0.5f / pitch;
        engine->runFrames(framesFor(expected * 0.9f));
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), 0.5f * 0.9f, 0.02f);
        engine->runFrames(framesFor(expected * 0.2f));
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->time(), 0);
        // Removes this round's source so that the next pitch starts with no other sound.
        DestroyNow(&s->node());
    }
}

TEST_F(AudioTest, LoopingSoundKeepsPlaying) {
    // 2.1 s is eight rounds of 0.25 s and 0.1 s of a ninth. Turning loop off leaves about 0.15 s
    // to play, which the following 0.3 s covers.
    AudioSource* s = source("S", clipOf(0.25f), true);
    engine->runSeconds(2.1f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GE(s->time(), 0);
    EXPECT_LT(s->time(), 0.25f);
    s->loop = false; // the current round is the last
    engine->runSeconds(0.3f);
    EXPECT_FALSE(s->isPlaying());
}

// Time has to be added up frame by frame at the pitch of that frame: 0.5 + 1.0 + 0 = 1.5 s.
// Multiplying elapsed time by the current pitch would give 0 here. A pitch of 0 holds the sound
// without ending it.
TEST_F(AudioTest, PitchChangesTakeEffectFromTheFrameTheyAreMade) {
    AudioSource* s = source("S", clipOf(10), false);
    engine->runFrames(30); // 0.5 s at pitch 1
    s->pitch = 2;
    engine->runFrames(30); // 1 s more of the clip
    s->pitch = 0;
    engine->runFrames(30); // held
    EXPECT_NEAR(s->time(), 1.5f, 1e-3f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, OneShotPlaysOverTheCurrentSoundWithoutStoppingIt) {
    AudioSource* s = source("S", clipOf(1), true);
    engine->runFrames(6);
    const float before = s->time();
    s->playOneShot(clipOf(0.2f, "shot"), 0.5f);
    s->playOneShot(clipOf(0.4f, "shot2"));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 2);
    engine->frame();
    // The looping sound and the two one-shots take a voice each.
    EXPECT_EQ(voices->active(), 3);
    EXPECT_GT(s->time(), before);
    // With the single frame above, about 0.32 s have passed: the 0.2 s shot is over and the 0.4 s
    // one is not. The next 0.2 s ends that one as well.
    engine->runSeconds(0.3f);
    EXPECT_EQ(s->oneShotCount(), 1);
    engine->runSeconds(0.2f);
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_EQ(voices->active(), 1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), before + 0.5f + 1.0f / 60, 0.02f);
}

// isPlaying() speaks for the main sound alone, so a source without a clip can still sound
// one-shots. stop() ends those too, unlike setClip(), which leaves them running.
TEST_F(AudioTest, OneShotsAloneDoNotMakeTheSourcePlaying) {
    AudioSource* s = source("S", nullptr, false, false);
    s->playOneShot(AudioClip::synth(SynthClip::Click));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 1);
    s->stop();
    EXPECT_EQ(s->oneShotCount(), 0);
}

// The 2 s pause is longer than what is left of the 0.5 s clip and the 0.4 s shot, so either would
// have ended had its clock kept running. After the pause 0.35 s more takes the clip from 0.2 to
// 0.55 s, past its end.
TEST_F(AudioTest, GlobalPauseHoldsEverySoundWhereItIs) {
    AudioSource* a = source("A", clipOf(0.5f), false);
    AudioSource* b = source("B", clipOf(3), true);
    b->playOneShot(clipOf(0.4f, "shot"));
    engine->runSeconds(0.2f);
    const float ta = a->time(), tb = b->time();
    AudioListener::setPause(true);
    EXPECT_TRUE(AudioListener::paused());
    engine->runSeconds(2);
    EXPECT_TRUE(a->isPlaying()); // held, not stopped
    EXPECT_FLOAT_EQ(a->time(), ta);
    EXPECT_FLOAT_EQ(b->time(), tb);
    EXPECT_EQ(b->oneShotCount(), 1);
    engine->frame();
    // Idle slots may hold old parameters, so the paused flag is required just of voices in use.
    for (const auto& v : voices->voices)
        EXPECT_TRUE(!v.active || v.params.paused);
    AudioListener::setPause(false);
    engine->runSeconds(0.1f);
    EXPECT_NEAR(a->time(), ta + 0.1f, 0.02f);
    engine->runSeconds(0.25f);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(b->oneShotCount(), 0);
}

// A source's own pause makes isPlaying() false and isPaused() true, whereas under the global pause
// a held source still reports that it is playing. After unPause() it goes on from 0.5 s and not
// from the start.
TEST_F(AudioTest, PausingOneSourceHoldsOnlyThatSource) {
    AudioSource* a = source("A", clipOf(2), false);
    AudioSource* b = source("B", clipOf(2), false);
    engine->runSeconds(0.5f);
    a->pause();
    engine->runSeconds(0.5f);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(a->isPaused());
    EXPECT_NEAR(a->time(), 0.5f, 0.02f);
    EXPECT_NEAR(b->time(), 1.0f, 0.02f);
    a->unPause();
    engine->runSeconds(0.5f);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_NEAR(a->time(), 1.0f, 0.02f);
}

TEST_F(AudioTest, GlobalVolumeScalesEveryGainAndIsClamped) {
    AudioSource* s = source("S", clipOf(5), false);
    s->volume = 0.8f;
    struct Case {
        float set, reads;
    };
    for (const Case& c : {Case{0.5f, 0.5f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}, Case{1.0f, 1.0f}}) {
        // The source's gain follows the global volume at once, while the backend hears of it with
        // the next frame. Values are clamped to 0 to 1, so 2 reads back as 1 and -1 as 0.
        AudioListener::setVolume(c.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.reads);
        EXPECT_FLOAT_EQ(s->audibleGain(), 0.8f * c.reads);
    }
    AudioListener::setVolume(0.25f);
    // NaN cannot be clamped to anything sensible, so it is refused with a warning and the earlier
    // 0.25 stays. The voice then gets 0.8 * 0.25 = 0.2.
    AudioListener::setVolume(NAN);
    EXPECT_TRUE(log->contains("global sound volume", LogLevel::Warning));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
    engine->frame();
    EXPECT_FLOAT_EQ(voices->voices[static_cast<size_t>(0)].params.gain, 0.2f);
    s->mute = true;
    EXPECT_EQ(s->audibleGain(), 0);
    EXPECT_TRUE(s->isPlaying());
}

// ---------- space ----------

TEST(AudioMixTest, LinearRolloffFromMinToMaxDistance) {
    // Between the two distances the gain is (max - d) / (max - min): at 6 that is 5 / 10 = 0.5, at
    // 8.5 it is 2.5 / 10 = 0.25. Equal distances would divide by zero and are handled as a step,
    // and a NaN distance gives full gain.
    struct Case {
        float distance, expected;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{6, 0.5f}, Case{8.5f, 0.25f}, Case{11, 0}, Case{50, 0}})
        EXPECT_FLOAT_EQ(linearRolloff(c.distance, 1, 11), c.expected) << c.distance;
    EXPECT_FLOAT_EQ(linearRolloff(5, 1, 1), 0); // max at min: a step
    EXPECT_FLOAT_EQ(linearRolloff(NAN, 1, 11), 1);
}

// The gain blends between 1 for 2D and the distance rolloff for 3D. At 6 units the rolloff is 0.5,
// so a blend of 0.5 gives 0.5 * 1 + 0.5 * 0.5 = 0.75. Without a listener the 3D share is zero and
// 0.5 remains.
TEST_F(AudioTest, DistanceAndBlendShapeTheGain) {
    struct Case {
        float blend;
        bool withListener;
        float gain;
    };
    const std::vector<Case> cases = {
        {1, true, 0.5f},                                  // 6 units away, max distance 11
        {0.5f, true, 0.75f}, {0, true, 1}, {1, false, 0}, // no ear: 3D is silent ...
        {0, false, 1},                                    // ... and 2D still plays
        {0.5f, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "blend " << c.blend << (c.withListener ? " with" : " without") << " ear");
        AudioListener* ear = c.withListener ? listener({0, 0, 0}) : nullptr;
        AudioSource* s = source("S", clipOf(5), false);
        s->node().setPosition({0, 0, 6});
        s->spatialBlend = c.blend;
        s->maxDistance = 11;
        EXPECT_FLOAT_EQ(s->audibleGain(), c.gain);
        // Source and ear go at the end of each case; a leftover ear would be heard through in the
        // cases that must have none.
        DestroyNow(&s->node());
        if (ear) DestroyNow(&ear->node());
    }
}

// The engine is left-handed with +z ahead, OpenAL right-handed with -z ahead, so a direction is
// turned into the ear's frame and its z is then negated. For this ear a source at +x lies at (0,
// 0, 1) in its own frame and reaches OpenAL as (0, 0, -1).
TEST(AudioMixTest, DirectionsReachOpenAlInItsRightHandedFrame) {
    // An ear turned to face +x: +x is ahead, -z is on its right, +y above.
    EarPose ear{{0, 0, 0}, Quat::euler(0, 90, 0)};
    struct Case {
        Vec3 source;
        Vec3 al;
    };
    for (const Case& c :
         {Case{{5, 0, 0}, {0, 0, -1}}, Case{{0, 0, -5}, {1, 0, 0}}, Case{{0, 0, 5}, {-1, 0, 0}},
          Case{{0, 5, 0}, {0, 1, 0}}, Case{{-5, 0, 0}, {0, 0, 1}}}) {
        const VoiceMix m = mixVoice(1, 1, 100, c.source, &ear);
        EXPECT_NEAR(m.alDirection.x, c.al.x, 1e-5f) << c.source.x << "," << c.source.y << "," << c.source.z;
        EXPECT_NEAR(m.alDirection.y, c.al.y, 1e-5f);
        EXPECT_NEAR(m.alDirection.z, c.al.z, 1e-5f);
    }
    EXPECT_EQ(toAlFrame({1, 2, 3}), (Vec3{1, 2, -3}));
    // The source is on the ear's right, yet with a blend of 0 its direction is straight ahead, so
    // a 2D sound does not lean to one side.
    const VoiceMix flat = mixVoice(1, 0, 100, {0, 0, -5}, &ear); // 2D: centred
    EXPECT_EQ(flat.alDirection, (Vec3{0, 0, -1}));
}

// With a single source, slot 0 is its voice throughout. Disabling the newer listener hands hearing
// back to the older one, which faces +z, so a source at -z is behind it.
TEST_F(AudioTest, VoicesFollowTheirNodesAndTheLastEnabledListener) {
    AudioListener* first = listener({0, 0, 0});
    AudioListener* second = listener({0, 0, 0}, 90);
    AudioSource* s = source("S", clipOf(5), true);
    s->spatialBlend = 1;
    s->node().setPosition({10, 0, 0});
    engine->frame();
    EXPECT_EQ(AudioListener::active(), second);
    EXPECT_NEAR(voices->voices[0].params.alDirection.z, -1, 1e-5f); // ahead of the turned ear
    second->setEnabled(false);
    s->node().setPosition({0, 0, -10});
    engine->frame();
    EXPECT_EQ(AudioListener::active(), first);
    EXPECT_NEAR(voices->voices[0].params.alDirection.z, 1, 1e-5f); // behind the first ear
    EXPECT_EQ(voices->voices[0].starts, 1);                        // moved, not restarted
}

// ---------- voices ----------

TEST_F(AudioTest, VoiceCountIsBoundedAndTheQuietestSoundsGoVirtual) {
    // Each volume differs, so which sounds lose out is certain: with 70 sources and i >= 6
    // expected to be heard, 64 get a voice. The rest go on playing and keeping time without one.
    std::vector<AudioSource*> all;
    for (int i = 0; i < 70; ++i) {
        AudioSource* s = source("S" + std::to_string(i), clipOf(10), true);
        s->volume = 0.2f + 0.01f * static_cast<float>(i); // the first six are the quietest
        all.push_back(s);
    }
    engine->frame();
    EXPECT_EQ(audio->voicesInUse(), AudioSystem::kMaxVoices);
    EXPECT_EQ(voices->active(), AudioSystem::kMaxVoices);
    for (int i = 0; i < 70; ++i) {
        EXPECT_TRUE(all[static_cast<size_t>(i)]->isPlaying());
        EXPECT_EQ(all[static_cast<size_t>(i)]->hasVoice(), i >= 6) << i;
    }
    engine->runSeconds(1);
    // Ten sources go, leaving 60 for 64 voices, so the six that had none now get one.
    for (int i = 60; i < 70; ++i)
        DestroyNow(&all[static_cast<size_t>(i)]->node());
    engine->frame();
    EXPECT_EQ(voices->active(), 60);
    EXPECT_TRUE(all[0]->hasVoice());
    // A sound that gets a voice late starts where its time has got to, not at the beginning.
    float lateOffset = 0;
    // The first sounds began near offset 0, so the largest offset among active voices belongs to
    // one that was promoted after about a second. The 10 s clips do not wrap in that time.
    for (const auto& v : voices->voices)
        if (v.active) lateOffset = std::max(lateOffset, v.offset);
    EXPECT_NEAR(lateOffset, all[0]->time(), 0.05f);
    EXPECT_GT(lateOffset, 0.9f);
}

// A muted source still counts as playing but holds no voice, so it does not keep one from an
// audible sound. It gets one again in the frame after it is unmuted.
TEST_F(AudioTest, StoppedMutedAndRemovedSoundsGiveTheirVoicesBack) {
    AudioSource* a = source("A", clipOf(5), true);
    AudioSource* b = source("B", clipOf(5), true);
    AudioSource* c = source("C", clipOf(5), true);
    engine->frame();
    EXPECT_EQ(voices->active(), 3);
    a->stop();
    b->mute = true;
    Destroy(&c->node());
    engine->frame();
    EXPECT_EQ(voices->active(), 0);
    EXPECT_TRUE(b->isPlaying());
    b->mute = false;
    engine->frame();
    EXPECT_TRUE(b->hasVoice());
}

// ---------- lifecycle ----------

// Stops its node's sound as it is created, as effect nodes do before they schedule the sound themselves.
class StopsSoundOnCreate : public ComponentOf<StopsSoundOnCreate> {
public:
    static void describe(ClassBuilder<StopsSoundOnCreate>&) {}
    // The sibling may be missing, as when this component is added before the source, so the lookup
    // can give null.
    void onCreate() override {
        if (auto* s = node().getComponent<AudioSource>()) s->stop();
    }
};

// The stop has to hold whichever component comes first on the node: with the stopper first, the
// source must not start itself afterwards.
TEST_F(AudioTest, PlayOnAwakeFollowsActivationAndCanBeStoppedDuringCreation) {
    AudioSource* plain = source("Plain", clipOf(1), false);
    EXPECT_TRUE(plain->isPlaying());

    for (bool stopperFirst : {true, false}) {
        SCOPED_TRACE(stopperFirst ? "stopper before the source" : "stopper after the source");
        auto n = Node::make("Effect");
        if (stopperFirst) n->addComponent<StopsSoundOnCreate>();
        auto* s = n->addComponent<AudioSource>();
        s->setClip(clipOf(1));
        if (!stopperFirst) n->addComponent<StopsSoundOnCreate>();
        engine->addRoot(n);
        engine->frame();
        EXPECT_FALSE(s->isPlaying());
    }

    // A node switched on plays again from the start; switched off, it falls silent.
    engine->runSeconds(0.5f);
    plain->node().setActive(false);
    EXPECT_FALSE(plain->isPlaying());
    plain->node().setActive(true);
    EXPECT_TRUE(plain->isPlaying());
    EXPECT_EQ(plain->time(), 0);

    // play() on a disabled source does nothing.
    plain->setEnabled(false);
    plain->play();
    EXPECT_FALSE(plain->isPlaying());
}

TEST_F(AudioTest, CopiesTakeTheSettingsButNotThePlayback) {
    AudioSource* s = source("S", AudioClip::synth(SynthClip::Horn), true);
    s->volume = 0.3f;
    s->pitch = 1.5f;
    s->spatialBlend = 1;
    s->maxDistance = 40;
    // Changed after the source has started, so the original keeps playing while the copy takes the
    // false setting and stays silent.
    s->playOnAwake = false;
    engine->runSeconds(0.2f);
    Node* copy = engine->instantiate(s->node());
    auto* c = copy->getComponent<AudioSource>();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->isPlaying());
    // Copies share the clip itself, so its samples are not duplicated.
    EXPECT_EQ(c->clip(), s->clip());
    EXPECT_FLOAT_EQ(c->volume, 0.3f);
    EXPECT_FLOAT_EQ(c->pitch, 1.5f);
    EXPECT_FLOAT_EQ(c->maxDistance, 40);
    EXPECT_TRUE(c->loop);
}

TEST_F(AudioTest, ClipsNamedInFilesAreLoadedWhenNeeded) {
    AudioSource* s = source("S", nullptr, false, false);
    ASSERT_TRUE(setFieldValue(*s, "clip", "synth:Siren"));
    EXPECT_EQ(s->clip(), AudioClip::synth(SynthClip::Siren));
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(fieldValue(*s, "clip"), "synth:Siren");

    // Setting an unknown name succeeds because the field takes the text; the lookup then fails,
    // giving a null clip and a logged error. Playing without a clip warns the first time and not
    // the second, so a repeated call does not fill the log.
    ASSERT_TRUE(setFieldValue(*s, "clip", "synth:Kazoo"));
    EXPECT_FALSE(s->clip());
    EXPECT_TRUE(log->contains("Kazoo", LogLevel::Error));
    s->play();
    s->play();
    EXPECT_EQ(log->count(LogLevel::Warning), 1); // "no clip", once
}

// One-shots carry their own clips and outlast a change of the main one. Setting the clip already
// in place must be a no-op, or a sound in progress would be cut off by a setting that changes
// nothing.
TEST_F(AudioTest, SetClipStopsTheMainSoundOnly) {
    AudioSource* s = source("S", clipOf(3), false);
    s->playOneShot(clipOf(1, "shot"));
    s->setClip(clipOf(2, "other"));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 1);
    s->setClip(s->clip()); // the same clip changes nothing
    s->play();
    s->setClip(s->clip());
    EXPECT_TRUE(s->isPlaying());
}

// ---------- devices ----------

TEST(AudioSystemTest, NoDeviceFallsBackToSilenceWithAWarning) {
    // The capture comes before the audio system because the warning is logged while that is being
    // set up. A null backend still leaves a working system whose sounds keep time: the 0.1 s clip
    // has ended after 0.2 s.
    LogCapture log;
    Engine engine(EngineConfig{});
    engine.addSubsystem(std::make_unique<AudioSystem>(std::unique_ptr<AudioBackend>()));
    EXPECT_TRUE(log.contains("No sound device; sound is off.", LogLevel::Warning));
    EXPECT_FALSE(engine.subsystem<AudioSystem>()->hasDevice());
    Node* n = engine.createNode("S");
    auto* s = n->addComponent<AudioSource>();
    s->setClip(clipOf(0.1f));
    s->play();
    engine.runSeconds(0.2f);
    EXPECT_FALSE(s->isPlaying());
}

// With no audio subsystem added, a source still advances its own time and ends at its length. The
// global pause is not kept, so it reads back as false.
TEST(AudioSystemTest, SourcesKeepTimeEvenWithoutAnAudioSystem) {
    Engine engine(EngineConfig{});
    Node* n = engine.createNode("S");
    auto* s = n->addComponent<AudioSource>();
    s->setClip(clipOf(0.5f));
    s->play();
    engine.runSeconds(0.25f);
    EXPECT_NEAR(s->time(), 0.25f, 0.02f);
    engine.runSeconds(0.3f);
    EXPECT_FALSE(s->isPlaying());
    AudioListener::setPause(true); // nothing to pause: harmless
    EXPECT_FALSE(AudioListener::paused());
}

// Playing on a real OpenAL device must give the same answers as the silent backend. OpenAL's own
// "null" output is a real device that needs no sound card.
TEST(AudioSystemTest, DeviceAndSilentRunsAgree) {
    // Must be set before the device is opened, as OpenAL Soft reads it when it starts up. A value
    // already in the environment is left alone, so a particular output can still be chosen.
    if (!std::getenv("ALSOFT_DRIVERS")) ::setenv("ALSOFT_DRIVERS", "null", 0);
    auto device = OpenAlBackend::open(AudioSystem::kMaxVoices);
    if (!device) GTEST_SKIP() << "no OpenAL device";

    // Plays one fixed script on the given backend and returns what could be observed. 70 sources
    // exceed the voices, so voice sharing is covered, along with 2D and 3D sounds, several
    // pitches, loops, a one-shot, ten paused frames and restarts of sources 0, 4, 1 and 5.
    auto run = [](std::unique_ptr<AudioBackend> backend) {
        Engine engine(EngineConfig{});
        engine.addSubsystem(std::make_unique<AudioSystem>(std::move(backend)));
        engine.createNode("Ear")->addComponent<AudioListener>();
        std::vector<AudioSource*> sources;
        for (int i = 0; i < 70; ++i) {
            Node* n = engine.createNode("S");
            n->setPosition({static_cast<float>(i), 0, 3});
            auto* s = n->addComponent<AudioSource>();
            s->spatialBlend = i % 2 ? 1.0f : 0.0f;
            s->pitch = 0.5f + 0.05f * static_cast<float>(i % 10);
            s->loop = i % 3 == 0;
            s->setClip(i % 4 ? AudioClip::synth(SynthClip::Click) : AudioClip::synth(SynthClip::MetalHit));
            s->play();
            sources.push_back(s);
        }
        std::vector<float> trace;
        for (int f = 0; f < 90; ++f) {
            if (f == 20) sources[1]->playOneShot(AudioClip::synth(SynthClip::Horn));
            if (f == 30) AudioListener::setPause(true);
            if (f == 40) AudioListener::setPause(false);
            if (f % 25 == 0) sources[static_cast<size_t>(f % 7)]->play();
            engine.frame();
            for (AudioSource* s : sources) {
                // Two numbers per source and frame: the time, or -1 when not playing, then the
                // one-shot count plus 0.5 if it holds a voice. 1.5 therefore means one one-shot
                // and a voice.
                trace.push_back(s->isPlaying() ? s->time() : -1.0f);
                trace.push_back(static_cast<float>(s->oneShotCount()) + (s->hasVoice() ? 0.5f : 0.0f));
            }
        }
        return trace;
    };
    LogCapture log;
    const auto real = run(std::move(device));
    // Checked before the silent run, so the count covers the device's run alone.
    EXPECT_EQ(log.count(LogLevel::Warning), 0); // OpenAL took every call
    const auto silent = run(std::make_unique<NullAudioBackend>(AudioSystem::kMaxVoices));
    // The floats are compared exactly, which works because time advances by the engine's fixed
    // frames and not by the device's clock.
    EXPECT_EQ(real, silent);
}

} // namespace
