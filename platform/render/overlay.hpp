// Flat 2D drawing over the scene: textured, coloured triangles in pixels from the top-left corner of the
// screen, and the hook through which the layer above the renderer hands them over each frame.
#pragma once
#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"
#include "platform/render/texture.hpp"
#include <cstdint>
#include <vector>

namespace eng {

class Engine;

struct OverlayVertex {
    Vec2 position; // pixels from the top-left corner
    Vec2 uv;
    Color color;
};

struct OverlayCommand {
    TexturePtr texture; // empty: plain colour
    uint32_t first = 0; // first vertex
    uint32_t count = 0; // vertices (three per triangle)
};

// Triangles in drawing order, in runs that share a texture.
struct Overlay {
    std::vector<OverlayVertex> vertices;
    std::vector<OverlayCommand> commands;
    bool empty() const { return commands.empty(); }
};

// What a subsystem offers to draw over the scene. A windowed render system asks the first subsystem that
// offers it twice a frame: right after the cameras, and after the immediate-mode pass just before the
// frame is shown. Headless nothing is drawn and neither is asked.
class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    virtual const Overlay& overScene(const Engine& engine) = 0;
    virtual const Overlay& beforePresent(const Engine& engine) = 0;
};

} // namespace eng
