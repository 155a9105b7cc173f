// GuiManagers: the main menu "MainMenuFinal". Four panels (main, level selection, exit confirmation,
// loading), the level buttons unlocked by the stored progress, the level choice that loads the gameplay
// scene, the menu mute "Sound", the store link and the back key. Its Level is the class-wide value of
// GuiManagers_Links (core/menu_links.hpp), which the gameplay scene reads.
#pragma once
#include "core/menu_links.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include <string>
#include <vector>

class GuiManagers : public eng::ComponentOf<GuiManagers>, public GuiManagers_Links {
public:
    static constexpr int kMainPanel = 0;
    static constexpr int kLevelPanel = 1;
    static constexpr int kExitPanel = 2;
    static constexpr int kLoadingPanel = 3;
    static constexpr int kPlayLoadFrames = 101; // level chosen -> the gameplay scene starts loading

    // --- scene ---
    std::vector<eng::Ref<eng::Node>> Guipanels; // main, level selection, exit confirmation, loading
    eng::Ref<eng::Node> Sound_On, Sound_Off;    // the menu mute's two buttons, one shown at a time
    eng::Ref<eng::Node> levelsPanel;            // child i: the button of level i + 1
    eng::Ref<eng::Node> levelLockedPanel;       // child i: the lock over that button

    static void describe(eng::ClassBuilder<GuiManagers>& c);
    void onStart() override;
    void onUpdate() override;

    // --- button handlers; each plays the click ---
    void GuiButtons(const std::string& btn); // "Play", "Exit", "Back", "Yes", "No"
    void lvlSelection(int lvl);
    void backfromLevel();
    void SoundOn();                         // mutes
    void SoundOff();                        // unmutes
    void Openlinks(const std::string& btn); // "Rate" opens the store page; "Gif1", "Gif2" nothing

    // The highest level the buttons unlock at start: the stored progress plus one (the progress key is
    // "levels" followed by the selected tank skin, "carselectednow", which the start sets to 0).
    static int unlockedThrough();

private:
    void Show_Only(int panel);
    void Unlock_Levels();
    eng::Routine Load_Play_Scene();
};
