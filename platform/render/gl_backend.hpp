// The OpenGL drawing of a frame (internal to the render system): it carries out a frame plan (shadow map
// for the key light, lit meshes and particles per camera) into an off-screen frame, draws the overlay,
// and copies the frame to the window. The same calls and shaders serve OpenGL 3.3 core and OpenGL ES 3.0:
// only what both offer is used, and the shaders get their version line per API (gl_api.hpp).
#pragma once
#include "platform/render/gl_api.hpp"
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

struct FramePlan;
struct RenderStats;
struct Overlay;

class GlBackend {
public:
    GlBackend();
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Compiles the shaders and makes the buffers for a current context of that API; false (with an error
    // logged) when the context is of another API, too old, or cannot build them.
    bool init(GlApi api);
    // Frees what dropped resources left on the card and sizes the frame to the screen.
    void beginFrame(int width, int height);
    // Carries out a frame plan: the shadow map when it is out of date, then every camera pass.
    void drawPlan(const FramePlan& plan, RenderStats& stats);
    void drawOverlay(const Overlay& overlay, int width, int height);
    // Compiles and readies everything a plan and the overlay draw with (shader variants, meshes, textures)
    // ahead of the frame that shows them. A software rasteriser builds its code for each program and state
    // at the first draw, so the plan is carried out into a single pixel; the next frame redraws the frame
    // and the shadow map whole.
    void prepare(const FramePlan& plan);
    // Copies the frame to the window's framebuffer at the drawable size.
    void present(int drawableWidth, int drawableHeight);
    // The last frame, top row first, RGBA.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
