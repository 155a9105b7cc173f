// Keys of the preference store shared between scenes, with their types and the values that mean something.
// Every value is an integer unless marked text; an absent key reads 0 (or "" for text). No key is deleted.
#pragma once

namespace pref_keys {

// --- progress (int) ---
inline constexpr const char* kLevels0 = "levels0";               // the highest level passed
inline constexpr const char* kCompletedScore = "Completedscore"; // score: +5 per new best level
inline constexpr const char* kCompletedBack = "completedBack"; // kCompletedBackToLevels: menu opens on levels
// Per-tank progress "levels1" .. "levels19", read only while "carselectednow" picks that tank.
inline constexpr const char* kLevelsPrefix = "levels";
inline constexpr const char* kLevels = "levels";       // unlocked levels of the second level selection
inline constexpr const char* kLevel1 = "Level1";       // old three-level menu: kLevel1Unlocks opens level 2
inline constexpr const char* kLevel2 = "Level2";       // old three-level menu: 2 opens level 3
inline constexpr const char* kTotalCash = "totalCash"; // cash shown in the overview
inline constexpr const char* kCompletNext = "completNext"; // written at ad set-up (kCompletNextValue), unread

// --- sound (int) ---
inline constexpr const char* kSound = "Sound";   // menu mute: kSoundMuted or kSoundUnmuted; 0 leaves it be
inline constexpr const char* kVolume = "volume"; // sound effects: kVolumeOn or kVolumeOff
inline constexpr const char* kMusic = "music";   // music: kMusicOn or kMusicOff

// --- play (int) ---
inline constexpr const char* kEnergyLoss = "EnergyLoss"; // kEnergyLossHit: one police hit pending
inline constexpr const char* kLeftRight = "leftright";   // turret turn order: +1, -1, 0 stop
inline constexpr const char* kUpDown = "updown";         // 0 at the end of each swipe; nothing acts on it

// --- tank selection (int) ---
inline constexpr const char* kCar = "car";                 // the chosen colour: kCarBlue, kCarWhite, kCarRed
inline constexpr const char* kCarSelected = "carselected"; // skin shown in tank selection (0..19)
inline constexpr const char* kCarSelectedNow =
    "carselectednow";                                      // selected skin; 0 keeps "levels0" as progress
inline constexpr const char* kChechStatus = "chechstatus"; // written 0 by the main menu, unread

// --- drawing (text) ---
inline constexpr const char* kShadows = "shadows"; // "off", "low", "medium" (also when absent) or "high"

// --- advertisements (text) ---
inline constexpr const char* kGetReward = "GetReward"; // "true" once a rewarded video paid out

inline constexpr int kCompletedBackToLevels = 10;
inline constexpr int kEnergyLossHit = 10;
inline constexpr int kVolumeOn = 0;
inline constexpr int kVolumeOff = 1;
inline constexpr int kMusicOn = 0;
inline constexpr int kMusicOff = 1;
inline constexpr int kSoundMuted = 2;
inline constexpr int kSoundUnmuted = 3;
inline constexpr int kLevel1Unlocks = 11;
inline constexpr int kLevel2Unlocks = 2;
inline constexpr int kCarBlue = 2;
inline constexpr int kCarWhite = 3;
inline constexpr int kCarRed = 4;
inline constexpr int kCompletNextValue = 20;
inline constexpr int kSkinCount = 20; // skins 0..19
inline constexpr const char* kGetRewardValue = "true";

} // namespace pref_keys
