// The store addresses the game opens, fixed per build. A build sets its own with
//   -DTANK_GAME_STORE_PAGE='"https://..."' -DTANK_PUBLISHER_STORE_PAGE='"https://..."'
// (for example through CMAKE_CXX_FLAGS).
#pragma once

#ifndef TANK_GAME_STORE_PAGE
#define TANK_GAME_STORE_PAGE "https://store.example.com/apps/city-tank-strike"
#endif
#ifndef TANK_PUBLISHER_STORE_PAGE
#define TANK_PUBLISHER_STORE_PAGE "https://store.example.com/developers/tank-game-studio"
#endif

namespace store_pages {
inline constexpr const char* kGamePage = TANK_GAME_STORE_PAGE;           // "Rate"
inline constexpr const char* kPublisherPage = TANK_PUBLISHER_STORE_PAGE; // "More games"
} // namespace store_pages
