/*
 * Opens the level buttons from the stored progress and, on a choice, puts up the overlay and
 * schedules the gameplay scene. The name given to invoke is also what the repeat test looks for.
 */
#include "menus/level_selection.hpp"
#include "core/pref_keys.hpp"
#include "core/scene_names.hpp"
#include "menus/menu_common.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"

using namespace eng;

void levelselection::describe(ClassBuilder<levelselection>& c) {
    using L = levelselection;
    c.field("LevelsToUnlock", &L::LevelsToUnlock)
        .field("loadingbg", &L::loadingbg)
        .field("unlockedLevels", &L::unlockedLevels);
    c.message<&L::LevelSelection>("LevelSelection").message<&L::backbtn>("backbtn");
}
ENG_COMPONENT_CLASS(levelselection);

void levelselection::onStart() {
    unlockedLevels = Prefs::getInt(pref_keys::kLevels);
    // The bound is inclusive: a stored 0 opens the first button, a stored 2 the buttons 0 to 2.
    // Buttons beyond that keep the state the scene gave them.
    for (int i = 0; i <= unlockedLevels && i < static_cast<int>(LevelsToUnlock.size()); ++i)
        if (UiButton* b = LevelsToUnlock[static_cast<size_t>(i)].get()) b->interactable = true;
    menus::show(loadingbg, false);
}

void levelselection::LevelSelection(int) {
    menus::show(loadingbg, true);
    if (isInvoking("LoadPlayScene")) return; // one load, however often it is chosen
    invoke(
        "LoadPlayScene", [] { Scenes::load(scene_names::kPlayScene); }, kLoadDelay);
}

void levelselection::backbtn() {
    Scenes::load(scene_names::kMainmenu);
}
