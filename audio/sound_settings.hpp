// The sound and music settings and the players that follow them. Both settings live in the preference
// store: "volume" (sound effects, 0 on, 1 off) and "music" (0 on, 1 off); absent keys read 0, so both are
// on by default.
//
// SoundOnOff keeps the two toggles and the music volume of its own node's source in line with the store;
// musicOnOffLevelSelection follows "music" with its own source; VolumeOnOff silences the gameplay sounds
// when sound effects are off; Bgsoundscript is the persistent player of interface and event sounds;
// Bgsoundsgameplay repeats a voice clip during play.
#pragma once
#include "core/game_links.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/reflection.hpp"

namespace sound_settings {
inline constexpr float kMusicVolume = 0.5f; // the music's volume while music is on
// The stored settings; other values than 0 and 1 change nothing.
int volume();
int music();
} // namespace sound_settings

class SoundOnOff : public eng::ComponentOf<SoundOnOff> {
public:
    eng::Ref<eng::Node> SoundButtonOn, SoundButtonOff; // one shown at a time: the sound effects' state
    eng::Ref<eng::Node> MusicButtonOn, MusicButtonOff; // the same for music
    eng::Ref<eng::AudioSource> music;                  // the source on its own node, taken when created

    static void describe(eng::ClassBuilder<SoundOnOff>& c);
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // The toggles store the setting; the music's volume follows on the next frame.
    void ToogleSoundOff();
    void ToogleSoundOn();
    void ToogleMusicOff();
    void ToogleMusicOn();

private:
    void Follow_Store();
};

class musicOnOffLevelSelection : public eng::ComponentOf<musicOnOffLevelSelection> {
public:
    eng::Ref<eng::AudioSource> music; // the source on its own node

    static void describe(eng::ClassBuilder<musicOnOffLevelSelection>& c);
    void onCreate() override;
    void onUpdate() override;
};

class VolumeOnOff : public eng::ComponentOf<VolumeOnOff> {
public:
    eng::Ref<eng::Node> SirenSound, CarExplosionSound, TankEnginSound, TankThudSound; // (scene)

    static void describe(eng::ClassBuilder<VolumeOnOff>& c);
    void onStart() override;
};

class Bgsoundscript : public eng::ComponentOf<Bgsoundscript>, public BgsoundscriptOperations {
public:
    // --- class-wide: the persistent player, kept across scene loads ---
    static eng::Ref<Bgsoundscript> instance;
    static Bgsoundscript* Instance() { return instance.get(); }
    static void resetClassWideState();

    eng::Ref<eng::AudioSource> audioSource; // its own source, taken when created
    // Clips (scene); a missing clip plays nothing.
    eng::AudioClip::Ptr impact; // the click
    eng::AudioClip::Ptr completedsound, failedsound, collisionsoundknife, collisionsoundfruits;
    eng::AudioClip::Ptr explusionsound, metalsound;

    static constexpr float kKnifeVolume = 0.4f;

    static void describe(eng::ClassBuilder<Bgsoundscript>& c);
    // The first live player registers itself and keeps its node over scene loads; a later one removes its
    // own node.
    void onCreate() override;

    void clicksoundplay() override;
    void completedsoundplayed() override;
    void failedsoundplayed() override;
    void collisionsoundfruitsplay() override;
    void explusionsoundplay() override;
    void collisionsoundknifeplay() override;
    void metalsoundplay() override;

private:
    void Play(const eng::AudioClip::Ptr& clip, float volumeScale = 1);
};

class Bgsoundsgameplay : public eng::ComponentOf<Bgsoundsgameplay> {
public:
    eng::AudioClip::Ptr talkingsss;         // (scene)
    eng::Ref<eng::AudioSource> audioSource; // its own source, taken when created

    static constexpr float kFirstDelay = 5; // game seconds after the scene starts
    static constexpr float kRepeat = 8;     // game seconds between two plays

    static void describe(eng::ClassBuilder<Bgsoundsgameplay>& c);
    void onCreate() override;
    void talikings();
};
