// Puts a game together on an engine: its subsystems, the scene list and the node templates.
#pragma once
#include "platform/core/engine.hpp"
#include "platform/render/render_settings.hpp"
#include <optional>

namespace content {

struct SetupOptions {
    bool windowed = false;
    bool sound = false;
    bool gles = false;                         // the window asks for OpenGL ES 3.0 first
    std::optional<eng::ShadowQuality> shadows; // not given: the preference store's (pref_keys::kShadows)
};

// The shadow quality the preference store holds; medium when it holds none or something else.
eng::ShadowQuality storedShadowQuality(eng::Engine& engine);

// Physics, rendering and sound for the run (headless runs get the null renderer and silent sound).
void installSubsystems(eng::Engine& engine, const SetupOptions& options);
// Every scene of the game and every node template, under their names and resource paths.
void registerContent(eng::Engine& engine);

} // namespace content

namespace content {
// Writes a PNG of the last frame; false when there is no window to read from.
bool saveScreenshot(eng::Engine& engine, const std::string& path);
} // namespace content
