// The menus' images, drawn in code: rounded button and card faces, white icons, the tank skins and the
// backdrop's surfaces. Each image is made once and shared.
#pragma once
#include "platform/render/texture.hpp"
#include <vector>

namespace content::menu_art {

// --- faces (white, to be tinted by the widget's colour) ---
enum class Face {
    Raised, // a button: light at the top, darker toward the bottom, a darker lip along the bottom edge
    Card,   // a card: even, with a lighter rim
    Plain,  // even, rounded corners only
};
// A rounded rectangle `width` x `height` pixels (one pixel per canvas unit at 720 lines).
eng::TexturePtr rounded(int width, int height, int radius, Face face);

// --- icons: white on clear, 96 x 96 ---
enum class Icon {
    Speaker,
    SpeakerOff,
    Music,
    MusicOff,
    Effects, // a burst
    EffectsOff,
    Star,
    Power,
    MoreGames, // four squares
    Lock,
    ArrowLeft,
    ArrowRight,
    Pause,
};
eng::TexturePtr icon(Icon which);

// --- the tank skins: 20 patterns, light enough for the paint colour to show through ---
inline constexpr int kSkinCount = 20;
eng::TexturePtr tankSkin(int skin); // null outside 0 .. 19
const std::vector<eng::TexturePtr>& tankSkins();
// The names the garage gives skins 0 .. 5.
const char* skinName(int skin);
inline constexpr int kOfferedSkins = 6;

// --- surfaces of the backdrop ---
eng::TexturePtr asphalt();
eng::TexturePtr facade(int seed); // rows of windows on a wall
eng::TexturePtr beacon(bool lit); // a warning lamp, lit or dark

} // namespace content::menu_art
