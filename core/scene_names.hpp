// The scenes that game code loads by name, and the places in the scene list that it loads by index.
#pragma once

namespace scene_names {

inline constexpr const char* kMainMenuFinal = "MainMenuFinal"; // the main menu with the level selection
inline constexpr const char* kPlayScene = "PlayScene";         // the gameplay scene of the numbered levels

inline constexpr int kAfterStartUpIndex = 1;     // the screen that follows start-up
inline constexpr int kSingleLevelMenuIndex = 2;  // the menu of the single-level scenes
inline constexpr int kSingleLevelNextAfter2 = 5; // where the second single-level scene leads on
inline constexpr int kSingleLevelNextAfter3 = 6; // where the third single-level scene leads on

} // namespace scene_names
