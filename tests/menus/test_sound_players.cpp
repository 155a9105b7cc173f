// The sound settings and the players that follow them: the settings panel and the music follower read the
// store every frame, the gameplay switch once at its start; the persistent player lives once across
// scene loads and plays each clip once at its scale; the voice clip repeats in game time.
#include "audio/game_clips.hpp"
#include "audio/sound_settings.hpp"
#include "core/game_links.hpp"
#include "menus/menu_common.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "tests/menus/menus_fixture.hpp"
#include <optional>

using namespace eng;
using menus_test::GameRun;
namespace names = content::menu_names;

namespace {

// Passes a null node through as null, so a lookup that found nothing can be handed in directly;
// callers that need the source assert on the result before using it.
AudioSource* sourceOf(Node* n) {
    return n ? n->getComponent<AudioSource>() : nullptr;
}

// The newest one-shot of a source: its clip and the gain it is heard at (the source's volume 1, 2D).
struct Heard {
    const AudioClip* clip = nullptr;
    float gain = 0;
    // Copied from the voice's paused flag, so it tells a sound that is waiting under the mute from
    // one that has gone.
    bool held = false;
};
// Takes the last gathered voice as the newest, so it relies on one-shots being appended in the
// order they were played. The listener's current pause state goes in with the request, which is
// how a mute reaches `held`. Nothing gathered, or a last voice without a clip, gives nullopt.
std::optional<Heard> newestOneShot(const AudioSource& s) {
    std::vector<VoiceRequest> voices;
    s.gatherVoices(voices, nullptr, 1, AudioListener::paused());
    if (voices.empty() || !voices.back().clip) return std::nullopt;
    return Heard{voices.back().clip->get(), voices.back().params.gain, voices.back().params.paused};
}

int rootsNamed(const Engine& e, const std::string& name) {
    int n = 0;
    for (const auto& r : e.roots())
        n += r->name() == name;
    return n;
}

} // namespace

// Kept apart from the values the rows really store: -1 is one of them and must reach the store as
// a number, not delete the key.
constexpr int kAbsent = -1000;

struct StoredSound {
    int volume, music; // kAbsent: no key
    bool effectsOn, musicOn;
    float musicVolume;
};

// A value other than 0 or 1 changes nothing: the panel stays as the row before left it.
TEST_F(GameRun, TheSettingsPanelFollowsTheStoreEveryFrame) {
    open("MainMenuFinal");
    // Order matters, since the odd values are judged by what they leave standing: {7, 7} must keep
    // the off state set by {1, 1}, and {-1, 2} the on state set by {0, 0}. The two mixed rows, {0,
    // 1} and {1, 0}, show that each key moves only its own pair of buttons, and that the music
    // volume goes with the music key alone.
    const StoredSound rows[] = {
        {kAbsent, kAbsent, true, true, 0.5f},
        {1, 1, false, false, 0},
        {7, 7, false, false, 0},
        {0, 1, true, false, 0},
        {1, 0, false, true, 0.5f},
        {0, 0, true, true, 0.5f},
        {-1, 2, true, true, 0.5f},
    };
    for (const StoredSound& r : rows) {
        SCOPED_TRACE("volume " + std::to_string(r.volume) + ", music " + std::to_string(r.music));
        for (const auto& [key, value] : {std::pair{"volume", r.volume}, std::pair{"music", r.music}})
            value == kAbsent ? Prefs::deleteKey(key) : Prefs::setInt(key, value);
        engine->frame();
        EXPECT_EQ(shown(names::kEffectsOn), r.effectsOn);
        EXPECT_EQ(shown(names::kEffectsOff), !r.effectsOn);
        EXPECT_EQ(shown(names::kMusicOn), r.musicOn);
        EXPECT_EQ(shown(names::kMusicOff), !r.musicOn);
        EXPECT_FLOAT_EQ(sourceOf(node("Sound_Settings"))->volume, r.musicVolume);
    }
}

TEST_F(GameRun, AMusicFollowerIsSilentFromItsFirstFrameWithMusicOffAndFollowsEveryFrame) {
    // Stored before the load, because the first check comes before any frame is run: the silence
    // has to come from the load itself, not from the per-frame update.
    Prefs::setInt("music", 1);
    ASSERT_TRUE(engine->scenes().loadNow(*engine, engine->scenes().indexOf(names::kStartUp)));
    AudioSource* music = sourceOf(node("Menu_Music"));
    ASSERT_TRUE(music);
    EXPECT_FLOAT_EQ(music->volume, 0) << "silent before its first frame";
    // 3 follows a 0 and must leave 0.5; -1 follows a 1 and must leave 0. The closing 0 shows the
    // music can come back after being silenced.
    const std::pair<int, float> steps[] = {{0, 0.5f}, {3, 0.5f}, {1, 0}, {-1, 0}, {0, 0.5f}};
    for (const auto& [stored, volume] : steps) {
        Prefs::setInt("music", stored);
        engine->frame();
        EXPECT_FLOAT_EQ(music->volume, volume) << "music " << stored;
    }
}

