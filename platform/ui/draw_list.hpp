// Flat 2D drawing recorded for the overlay: textured, coloured triangles in pixels from the top-left corner.
// Screen widgets, canvases and the immediate-mode GUI fill one each frame; the GL backend draws it.
#pragma once
#include "platform/math/color.hpp"
#include "platform/math/rect.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/gui_matrix.hpp"
#include "platform/ui/text_anchor.hpp"
#include <string_view>
#include <vector>

namespace eng {

class Font;

struct UiVertex {
    Vec2 position; // pixels from the top-left corner
    Vec2 uv;
    Color color;
};

struct DrawCommand {
    TexturePtr texture; // empty: plain colour
    uint32_t first = 0; // first vertex
    uint32_t count = 0; // vertices (three per triangle)
};

class DrawList {
public:
    // A rectangle (top-left coordinates); uv (0,0) is the image's top-left corner.
    void addRect(const Rect& r, const TexturePtr& texture, const Color& color, const GuiMatrix& m = {},
                 const Rect& uv = Rect(0, 0, 1, 1));
    void addTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, const TexturePtr& texture);
    // Text laid out in a box by an anchor; returns the drawn size.
    Vec2 addText(const Rect& box, std::string_view text, float size, const Color& color, TextAnchor anchor,
                 const Font& font, const GuiMatrix& m = {});

    void clear();
    bool empty() const { return commands_.empty(); }
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }

private:
    void begin(const TexturePtr& texture);
    std::vector<UiVertex> vertices_;
    std::vector<DrawCommand> commands_;
};

} // namespace eng
