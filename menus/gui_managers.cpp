/*
 * Runs the main menu by showing one panel at a time and turning button messages into panel
 * changes, stored settings and scene loads. At start it resets the selected skin, unlocks levels
 * from the stored progress, then opens either the level panel or the main panel. Choosing a level
 * records it in Level, shows the loading panel and starts a routine that loads the gameplay scene
 * after a fixed number of frames. Advertising calls are made alongside these steps.
 */
#include "menus/gui_managers.hpp"
#include "ads/ad_placements.hpp"
#include "ads/store_pages.hpp"
#include "core/pref_keys.hpp"
#include "core/scene_names.hpp"
#include "menus/menu_common.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/application.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/ui_button.hpp"

using namespace eng;

void GuiManagers::describe(ClassBuilder<GuiManagers>& c) {
    using G = GuiManagers;
    c.field("Guipanels", &G::Guipanels)
        .field("Sound_On", &G::Sound_On)
        .field("Sound_Off", &G::Sound_Off)
        .field("levelsPanel", &G::levelsPanel)
        .field("levelLockedPanel", &G::levelLockedPanel);
    c.message<&G::lvlSelection>("lvlSelection")
        .message<&G::backfromLevel>("backfromLevel")
        .message<&G::SoundOn>("SoundOn")
        .message<&G::SoundOff>("SoundOff");
}
ENG_COMPONENT_CLASS(GuiManagers);

int GuiManagers::unlockedThrough() {
    // The key is put together from the skin number, so each skin has its own progress; a stored 4
    // gives 5.
    const std::string key =
        pref_keys::kLevelsPrefix + std::to_string(Prefs::getInt(pref_keys::kCarSelectedNow));
    return Prefs::getInt(key) + 1;
}

void GuiManagers::onStart() {
    Time::setTimeScale(1);
    Prefs::setInt(pref_keys::kChechStatus, 0);
    // Must come before Unlock_Levels, which builds its progress key from this preference.
    Prefs::setInt(pref_keys::kCarSelectedNow, 0);
    Unlock_Levels();
    const bool backToLevels = Prefs::getInt(pref_keys::kCompletedBack) == pref_keys::kCompletedBackToLevels;
    if (backToLevels) {
        // The request is used up once; left in place, each later start of the menu would open the
        // level panel again.
        Prefs::setInt(pref_keys::kCompletedBack, 0);
        Show_Only(kLevelPanel);
    } else {
        Show_Only(kMainPanel);
    }
    AdPlacements::mainMenuStart(backToLevels);
}

// After completing level n, levels 1 .. n + 1 are playable: buttons and locks 0 .. n, as far as they go.
void GuiManagers::Unlock_Levels() {
    // A stored progress of 2 gives last = 2, so children 0, 1 and 2 open, which are levels 1 to 3.
    const int last = unlockedThrough() - 1;
    Node* buttons = levelsPanel.get();
    Node* locks = levelLockedPanel.get();
    for (int i = 0; i <= last; ++i) {
        const bool hasButton = buttons && i < buttons->childCount();
        const bool hasLock = locks && i < locks->childCount();
        // Buttons and locks may differ in number, so the loop ends only when both have run out; a
        // huge stored progress costs no extra turns.
        if (!hasButton && !hasLock) break;
        if (hasButton)
            if (auto* b = buttons->child(i)->getComponent<UiButton>()) b->interactable = true;
        if (hasLock) locks->child(i)->setActive(false);
    }
}

void GuiManagers::onUpdate() {
    // The size test covers both indices used below. The back key acts only while the main panel is
    // shown, so it does not open the exit question over the level or loading panel.
    if (menus::backKeyPressed() && Guipanels.size() > kExitPanel && menus::shown(Guipanels[kMainPanel])) {
        menus::show(Guipanels[kMainPanel], false);
        menus::show(Guipanels[kExitPanel], true);
    }
    menus::applyMenuMute(Sound_On, Sound_Off);
}

void GuiManagers::Show_Only(int panel) {
    // An index that matches no panel hides them all.
    for (size_t i = 0; i < Guipanels.size(); ++i)
        menus::show(Guipanels[i], static_cast<int>(i) == panel);
}

void GuiManagers::GuiButtons(const std::string& btn) {
    if (btn == "Play") {
        Show_Only(kLevelPanel);
        AdPlacements::mainMenuPlay();
    } else if (btn == "Exit") {
        Show_Only(kExitPanel);
    } else if (btn == "Back") {
        Show_Only(kMainPanel);
        AdPlacements::mainMenuBack();
    } else if (btn == "Yes") {
        Application::quit();
    } else if (btn == "No") {
        Show_Only(kMainPanel);
    }
    menus::click();
}

void GuiManagers::lvlSelection(int lvl) {
    menus::click();
    // Set before the routine starts, so the choice is in place when the gameplay scene loads.
    Level = lvl;
    if (Guipanels.size() > kLoadingPanel) {
        menus::show(Guipanels[kLevelPanel], false);
        menus::show(Guipanels[kLoadingPanel], true);
    }
    startRoutine(Load_Play_Scene());
    AdPlacements::levelChosen(*this); // the interstitial 26 frames later; medium rectangle now
}

Routine GuiManagers::Load_Play_Scene() {
    // Control returns to the engine during the wait, so the loading panel can be drawn before the
    // load begins.
    co_await Wait::Frames(kPlayLoadFrames);
    Scenes::loadAsync(scene_names::kPlayScene);
}

void GuiManagers::backfromLevel() {
    menus::click();
    Show_Only(kMainPanel);
    AdPlacements::backFromLevel();
}

void GuiManagers::SoundOn() {
    // The handler is named after the button pressed, which shows the present state: pressing the
    // "on" button hides it, shows the "off" one and silences the listener. SoundOff does the
    // reverse.
    menus::show(Sound_On, false);
    menus::show(Sound_Off, true);
    AudioListener::setPause(true);
    Prefs::setInt(pref_keys::kSound, pref_keys::kSoundMuted);
    menus::click();
}

void GuiManagers::SoundOff() {
    menus::show(Sound_On, true);
    menus::show(Sound_Off, false);
    AudioListener::setPause(false);
    Prefs::setInt(pref_keys::kSound, pref_keys::kSoundUnmuted);
    menus::click();
}

void GuiManagers::Openlinks(const std::string& btn) {
    if (btn == "Rate") Application::openUrl(store_pages::kGamePage);
    menus::click();
}
