/*
 * Drives a level menu whose second and third buttons open once the stored progress values match.
 * The preferences are polled every frame, so an unlock appears without reloading the menu. Picking
 * a level plays the click and keeps the asynchronous load in asyncOpt, which the update then uses
 * to advance the progress bar and its text. Two small components open the same buttons on a
 * message instead.
 */
#include "menus/level_manager.hpp"
#include "core/pref_keys.hpp"
#include "core/scene_names.hpp"
#include "menus/menu_common.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/prefs.hpp"
#include <cmath>
#include <cstdio>

using namespace eng;

namespace {
// An unset reference is passed over, so a scene may leave a button out.
void enable(const Ref<UiButton>& button) {
    if (UiButton* b = button.get()) b->interactable = true;
}
} // namespace

void LevelManager::describe(ClassBuilder<LevelManager>& c) {
    using L = LevelManager;
    c.field("Button2", &L::Button2)
        .field("Button3", &L::Button3)
        .field("Button2LockObject", &L::Button2LockObject)
        .field("Button3LockObject", &L::Button3LockObject)
        .field("ProgressImage", &L::ProgressImage)
        .field("ProgressText", &L::ProgressText)
        .field("clickSound", &L::clickSound);
    c.message<&L::LoadLevel1>("LoadLevel1")
        .message<&L::LoadLevel2>("LoadLevel2")
        .message<&L::LoadLevel3>("LoadLevel3")
        .message<&L::LoadMainScreen>("LoadMainScreen");
}
ENG_COMPONENT_CLASS(LevelManager);

std::string LevelManager::percentText(float fill) {
    char buf[16];
    // Rounds to the nearest whole percent and pads to two digits: 0.05 gives "05%", 0.456 gives
    // "46%" and 1 gives "100%".
    std::snprintf(buf, sizeof buf, "%02ld%%", std::lround(fill * 100));
    return buf;
}

void LevelManager::onStart() {
    Time::setTimeScale(1);
}

void LevelManager::onUpdate() {
    if (menus::backKeyPressed()) Scenes::load(scene_names::kAfterStartUpIndex);
    if (Prefs::getInt(pref_keys::kLevel1) == pref_keys::kLevel1Unlocks) {
        enable(Button2);
        menus::show(Button2LockObject, false);
    }
    if (Prefs::getInt(pref_keys::kLevel2) == pref_keys::kLevel2Unlocks) {
        enable(Button3);
        menus::show(Button3LockObject, false);
    }
    // Nothing is held until a level is chosen, so the pointer is tested before isDone.
    if (asyncOpt && !asyncOpt->isDone) {
        if (UiImage* bar = ProgressImage.get()) {
            // The fill grows by a step each frame rather than being set to the progress: progress
            // 0.8 with a 0.02 s frame adds 0.008. The text is taken from the bar, so without a bar
            // it does not change.
            bar->setFillAmount(bar->fillAmount() + asyncOpt->progress * 0.5f * Time::deltaTime());
            if (UiText* t = ProgressText.get()) t->text = percentText(bar->fillAmount());
        }
    }
}

void LevelManager::Load(int sceneIndex) {
    if (AudioSource* s = clickSound.get()) s->playOneShot(s->clip());
    asyncOpt = Scenes::loadAsync(sceneIndex);
}

void LevelManager::LoadLevel1() {
    Load(scene_names::kSingleLevel1Index);
}
void LevelManager::LoadLevel2() {
    Load(scene_names::kSingleLevel2Index);
}
void LevelManager::LoadLevel3() {
    Load(scene_names::kSingleLevel3Index);
}
void LevelManager::LoadMainScreen() {
    Scenes::load(scene_names::kAfterStartUpIndex);
}

void Unlock2::describe(ClassBuilder<Unlock2>& c) {
    c.field("Button2", &Unlock2::Button2).message<&Unlock2::UnclockScene2>("UnclockScene2");
}
ENG_COMPONENT_CLASS(Unlock2);

void Unlock2::UnclockScene2() {
    enable(Button2);
}

void Unlock3::describe(ClassBuilder<Unlock3>& c) {
    c.field("Button3", &Unlock3::Button3).message<&Unlock3::UnclockScene3>("UnclockScene3");
}
ENG_COMPONENT_CLASS(Unlock3);

void Unlock3::UnclockScene3() {
    enable(Button3);
}
