/*
 * Carries the stored sound and music settings to a scene's audio sources and button pairs, and
 * plays the interface, event and voice clips. The preference store is the shared state: the
 * toggles write to it, and the components that follow music read it again on every update, so they
 * need no links to each other. The sound effects setting reaches the gameplay sources just once,
 * when their component starts. The two clip players at the end do not read the settings
 * themselves.
 */
#include "audio/sound_settings.hpp"
#include "core/pref_keys.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"

using namespace eng;

namespace {

// A reference that yields no node is skipped, so a scene may leave out any of the buttons.
void show(const Ref<Node>& node, bool on) {
    if (Node* n = node.get()) n->setActive(on);
}

AudioSource* sourceOf(const Ref<Node>& node) {
    Node* n = node.get();
    return n ? n->getComponent<AudioSource>() : nullptr;
}

// Does nothing when either the node or its audio source is missing.
void setVolume(const Ref<Node>& node, float volume) {
    if (AudioSource* s = sourceOf(node)) s->volume = volume;
}

// The music's volume for the stored "music", or -1 for a value that changes nothing.
float musicVolumeFor(int music) {
    if (music == pref_keys::kMusicOff) return 0;
    if (music == pref_keys::kMusicOn) return sound_settings::kMusicVolume;
    // A negative number can serve as the "leave alone" mark because the two real results are 0 and
    // 0.5.
    return -1;
}

// The test must be v >= 0 and not v > 0: music off yields exactly 0, which has to be written. A
// stored 1 gives 0 and silences the source, a stored 0 gives 0.5, and a stored 7 gives -1 and
// leaves the volume as it was.
void followMusic(const Ref<AudioSource>& source) {
    const float v = musicVolumeFor(sound_settings::music());
    if (AudioSource* s = source.get(); s && v >= 0) s->volume = v;
}

// Initialising this constant is what makes the join call, at static initialisation; the bool
// itself carries no information.
[[maybe_unused]] const bool kJoined = class_wide::join(&Bgsoundscript::resetClassWideState);

} // namespace

namespace sound_settings {
int volume() {
    return Prefs::getInt(pref_keys::kVolume);
}
int music() {
    return Prefs::getInt(pref_keys::kMusic);
}
} // namespace sound_settings

// ---------- SoundOnOff ----------

void SoundOnOff::describe(ClassBuilder<SoundOnOff>& c) {
    using S = SoundOnOff;
    c.field("SoundButtonOn", &S::SoundButtonOn)
        .field("SoundButtonOff", &S::SoundButtonOff)
        .field("MusicButtonOn", &S::MusicButtonOn)
        .field("MusicButtonOff", &S::MusicButtonOff)
        .field("music", &S::music);
    // These names are string literals, so renaming a method does not change them; the spelling
    // "Toogle" is part of the message name.
    c.message<&S::ToogleSoundOff>("ToogleSoundOff")
        .message<&S::ToogleSoundOn>("ToogleSoundOn")
        .message<&S::ToogleMusicOff>("ToogleMusicOff")
        .message<&S::ToogleMusicOn>("ToogleMusicOn");
}
ENG_COMPONENT_CLASS(SoundOnOff);

void SoundOnOff::onCreate() {
    music = getComponent<AudioSource>();
}

void SoundOnOff::onStart() {
    Follow_Store();
}

void SoundOnOff::onUpdate() {
    Follow_Store();
}

// The two settings are handled apart, so an unknown value in one leaves its buttons untouched
// while the other still updates. Reading every frame also picks up a change made by some other
// component.
void SoundOnOff::Follow_Store() {
    const int v = sound_settings::volume();
    if (v == pref_keys::kVolumeOff || v == pref_keys::kVolumeOn) {
        show(SoundButtonOn, v == pref_keys::kVolumeOn);
        show(SoundButtonOff, v == pref_keys::kVolumeOff);
    }
    const int m = sound_settings::music();
    if (m == pref_keys::kMusicOff || m == pref_keys::kMusicOn) {
        show(MusicButtonOn, m == pref_keys::kMusicOn);
        show(MusicButtonOff, m == pref_keys::kMusicOff);
        followMusic(music);
    }
}

// The buttons switch at once and the store gets the matching value. Both are needed: with the
// buttons alone, the next Follow_Store would switch them back to the stored state.
void SoundOnOff::ToogleSoundOff() {
    show(SoundButtonOn, false);
    show(SoundButtonOff, true);
    Prefs::setInt(pref_keys::kVolume, pref_keys::kVolumeOff);
}

void SoundOnOff::ToogleSoundOn() {
    show(SoundButtonOn, true);
    show(SoundButtonOff, false);
    Prefs::setInt(pref_keys::kVolume, pref_keys::kVolumeOn);
}

// Leaves the source alone; followMusic sets its volume from the stored value, here and in any
// musicOnOffLevelSelection that is running.
void SoundOnOff::ToogleMusicOff() {
    show(MusicButtonOn, false);
    show(MusicButtonOff, true);
    Prefs::setInt(pref_keys::kMusic, pref_keys::kMusicOff);
}

void SoundOnOff::ToogleMusicOn() {
    show(MusicButtonOn, true);
    show(MusicButtonOff, false);
    Prefs::setInt(pref_keys::kMusic, pref_keys::kMusicOn);
}

// ---------- musicOnOffLevelSelection ----------

void musicOnOffLevelSelection::describe(ClassBuilder<musicOnOffLevelSelection>& c) {
    c.field("music", &musicOnOffLevelSelection::music);
}
ENG_COMPONENT_CLASS(musicOnOffLevelSelection);

