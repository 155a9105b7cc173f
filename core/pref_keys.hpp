// Keys of the preference store shared between scenes, with the values that mean something.
#pragma once

namespace pref_keys {

inline constexpr const char* kLevels0 = "levels0";               // the highest level passed
inline constexpr const char* kCompletedScore = "Completedscore"; // score: +5 per new best level
inline constexpr const char* kCompletedBack = "completedBack"; // kCompletedBackToLevels: menu opens on levels
inline constexpr const char* kVolume = "volume";               // sound effects: 0 on, 1 off
inline constexpr const char* kEnergyLoss = "EnergyLoss";       // kEnergyLossHit: one police hit pending
inline constexpr const char* kLevel2 = "Level2";               // old three-level menu: 2 opens level 3

inline constexpr int kCompletedBackToLevels = 10;
inline constexpr int kEnergyLossHit = 10;
inline constexpr int kVolumeOn = 0;
inline constexpr int kVolumeOff = 1;

} // namespace pref_keys
