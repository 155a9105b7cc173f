// The scenes that game code loads by name, and the places in the scene list that it loads by index.
#pragma once

namespace scene_names {

inline constexpr const char* kMainMenuFinal = "MainMenuFinal";   // the main menu with the level selection
inline constexpr const char* kPlayScene = "PlayScene";           // the gameplay scene of the numbered levels
inline constexpr const char* kMainMenu = "MainMenu";             // the menu after tank selection
inline constexpr const char* kMainmenu = "mainmenu";             // the menu behind the second level selection
inline constexpr const char* kLevelselection = "Levelselection"; // the second level selection
inline constexpr const char* kCarSelection = "CarSelection";     // tank selection
inline constexpr const char* kLevels = "Levels";                 // the level overview
inline constexpr const char* kStory = "Story";                   // the story screen before play

inline constexpr int kStartUpIndex = 0;         // the first screen, with the loading bar
inline constexpr int kAfterStartUpIndex = 1;    // the screen that follows start-up
inline constexpr int kSingleLevelMenuIndex = 2; // the menu of the single-level scenes
inline constexpr int kSingleLevel1Index = 3;    // the three-level menu's levels 1, 2 and 3
inline constexpr int kSingleLevel2Index = 4;
inline constexpr int kSingleLevel3Index = 5;
inline constexpr int kSingleLevelNextAfter2 = 5; // where the second single-level scene leads on
inline constexpr int kSingleLevelNextAfter3 = 6; // where the third single-level scene leads on

} // namespace scene_names
