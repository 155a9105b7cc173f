// Small helpers the menu screens share: showing nodes, the back key, the click of the persistent sound
// player, and the menu mute rule of the key "Sound".
#pragma once
#include "platform/core/node.hpp"

namespace menus {

inline constexpr const char* kBackKey = "escape"; // a phone's back key

void show(const eng::Ref<eng::Node>& node, bool on);
bool shown(const eng::Ref<eng::Node>& node); // active itself (its parents aside)
bool backKeyPressed();
// The persistent sound player's click; nothing without a player.
void click();

// The menu mute: "Sound" 2 mutes all audio output (and shows the "off" button), 3 unmutes it (and shows
// the "on" button), anything else leaves the scene as it is. The buttons may be missing.
void applyMenuMute(const eng::Ref<eng::Node>& soundOn, const eng::Ref<eng::Node>& soundOff);

} // namespace menus
