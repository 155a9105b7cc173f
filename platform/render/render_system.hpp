// The render subsystem. Windowed: an SDL window with an OpenGL 3.3 core context, or OpenGL ES 3.0 when
// asked (the API of phones), falling back to the other when the first cannot be had; each frame draws every
// enabled camera in depth order, then what an overlay pass (platform/render/overlay.hpp) puts over the
// scene, then, after the immediate-mode pass, the overlay pass's last layer, and presents. Headless (or
// when no window can be opened): no window and no drawing, but visibility notifications run the same.
#pragma once
#include "platform/core/engine.hpp"
#include "platform/render/gl_api.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/render/render_settings.hpp"
#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

class GlBackend;
struct FramePlan;

class RenderSystem final : public Subsystem {
public:
    explicit RenderSystem(bool windowed, GlApi api = GlApi::Desktop);
    ~RenderSystem() override;

    // Whether the environment names a display a window could open on (X11 or Wayland).
    static bool displayAvailable();
    // True when a window and a context are up (false headless or when opening the window failed).
    bool hasWindow() const;
    SDL_Window* window() const { return window_; }
    // The API the window's context speaks (the one asked for when there is no window).
    GlApi api() const { return api_; }

    // Writes a PNG of the last drawn frame. Headless there is none: writes nothing, warns, returns false.
    bool screenshot(const std::string& path);

    RenderSettings& settings() { return settings_; }
    // The cameras, renderers, lights and emitters of this engine's scene (RenderRegistry finds them).
    RenderRegistry& registry() { return registry_; }
    const RenderStats& stats() const { return stats_; }

    void beginFrame() override;
    void afterLateUpdate() override;
    void render() override;
    void afterGui() override;
    // Readies what the new scene draws (shaders, meshes, textures) while it loads, not on its first frame.
    void sceneLoaded() override;

    // Visibility pass on its own (afterLateUpdate runs it every frame).
    void updateVisibility();

private:
    // Makes the context current, starts the frame and plans it; null when there is nothing to draw on.
    Engine* planFrame();
    bool openWindow(GlApi first);
    bool openWindowWith(GlApi api, std::string& problem);
    void closeWindow();
    void syncScreenSize();
    void syncScreenDensity();

    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    GlApi api_ = GlApi::Desktop;
    int displayIndex_ = -1; // the display whose density the engine holds
    std::unique_ptr<GlBackend> gl_;
    std::unique_ptr<FramePlan> plan_; // kept between frames so its lists keep their storage
    RenderRegistry registry_;
    RenderSettings settings_;
    RenderStats stats_;
    bool frameDrawn_ = false;
};

} // namespace eng
