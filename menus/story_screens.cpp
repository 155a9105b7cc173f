/*
 * Runs the timed screens before play, mostly as routines that wait in game seconds or frames. In
 * TypeWriter the typing routine and the skip button both end in Begin_Loading, and the flag oneb
 * tells the routine that skip came first. LoadingBarManager needs no routine: it advances its bar
 * in onUpdate and changes scene once the bar is full.
 */
#include "menus/story_screens.hpp"
#include "core/menu_links.hpp"
#include "core/scene_names.hpp"
#include "menus/menu_common.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include <algorithm>

using namespace eng;

namespace story {
// The leading blank separates the title from the level number that TypeWriter puts in front.
const char* const kText =
    " - CITY UNDER SIEGE -\n"
    "A terrorist gang has taken the city by night and seized every police car on its "
    "streets. The stolen cars now hunt the people they were built to protect. Shops are "
    "shut, and no call for help is answered. The army has sent in its last battle tank. "
    "Your task is to destroy the cars.\n"
    "Roll out now! ";
} // namespace story

// ---------- TypeWriter ----------

void TypeWriter::describe(ClassBuilder<TypeWriter>& c) {
    using T = TypeWriter;
    c.field("letterPause", &T::letterPause)
        .field("textComp", &T::textComp)
        .field("loadingbgg", &T::loadingbgg)
        .field("message", &T::message)
        .field("oneb", &T::oneb);
    c.message<&T::skipbtnn>("skipbtnn");
}
ENG_COMPONENT_CLASS(TypeWriter);

void TypeWriter::onStart() {
    oneb = false;
    // The level is read once here. For level 7 the text begins "Target : 7 - CITY UNDER SIEGE -"
    // and has 10 + 316 = 326 letters, about 65 game seconds at the default pause of 0.2.
    message = "Target : " + std::to_string(GuiManagers_Links::Level) + story::kText;
    if (UiText* t = textComp.get()) t->text.clear();
    startRoutine(TypeText());
}

Routine TypeWriter::TypeText() {
    for (char letter : message) {
        // After a skip the remaining letters are passed over without waiting, so the loop ends at
        // once and the test below it leaves the routine.
        if (oneb) continue;
        if (UiText* t = textComp.get()) t->text += letter;
        if (typeSound1)
            if (auto* source = getComponent<AudioSource>()) source->playOneShot(typeSound1);
        co_await Wait::Seconds(letterPause);
    }
    if (oneb) co_return;
    co_await Wait::Seconds(kAfterTyping);
    if (oneb) co_return; // skip during that second began the loading already
    menus::show(loadingbgg, true);
    Begin_Loading();
}

void TypeWriter::skipbtnn() {
    oneb = true;
    menus::show(loadingbgg, true);
    Begin_Loading();
}

void TypeWriter::Begin_Loading() {
    // Skip can be pressed more than once; the flag lets just the first call start the loading
    // routine.
    if (loadingBegun_) return;
    loadingBegun_ = true;
    startRoutine(Loading());
}

Routine TypeWriter::Loading() {
    // Counted in frames, so the overlay stays up for a while before the load starts, whatever the
    // letter pause is.
    co_await Wait::Frames(kLoadingFrames);
    Scenes::loadAsync(scene_names::kPlayScene);
}

// ---------- sccc ----------

namespace {
Routine waitFrames(int frames) {
    co_await Wait::Frames(frames);
}
} // namespace

void sccc::describe(ClassBuilder<sccc>& c) {
    c.field("oneb", &sccc::oneb).field("loadingbgg", &sccc::loadingbgg);
    c.message<&sccc::skipbtnn>("skipbtnn");
}
ENG_COMPONENT_CLASS(sccc);

void sccc::onStart() {
    oneb = false;
    startRoutine(waitFrames(kWaitFrames));
}

void sccc::skipbtnn() {
    oneb = true;
    menus::show(loadingbgg, true);
    startRoutine(waitFrames(kSkipFrames));
}

// ---------- LoadingBarManager ----------

void LoadingBarManager::describe(ClassBuilder<LoadingBarManager>& c) {
    c.field("LoadingBarImage", &LoadingBarManager::LoadingBarImage);
    c.message<&LoadingBarManager::show_add>("show_add");
}
ENG_COMPONENT_CLASS(LoadingBarManager);

void LoadingBarManager::onStart() {
    invoke(
        "show_add", [this] { show_add(); }, kShowAddDelay);
}

void LoadingBarManager::show_add() {
    Log::debug("Ads Function call");
}

void LoadingBarManager::onUpdate() {
    UiImage* bar = LoadingBarImage.get();
    if (!bar) return;
    // Tested before the fill is advanced, so the update that fills the bar does not load; the
    // scene change comes one update later.
    if (bar->fillAmount() >= 1) {
        Scenes::load(scene_names::kAfterStartUpIndex);
        return;
    }
    // A frame of 0.02 seconds adds 0.002, so 500 such frames fill an empty bar. The min keeps the
    // last step from passing 1.
    bar->setFillAmount(std::min(1.0f, bar->fillAmount() + kFillPerSecond * Time::deltaTime()));
}
