/*
 * Connects the result screens' buttons to scene changes. The six screens share
 * ResultScreen::onStart, which fetches the sound source, and otherwise differ in their targets and
 * message names. Handlers act at once and keep no state; the one thing handed to the next scene is
 * the preference written by OnLevelCompletdScene1::OnNextPressed.
 */
#include "mission/result_screens.hpp"
#include "core/game_links.hpp"
#include "core/pref_keys.hpp"
#include "core/scene_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"

using namespace eng;

void ResultScreen::onStart() {
    audio = getComponent<AudioSource>();
}

// ---------- completion screens ----------

void OnLevelCompletdScene1::describe(ClassBuilder<OnLevelCompletdScene1>& c) {
    using S = OnLevelCompletdScene1;
    // ResultScreen has no description of its own, so each screen lists the inherited audio field
    // itself.
    c.field("audio", &S::audio);
    c.message<&S::OnNextPressed>("OnNextPressed")
        .message<&S::OnMenuPressed>("OnMenuPressed")
        .message<&S::OnReplayPressed>("OnReplayPressed")
        .message<&S::skiplvl>("skiplvl");
}
ENG_COMPONENT_CLASS(OnLevelCompletdScene1);

void OnLevelCompletdScene1::OnNextPressed() {
    // Next and Menu load the same scene; this stored value is the only difference between them. It
    // is written before the load so that the menu can find it when it opens.
    Prefs::setInt(pref_keys::kCompletedBack, pref_keys::kCompletedBackToLevels);
    Scenes::load(scene_names::kMainMenuFinal);
}

void OnLevelCompletdScene1::OnMenuPressed() {
    Scenes::load(scene_names::kMainMenuFinal);
}

void OnLevelCompletdScene1::OnReplayPressed() {
    Scenes::reload();
}

// Loads no scene itself, and without a current ads manager the press does nothing.
void OnLevelCompletdScene1::skiplvl() {
    if (AdsManagerOperations* ads = AdsManagerOperations::Slot::current()) ads->ShowRewardBasedVideo();
}

void OnLevelCompletdScene2::describe(ClassBuilder<OnLevelCompletdScene2>& c) {
    using S = OnLevelCompletdScene2;
    c.field("audio", &S::audio);
    c.message<&S::OnNextPressed>("OnNextPressed").message<&S::OnMenuPressed>("OnMenuPressed");
}
ENG_COMPONENT_CLASS(OnLevelCompletdScene2);

// Screens 2 and 3 each have their own scene to go on to but share the same menu target.
void OnLevelCompletdScene2::OnNextPressed() {
    Scenes::load(scene_names::kSingleLevelNextAfter2);
}

void OnLevelCompletdScene2::OnMenuPressed() {
    Scenes::load(scene_names::kSingleLevelMenuIndex);
}

void OnLevelCompletdScene3::describe(ClassBuilder<OnLevelCompletdScene3>& c) {
    using S = OnLevelCompletdScene3;
    c.field("audio", &S::audio);
    c.message<&S::OnNextPressed>("OnNextPressed").message<&S::OnMenuPressed>("OnMenuPressed");
}
ENG_COMPONENT_CLASS(OnLevelCompletdScene3);

void OnLevelCompletdScene3::OnNextPressed() {
    Scenes::load(scene_names::kSingleLevelNextAfter3);
}

void OnLevelCompletdScene3::OnMenuPressed() {
    Scenes::load(scene_names::kSingleLevelMenuIndex);
}

// ---------- failure screens ----------

void LevelFailedScene1::describe(ClassBuilder<LevelFailedScene1>& c) {
    using S = LevelFailedScene1;
    c.field("audio", &S::audio);
    c.message<&S::OnMenuPressed>("OnMenuPressed").message<&S::ReplayPressed>("ReplayPressed");
}
ENG_COMPONENT_CLASS(LevelFailedScene1);

// This menu target differs from the one used by the completion screen, kMainMenuFinal, and from
// the one used by failure screens 2 and 3.
void LevelFailedScene1::OnMenuPressed() {
    Scenes::load(scene_names::kAfterStartUpIndex);
}

void LevelFailedScene1::ReplayPressed() {
    Scenes::reload();
}

void LevelFailedScene2::describe(ClassBuilder<LevelFailedScene2>& c) {
    using S = LevelFailedScene2;
    c.field("audio", &S::audio);
    // The message names differ from screen to screen: OnMenuPress here, OnMenuPressed on the first
    // failure screen, MenuPressed on the third. Buttons are bound by these strings, so renaming a
    // handler means keeping its string or rebinding the button.
    c.message<&S::OnMenuPress>("OnMenuPress").message<&S::OnReplayPress>("OnReplayPress");
}
ENG_COMPONENT_CLASS(LevelFailedScene2);

void LevelFailedScene2::OnMenuPress() {
    Scenes::load(scene_names::kSingleLevelMenuIndex);
}

void LevelFailedScene2::OnReplayPress() {
    Scenes::reload();
}

void LevelFailedScene3::describe(ClassBuilder<LevelFailedScene3>& c) {
    using S = LevelFailedScene3;
    c.field("audio", &S::audio);
    c.message<&S::MenuPressed>("MenuPressed").message<&S::ReplayPressed>("ReplayPressed");
}
ENG_COMPONENT_CLASS(LevelFailedScene3);

void LevelFailedScene3::MenuPressed() {
    Scenes::load(scene_names::kSingleLevelMenuIndex);
}

void LevelFailedScene3::ReplayPressed() {
    Scenes::reload();
}
