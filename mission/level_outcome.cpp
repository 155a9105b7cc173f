/*
 * Decides a gameplay level once and plays out its result screen. The three completion messages and
 * GameOverr first ask decided(), then set their flag and start a sequence routine that waits,
 * swaps the display, handles the sounds and stops the game clock. The flag is set before the wait,
 * so the opposite outcome cannot slip in during the delay. The advertisement runs as its own
 * routine and counts frames, so the stopped clock does not hold it up.
 */
#include "mission/level_outcome.hpp"
#include "core/game_links.hpp"
#include "core/pref_keys.hpp"
#include "mission/pause_menu.hpp"
#include "mission/scene_sound.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"

using namespace eng;

namespace {
// The constant exists for its initializer, which registers the reset of the static gm before the
// game runs.
[[maybe_unused]] const bool kJoined = class_wide::join(&GameManager::resetClassWideState);

void show(const Ref<Node>& node, bool on) {
    if (Node* n = node.get()) n->setActive(on);
}
} // namespace

namespace mission {

Routine interstitialAfterFrames() {
    co_await Wait::Frames(kAdDelayFrames);
    // Looked up after the wait, so the ads object used is the one current at that moment; without
    // one nothing is shown.
    if (AdsManagerOperations* ads = AdsManagerOperations::Slot::current()) {
        ads->ShowMarletCorvi();
        ad_layouts::showResultLayout(*ads);
    }
}

} // namespace mission

Ref<GameManager> GameManager::gm;

void GameManager::resetClassWideState() {
    gm.reset();
}

void GameManager::describe(ClassBuilder<GameManager>& c) {
    using G = GameManager;
    c.field("MessionFailedCanvas1", &G::MessionFailedCanvas1)
        .field("MessionCompletedCanvas1", &G::MessionCompletedCanvas1)
        .field("MessionCompletedCanvas2", &G::MessionCompletedCanvas2)
        .field("MessionCompletedCanvas3", &G::MessionCompletedCanvas3)
        .field("FailedSound", &G::FailedSound)
        .field("LevelCompletedSound", &G::LevelCompletedSound)
        .field("PoliceSiren", &G::PoliceSiren)
        .field("ProgressText", &G::ProgressText)
        .field("ProgressImage", &G::ProgressImage)
        .field("PauseMenu", &G::PauseMenu)
        .field("disable1", &G::disable1)
        .field("disable2", &G::disable2)
        .field("GameOver", &G::GameOver)
        .field("check_ad", &G::check_ad)
        .field("completionBegun", &G::completionBegun)
        .field("failureBegun", &G::failureBegun)
        .field("resultScreenShown", &G::resultScreenShown);
    c.message<&G::GameOverr>("GameOverr")
        .message<&G::LevelCompletedScene1>("LevelCompletedScene1")
        .message<&G::LevelCompletedScene2>("LevelCompletedScene2")
        .message<&G::LevelCompletedScene3>("LevelCompletedScene3");
}
ENG_COMPONENT_CLASS(GameManager);

void GameManager::onCreate() {
    // The first controller created keeps the registration; a later one does not replace it while
    // the reference is still set.
    if (!gm) gm = this;
}

void GameManager::onStart() {
    check_ad = true;
}

void GameManager::onUpdate() {
    // GameOver is not cleared here, so this calls GameOverr on every later frame; decided() turns
    // the repeats into no-ops.
    if (GameOver) GameOverr();
}

// ---------- failure ----------

void GameManager::GameOverr() {
    if (decided()) return; // a won level is never shown as lost, and a failure runs once
    failureBegun = true;
    startRoutine(Failure_Sequence());
}

Routine GameManager::Failure_Sequence() {
    co_await Wait::Seconds(kFailureDelay);
    show(disable1, false);
    show(disable2, false);
    show(MessionFailedCanvas1, true);
    if (check_ad) {
        startRoutine(failedads());
        check_ad = false;
    }
    mission::setSoundVolume(PoliceSiren, 0);
    mission::disableSound(PoliceSiren);
    if (mission::volumeSetting() != pref_keys::kVolumeOff) show(FailedSound, true);
    // The clock stops only after the wait above, which runs on game time and could not end at time
    // scale 0.
    Time::setTimeScale(0);
    // The back key no longer toggles the pause on the failure screen.
    if (Node* menu = PauseMenu.get())
        if (auto* pause = menu->getComponent<OnEscapePause>()) pause->setEnabled(false);
    resultScreenShown = true;
}

// ---------- completion ----------

void GameManager::LevelCompletedScene1() {
    if (decided()) return;
    const int level = GuiManagers_Links::Level;
    // With 7 stored, finishing level 6 changes nothing, finishing 7 adds the 5 points again, and
    // finishing 8 stores 8 and adds 5. The other two completion messages store no progress.
    if (level >= Prefs::getInt(pref_keys::kLevels0)) {
        Prefs::setInt(pref_keys::kLevels0, level);
        Prefs::setInt(pref_keys::kCompletedScore, Prefs::getInt(pref_keys::kCompletedScore) + kScorePerLevel);
        // On the disk at once: a phone may end the program on the result screen without a word.
        Prefs::save();
    }
    Begin_Completion(MessionCompletedCanvas1);
}

void GameManager::LevelCompletedScene2() {
    if (decided()) return;
    Log::debug("bakwas");
    Begin_Completion(MessionCompletedCanvas2);
}

void GameManager::LevelCompletedScene3() {
    if (decided()) return;
    Begin_Completion(MessionCompletedCanvas3);
}

void GameManager::Begin_Completion(const Ref<Node>& canvas) {
    // Set at once rather than in the sequence: a GameOver raised during the 4 seconds before the
    // canvas is then ignored.
    completionBegun = true;
    show(ProgressText, false);
    show(ProgressImage, false);
    startRoutine(Completion_Sequence(canvas));
}

// The canvas is taken by value so that the routine holds its own reference across the wait, after
// the caller has returned.
Routine GameManager::Completion_Sequence(Ref<Node> canvas) {
    co_await Wait::Seconds(kCompletionDelay);
    show(canvas, true);
    startRoutine(completeads());
    show(disable2, false);
    show(disable1, false);
    if (mission::volumeSetting() != pref_keys::kVolumeOff) show(LevelCompletedSound, true);
    mission::disableSound(PoliceSiren);
    mission::disableSound(FailedSound);
    // Hides the whole pause node, whereas the failure sequence leaves the node and disables only
    // its pause component.
    show(PauseMenu, false);
    Time::setTimeScale(0);
    resultScreenShown = true;
}

// ---------- advertisements ----------

Routine GameManager::completeads() {
    // Not a coroutine itself: it hands on the shared routine for startRoutine to run.
    return mission::interstitialAfterFrames();
}

Routine GameManager::failedads() {
    return mission::interstitialAfterFrames();
}
