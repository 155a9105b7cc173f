// What the render system is asked to draw with, and what it reports about the last drawn frame.
#pragma once
#include "platform/math/color.hpp"
#include <string_view>

namespace eng {

// How much the key light's shadows cost: off; one filtered tap of a smaller map over a short reach; one
// tap of the full map (the default); four taps for softer edges over a longer reach.
enum class ShadowQuality { Off, Low, Medium, High };

const char* shadowQualityName(ShadowQuality q); // "off", "low", "medium", "high"
bool parseShadowQuality(std::string_view text, ShadowQuality& out);

struct RenderSettings {
    Color ambient{0.42f, 0.45f, 0.52f, 1}; // light from everywhere, added to the key light
    // Shadows are drawn this far from the main camera, fading out over the last fifth; 0 turns them off.
    float shadowDistance = 80;
    int shadowMapSize = 2048;
    int shadowTaps = 1; // 1: one hardware-filtered lookup; 4: four of them a texel apart, a softer edge
    bool fog = true;    // distance haze toward the camera's background colour
    bool vsync = true;

    // Sets the three shadow settings above to the level's values.
    void setShadowQuality(ShadowQuality q);
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
    bool shadowMapRedrawn = false; // false when nothing that casts a shadow moved since the last frame
};

} // namespace eng
