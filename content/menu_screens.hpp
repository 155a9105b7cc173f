// The menu scenes, built from the screen kit over the 3D backdrop, for a phone held sideways. The banner
// layouts of the menus keep the top edge, the bottom-right edge and a large block at the bottom left for
// advertisements, so every menu keeps its buttons in a column along the right edge and its title above the
// block at the left; the level grid, shown while the block is away, sits in the middle.
//
// Scripts tap buttons by these node names (`T tap Play_Button`).
#pragma once
#include "platform/core/engine.hpp"

namespace content {

namespace menu_names {
inline constexpr const char* kStartUp = "StartUp";   // scene #0
inline constexpr const char* kMissions = "Missions"; // scene #2, the three-level menu

// Main menu.
inline constexpr const char* kPlay = "Play_Button";
inline constexpr const char* kGarage = "Garage_Button";
inline constexpr const char* kMissionsButton = "Missions_Button";
inline constexpr const char* kRecords = "Records_Button";
inline constexpr const char* kStoryButton = "Story_Button";
inline constexpr const char* kSoundOn = "Sound_On"; // the menu mute, shown while sound plays
inline constexpr const char* kSoundOff = "Sound_Off";
inline constexpr const char* kMusicOn = "Music_On";
inline constexpr const char* kMusicOff = "Music_Off";
inline constexpr const char* kEffectsOn = "Effects_On";
inline constexpr const char* kEffectsOff = "Effects_Off";
inline constexpr const char* kRate = "Rate_Button";
inline constexpr const char* kMore = "More_Button";
inline constexpr const char* kExit = "Exit_Button";
inline constexpr const char* kYes = "Yes_Button";
inline constexpr const char* kNo = "No_Button";
inline constexpr const char* kBack = "Back_Button";
inline constexpr const char* kPreviousPage = "Page_Previous";
inline constexpr const char* kNextPage = "Page_Next";
// Level N's button is "Level_N" in both level selections.
inline constexpr const char* kLevelPrefix = "Level_";
// Elsewhere.
inline constexpr const char* kSkip = "Skip_Button";
inline constexpr const char* kSelect = "Select_Button";
inline constexpr const char* kColourPrevious = "Colour_Previous";
inline constexpr const char* kColourNext = "Colour_Next";
inline constexpr const char* kSkinPrevious = "Skin_Previous";
inline constexpr const char* kSkinNext = "Skin_Next";
inline constexpr const char* kContinue = "Continue_Button";
inline constexpr const char* kQuickPlay = "Quick_Play_Button";
inline constexpr const char* kBriefing = "Briefing_Button";
inline constexpr const char* kMission = "Mission_"; // "Mission_1" .. "Mission_3"
} // namespace menu_names

// How many level buttons a page of the main menu's level grid holds.
inline constexpr int kLevelsPerPage = 15;
// The second level selection's buttons.
inline constexpr int kQuickLevels = 12;

// The program's persistent services, which every menu scene brings (later copies remove themselves): the
// ad manager and the sound player with its clips.
void addMenuServices(eng::Engine& engine);

void buildStartUp(eng::Engine& engine);        // #0: the title and the loading bar
void buildMainMenuFinal(eng::Engine& engine);  // #1: the main menu and its level grid
void buildMissionsMenu(eng::Engine& engine);   // #2: the three-level menu
void buildMainMenu(eng::Engine& engine);       // "MainMenu": the chosen tank, then the main menu
void buildMainmenu(eng::Engine& engine);       // "mainmenu": straight on to the main menu
void buildLevelselection(eng::Engine& engine); // "Levelselection"
void buildCarSelection(eng::Engine& engine);   // "CarSelection": colour and skin
void buildLevelsOverview(eng::Engine& engine); // "Levels": score, cash and progress
void buildStory(eng::Engine& engine);          // the story screen before play

} // namespace content