struct GameplayCase {
    int volume; // -1: absent
    float siren, explosion, thud;
    bool engineOn, logged;
};

TEST_F(GameRun, TheGameplaySwitchSetsTheSoundsOnceAtItsStart) {
    // Neither 0 nor 1, so a source the switch left alone can be told from one it silenced or
    // raised to full.
    constexpr float kAuthored = 0.3f;
    // Absent and 0 both raise the siren and the explosion to 1 but leave the thud at 0.3. Only 1
    // silences all three, disables the engine's source and writes the log line. 4 matches neither
    // branch, so everything stays as authored.
    const GameplayCase cases[] = {
        {-1, 1, 1, kAuthored, true, false},
        {0, 1, 1, kAuthored, true, false},
        {1, 0, 0, 0, false, true},
        {4, kAuthored, kAuthored, kAuthored, true, false},
    };
    for (const GameplayCase& c : cases) {
        SCOPED_TRACE("volume " + std::to_string(c.volume));
        // Each round ends with a flipped volume in the store; without this the next case could
        // start from that leftover.
        Prefs::deleteAll();
        if (c.volume >= 0) Prefs::setInt("volume", c.volume);
        // The line logged by the case with volume 1 would otherwise still be found in the case
        // with 4.
        log->clear();
        Node* sounds[4];
        for (int i = 0; i < 4; ++i) {
            sounds[i] = make("Sound_" + std::to_string(i));
            auto* s = sounds[i]->addComponent<AudioSource>();
            s->playOnAwake = false;
            s->volume = kAuthored;
        }
        // The four sounds are wired before the first frame runs, since the switch acts on them
        // once, at its start.
        auto* sw = make("Switch")->addComponent<VolumeOnOff>();
        sw->SirenSound = sounds[0];
        sw->CarExplosionSound = sounds[1];
        sw->TankEnginSound = sounds[2];
        sw->TankThudSound = sounds[3];
        engine->frame();
        // Flips the setting after the start: the case with 0 now stores 1, so a switch that read
        // the store again would silence the siren and fail the checks below.
        Prefs::setInt("volume", c.volume == 1 ? 0 : 1); // read at the start only
        engine->frame();
        EXPECT_FLOAT_EQ(sourceOf(sounds[0])->volume, c.siren);
        EXPECT_FLOAT_EQ(sourceOf(sounds[1])->volume, c.explosion);
        EXPECT_FLOAT_EQ(sourceOf(sounds[3])->volume, c.thud);
        EXPECT_FLOAT_EQ(sourceOf(sounds[2])->volume, kAuthored) << "the engine is switched, not turned down";
        EXPECT_EQ(sourceOf(sounds[2])->enabled(), c.engineOn);
        EXPECT_EQ(log->contains("Hy"), c.logged);
        for (Node* n : sounds)
            DestroyNow(n);
        DestroyNow(&sw->node());
    }
}

TEST_F(GameRun, OneSoundPlayerLivesAcrossSceneLoadsAndLaterCopiesRemoveThemselves) {
    open("MainMenuFinal");
    Bgsoundscript* first = Bgsoundscript::Instance();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->node().persistent());
    EXPECT_EQ(first->audioSource.get(), sourceOf(&first->node()));
    // Unlike the raw pointer, this can be tested after each load to see whether the player still
    // exists.
    const Ref<Bgsoundscript> kept(first);
    first->impact = game_clips::menuMusic(); // marks this one
    for (const char* next : {"StartUp", "PlayScene", "CarSelection", "MainMenuFinal"}) {
        SCOPED_TRACE(next);
        GuiManagers_Links::Level = 1;
        ASSERT_TRUE(engine->scenes().load(next));
        engine->frame();
        engine->frame();
        ASSERT_EQ(scene(), next);
        EXPECT_EQ(Bgsoundscript::Instance(), kept.get()) << "the first player stays";
        EXPECT_EQ(BgsoundscriptOperations::Slot::current(), kept.get());
        EXPECT_EQ(rootsNamed(*engine, "Bgsoundscript"), 1) << "the scene's own copy removed itself";
        EXPECT_EQ(engine->findComponents<Bgsoundscript>().size(), 1u);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->impact, game_clips::menuMusic());
    }
}

struct PlayCase {
    const char* operation;
    // A pointer to member lets one loop fill, play and clear whichever clip field belongs to the
    // operation.
    AudioClip::Ptr Bgsoundscript::*clip;
    float scale;
};

