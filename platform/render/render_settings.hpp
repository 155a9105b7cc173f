// What the render system is asked to draw with, and what it reports about the last drawn frame.
#pragma once
#include "platform/math/color.hpp"

namespace eng {

struct RenderSettings {
    Color ambient{0.42f, 0.45f, 0.52f, 1}; // light from everywhere, added to the key light
    float shadowDistance = 80;             // shadows are drawn this far from the main camera
    int shadowMapSize = 2048;
    bool fog = true; // distance haze toward the camera's background colour
    bool vsync = true;
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
    bool shadowMapRedrawn = false; // false when nothing that casts a shadow moved since the last frame
};

} // namespace eng