void musicOnOffLevelSelection::onCreate() {
    music = getComponent<AudioSource>();
    followMusic(music); // a scene entered with music off starts silent
}

// While the stored value is 0 or 1 this overwrites the source's volume on each update, so a volume
// set elsewhere, such as for a fade, would not last.
void musicOnOffLevelSelection::onUpdate() {
    followMusic(music);
}

// ---------- VolumeOnOff ----------

void VolumeOnOff::describe(ClassBuilder<VolumeOnOff>& c) {
    using V = VolumeOnOff;
    c.field("SirenSound", &V::SirenSound)
        .field("CarExplosionSound", &V::CarExplosionSound)
        .field("TankEnginSound", &V::TankEnginSound)
        .field("TankThudSound", &V::TankThudSound);
}
ENG_COMPONENT_CLASS(VolumeOnOff);

// Runs once, so a setting changed later does not reach these sources through this component.
void VolumeOnOff::onStart() {
    const int v = sound_settings::volume();
    if (v == pref_keys::kVolumeOff) {
        setVolume(SirenSound, 0);
        setVolume(CarExplosionSound, 0);
        setVolume(TankThudSound, 0);
        // The engine source is disabled rather than set to volume 0. Sound_Control_CS rewrites an
        // engine source's volume every frame, so a zero written here would not last on a source it
        // drives.
        if (AudioSource* engine = sourceOf(TankEnginSound)) engine->setEnabled(false);
        Log::debug("Hy");
    } else if (v == pref_keys::kVolumeOn) {
        // Siren and explosion go to full volume whatever the scene gave them; the thud and engine
        // sources keep their own values.
        setVolume(SirenSound, 1);
        setVolume(CarExplosionSound, 1);
    }
}

// ---------- Bgsoundscript ----------

Ref<Bgsoundscript> Bgsoundscript::instance;

// Drops the reference only; the player's node is not destroyed here.
void Bgsoundscript::resetClassWideState() {
    instance.reset();
}

void Bgsoundscript::describe(ClassBuilder<Bgsoundscript>& c) {
    using B = Bgsoundscript;
    c.field("audioSource", &B::audioSource);
    c.message<&B::clicksoundplay>("clicksoundplay")
        .message<&B::completedsoundplayed>("completedsoundplayed")
        .message<&B::failedsoundplayed>("failedsoundplayed")
        .message<&B::collisionsoundfruitsplay>("collisionsoundfruitsplay")
        .message<&B::explusionsoundplay>("explusionsoundplay")
        .message<&B::collisionsoundknifeplay>("collisionsoundknifeplay")
        .message<&B::metalsoundplay>("metalsoundplay");
}
ENG_COMPONENT_CLASS(Bgsoundscript);

// A second player leaves before it registers or takes a source, so instance and the slot keep
// pointing at the first one, and a Play call on the second does nothing because its audioSource
// was not set here.
void Bgsoundscript::onCreate() {
    if (Bgsoundscript* other = instance.get(); other && other != this) {
        // Removes the whole node, with whatever else sits on it, not just this component.
        Destroy(&node());
        return;
    }
    instance = this;
    BgsoundscriptOperations::Slot::registerHolder(*this);
    // Only a root survives a scene load.
    if (node().parent()) node().setParent(nullptr);
    node().setPersistent(true);
    audioSource = getComponent<AudioSource>();
}

// The scale applies to this one shot and leaves the source's own volume unchanged.
void Bgsoundscript::Play(const AudioClip::Ptr& clip, float volumeScale) {
    if (AudioSource* s = audioSource.get(); s && clip) s->playOneShot(clip, volumeScale);
}

void Bgsoundscript::clicksoundplay() {
    Play(impact);
}
void Bgsoundscript::completedsoundplayed() {
    Play(completedsound);
}
void Bgsoundscript::failedsoundplayed() {
    Play(failedsound);
}
void Bgsoundscript::collisionsoundfruitsplay() {
    Play(collisionsoundfruits);
}
void Bgsoundscript::explusionsoundplay() {
    Play(explusionsound);
}
void Bgsoundscript::collisionsoundknifeplay() {
    // The one clip played below full scale, at 0.4.
    Play(collisionsoundknife, kKnifeVolume);
}
void Bgsoundscript::metalsoundplay() {
    Play(metalsound);
}

// ---------- Bgsoundsgameplay ----------

void Bgsoundsgameplay::describe(ClassBuilder<Bgsoundsgameplay>& c) {
    c.field("audioSource", &Bgsoundsgameplay::audioSource);
    c.message<&Bgsoundsgameplay::talikings>("talikings");
}
ENG_COMPONENT_CLASS(Bgsoundsgameplay);

// With the present constants the voice is due at 5, 13, 21 seconds and so on.
void Bgsoundsgameplay::onCreate() {
    audioSource = getComponent<AudioSource>();
    invoke(
        "talikings", [this] { talikings(); }, kFirstDelay);
}

// Each run schedules the next, which keeps the chain going. The new call is made even when the
// clip or source is missing, so a clip supplied later is still heard. The 8 seconds count from the
// start of one play to the start of the next, whatever the clip's length.
void Bgsoundsgameplay::talikings() {
    if (AudioSource* s = audioSource.get(); s && talkingsss) s->playOneShot(talkingsss);
    invoke(
        "talikings", [this] { talikings(); }, kRepeat);
}
