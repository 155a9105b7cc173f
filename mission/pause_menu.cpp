/*
 * Switches between play and pause by changing the canvases, the fire button, the siren volume and
 * the time scale together, with IsPause recording which side the game is on. The back key and
 * OnPause toggle through Pause and Unpause, while OnResumePressed does the same work as Unpause
 * with a click and an ad layout added. QuitGameDialog keeps no flag of its own: it reads its state
 * from whether quitCanvas is active.
 */
#include "mission/pause_menu.hpp"
#include "core/game_links.hpp"
#include "core/pref_keys.hpp"
#include "core/scene_names.hpp"
#include "mission/level_outcome.hpp"
#include "mission/scene_sound.hpp"
#include "platform/core/application.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"

using namespace eng;

namespace {
constexpr const char* kBackKey = "escape";

void show(const Ref<Node>& node, bool on) {
    if (Node* n = node.get()) n->setActive(on);
}
// A missing node counts as hidden.
bool shown(const Ref<Node>& node) {
    Node* n = node.get();
    return n && n->activeSelf();
}
// Reads the stored setting on each call, so a change made during a pause already counts at the
// resume.
bool effectsOn() {
    return mission::volumeSetting() == pref_keys::kVolumeOn;
}
} // namespace

// ---------- OnEscapePause ----------

void OnEscapePause::describe(ClassBuilder<OnEscapePause>& c) {
    using P = OnEscapePause;
    c.field("PauseCanvas", &P::PauseCanvas)
        .field("FireButton", &P::FireButton)
        .field("SirenSound", &P::SirenSound)
        .field("clickSound", &P::clickSound)
        .field("IsPause", &P::IsPause)
        .field("check_ad", &P::check_ad)
        .field("audio", &P::audio)
        .field("sirenVolume", &P::sirenVolume);
    c.message<&P::OnPause>("OnPause")
        .message<&P::OnResumePressed>("OnResumePressed")
        .message<&P::OnReplayPressed>("OnReplayPressed")
        .message<&P::OnMenuPressed>("OnMenuPressed")
        .message<&P::AppSuspended>(kAppSuspendedMessage);
}
ENG_COMPONENT_CLASS(OnEscapePause);

void OnEscapePause::onStart() {
    audio = getComponent<AudioSource>();
    // Taken before a pause sets the volume to 0, so that a resume has the scene's level to give
    // back. Without a siren the default of 1 stays.
    if (AudioSource* siren = mission::soundOf(SirenSound)) sirenVolume = siren->volume;
    check_ad = true;
    IsPause = false;
}

void OnEscapePause::onUpdate() {
    if (!Input::getKeyDown(kBackKey)) return;
    if (IsPause)
        Unpause();
    else
        Pause();
}

// Callers check IsPause first. With withAd false, check_ad is left as it was and no interstitial
// is started.
void OnEscapePause::Pause(bool withAd) {
    show(PauseCanvas, true);
    show(FireButton, false);
    mission::setSoundVolume(SirenSound, 0);
    IsPause = true;
    if (check_ad && withAd) {
        startRoutine(pauseads());
        check_ad = false;
    }
    Time::setTimeScale(0);
}

void OnEscapePause::Unpause() {
    show(PauseCanvas, false);
    show(FireButton, true);
    Time::setTimeScale(1);
    // With effects switched off the siren stays at the 0 that Pause gave it.
    if (effectsOn()) mission::setSoundVolume(SirenSound, sirenVolume);
    check_ad = true;
    IsPause = false;
}

// The click is heard only on the way into a pause; closing it with the same button is silent.
void OnEscapePause::OnPause() {
    if (IsPause) return Unpause();
    Pause();
    if (effectsOn()) Play_Click();
}

// A change to what Unpause restores has to be made here too, since this handler repeats those
// steps instead of calling it.
void OnEscapePause::OnResumePressed() {
    Time::setTimeScale(1);
    if (effectsOn()) Play_Click();
    show(PauseCanvas, false);
    show(FireButton, true);
    IsPause = false;
    if (effectsOn()) mission::setSoundVolume(SirenSound, sirenVolume);
    if (AdsManagerOperations* ads = AdsManagerOperations::Slot::current()) ad_layouts::showPlayLayout(*ads);
    check_ad = true;
}

// The message with false, on return to the app, is ignored, and so is a suspend while already
// paused or while this component is disabled.
void OnEscapePause::AppSuspended(bool suspended) {
    // The result screens hide this menu's node, so they are never paused over.
    if (!suspended || IsPause || !enabled()) return;
    Pause(false);
}

// The time scale is still 0 when this is pressed in a pause; carpositions::onStart sets it back to
// 1 in the reloaded scene.
void OnEscapePause::OnReplayPressed() {
    Scenes::reload();
}

void OnEscapePause::OnMenuPressed() {
    Scenes::load(scene_names::kMainMenuFinal);
}

Routine OnEscapePause::pauseads() {
    return mission::interstitialAfterFrames();
}

void OnEscapePause::Play_Click() {
    AudioSource* source = audio.get();
    if (!source || clickSound.empty()) return;
    if (auto clip = AudioClip::named(clickSound)) source->playOneShot(clip);
}

// ---------- QuitGameDialog ----------

void QuitGameDialog::describe(ClassBuilder<QuitGameDialog>& c) {
    c.field("menuCanvas", &QuitGameDialog::menuCanvas).field("quitCanvas", &QuitGameDialog::quitCanvas);
    c.message<&QuitGameDialog::Exit_btn>("Exit_btn")
        .message<&QuitGameDialog::OnNoPress>("OnNoPress")
        .message<&QuitGameDialog::OnYesPress>("OnYesPress");
}
ENG_COMPONENT_CLASS(QuitGameDialog);

void QuitGameDialog::onStart() {
    Time::setTimeScale(1);
    show(quitCanvas, false);
}

void QuitGameDialog::onUpdate() {
    if (Input::getKeyDown(kBackKey)) Show_Quit(!shown(quitCanvas));
}

// The two canvases are switched as opposites, so the menu is hidden while the question is up.
void QuitGameDialog::Show_Quit(bool quit) {
    show(quitCanvas, quit);
    show(menuCanvas, !quit);
}

void QuitGameDialog::Exit_btn() {
    Show_Quit(true);
}

void QuitGameDialog::OnNoPress() {
    Show_Quit(false);
}

void QuitGameDialog::OnYesPress() {
    Application::quit();
}
