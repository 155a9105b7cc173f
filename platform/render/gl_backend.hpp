// The OpenGL 3.3 core drawing of a frame (internal to the render system): shadow map for the key light,
// lit meshes and particles per camera into an off-screen frame, the overlay, and the copy to the window.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Engine;
struct RenderSettings;
struct RenderStats;
struct Overlay;

class GlBackend {
public:
    GlBackend();
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Compiles the shaders and makes the buffers; false (with an error logged) when the context cannot.
    bool init();
    // Frees what dropped resources left on the card and sizes the frame to the screen.
    void beginFrame(int width, int height);
    void drawScene(const Engine& engine, const RenderSettings& settings, RenderStats& stats);
    void drawOverlay(const Overlay& overlay, int width, int height);
    // Copies the frame to the window's framebuffer at the drawable size.
    void present(int drawableWidth, int drawableHeight);
    // The last frame, top row first, RGBA.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