TEST_F(GameRun, TheSoundPlayerPlaysEachClipOnceAtItsScaleWhateverTheVolumeSetting) {
    open("MainMenuFinal");
    Bgsoundscript* player = Bgsoundscript::Instance();
    ASSERT_TRUE(player);
    // Clips that last and that tell the operations apart.
    const AudioClip::Ptr clips[] = {game_clips::menuMusic(), game_clips::gameplayMusic()};
    const PlayCase cases[] = {
        {"clicksoundplay", &Bgsoundscript::impact, 1},
        {"completedsoundplayed", &Bgsoundscript::completedsound, 1},
        {"failedsoundplayed", &Bgsoundscript::failedsound, 1},
        {"collisionsoundfruitsplay", &Bgsoundscript::collisionsoundfruits, 1},
        {"explusionsoundplay", &Bgsoundscript::explusionsound, 1},
        {"collisionsoundknifeplay", &Bgsoundscript::collisionsoundknife, 0.4f},
        {"metalsoundplay", &Bgsoundscript::metalsound, 1},
    };
    Prefs::setInt("volume", 1); // the player does not test it: its callers do
    AudioSource& source = *player->audioSource;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const PlayCase& c = cases[i];
        SCOPED_TRACE(c.operation);
        // Every field gets the second clip and then only the tested one gets the first, so an
        // operation that plays the wrong field is heard as the wrong clip.
        for (const PlayCase& other : cases)
            player->*other.clip = clips[1];
        player->*c.clip = clips[0];
        // Drops the one-shot left by the previous case, so the count of 1 below belongs to this
        // operation alone.
        source.stop();
        player->node().send(MessageId(c.operation)); // by name, as a scene's event would call it
        ASSERT_EQ(source.oneShotCount(), 1) << "once, over whatever plays";
        const std::optional<Heard> heard = newestOneShot(source);
        ASSERT_TRUE(heard);
        EXPECT_EQ(heard->clip, clips[0].get());
        EXPECT_FLOAT_EQ(heard->gain, c.scale * source.volume);
        // The first one-shot is still sounding here, because the clip lasts, so a count that stays
        // at 1 means the second call added nothing.
        player->*c.clip = nullptr;
        player->node().send(MessageId(c.operation));
        EXPECT_EQ(source.oneShotCount(), 1) << "a missing clip plays nothing";
    }
}

TEST_F(GameRun, TheMenuMuteHoldsThePlayersSoundsAndWithoutAPlayerClicksAreSkipped) {
    open("MainMenuFinal");
    Bgsoundscript* player = Bgsoundscript::Instance();
    player->impact = game_clips::menuMusic();
    tap(names::kSoundOn); // mutes, and clicks: the click is held with everything else
    const std::optional<Heard> heard = newestOneShot(*player->audioSource);
    ASSERT_TRUE(heard);
    EXPECT_TRUE(heard->held);
    tap(names::kSoundOff);
    EXPECT_FALSE(newestOneShot(*player->audioSource)->held);

    // Takes effect at once: both ways of reaching the player must be null before another frame
    // runs.
    DestroyNow(&player->node());
    EXPECT_EQ(Bgsoundscript::Instance(), nullptr);
    EXPECT_EQ(BgsoundscriptOperations::Slot::current(), nullptr);
    tap(names::kPlay); // the click has nobody to play it; the button works all the same
    EXPECT_TRUE(shown("Level_Panel"));
}

TEST_F(GameRun, TheVoiceClipPlaysFiveGameSecondsInThenEveryEightAndStandsStillWhileTheClockDoes) {
    Node* radio = make("Radio");
    auto* source = radio->addComponent<AudioSource>();
    source->playOnAwake = false;
    auto* voice = radio->addComponent<Bgsoundsgameplay>();
    voice->talkingsss = game_clips::radioTalk();
    ASSERT_LT(voice->talkingsss->length(), Bgsoundsgameplay::kRepeat) << "each play ends before the next";
    std::vector<double> plays; // game seconds
    int count = 0;
    // Runs whole frames at 60 a second; the added 0.5 rounds, so a product just under a whole
    // number loses no frame. A play is noticed as a rise in the one-shot count, which is refreshed
    // every frame so that it can fall when a clip ends and rise again at the next.
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            engine->frame();
            if (source->oneShotCount() > count) plays.push_back(engine->clock().time);
            count = source->oneShotCount();
        }
    };
    // 22 seconds take in the plays at 5, 13 and 21 and stop short of the one at 29.
    run(22);
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_NEAR(plays[0], 5, 0.02);
    EXPECT_NEAR(plays[1], 13, 0.02);
    EXPECT_NEAR(plays[2], 21, 0.02);
    Time::setTimeScale(0);
    // 1800 frames go by with the game clock held at about 22, so a repeat counted in frames or
    // real time would show up here.
    run(30);
    EXPECT_EQ(plays.size(), 3u) << "the clock stands still";
    Time::setTimeScale(1);
    // Brings the clock from 22 to 30, just past 29: the wait resumes where it stopped, 8 seconds
    // after the play at 21.
    run(8);
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_NEAR(plays[3], 29, 0.02);
}
