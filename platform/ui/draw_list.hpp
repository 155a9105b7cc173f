// Records 2D drawing for the overlay over the scene: rectangles and text, turned by a GUI matrix, as
// textured, coloured triangles in pixels from the top-left corner. Screen widgets, canvases and the
// immediate-mode GUI fill one each frame; the render system draws it.
#pragma once
#include "platform/math/color.hpp"
#include "platform/math/rect.hpp"
#include "platform/render/overlay.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/gui_matrix.hpp"
#include "platform/ui/text_anchor.hpp"
#include <string_view>
#include <vector>

namespace eng {

class Font;

class DrawList {
public:
    // A rectangle (top-left coordinates); uv (0,0) is the image's top-left corner.
    void addRect(const Rect& r, const TexturePtr& texture, const Color& color, const GuiMatrix& m = {},
                 const Rect& uv = Rect(0, 0, 1, 1));
    void addTriangle(const OverlayVertex& a, const OverlayVertex& b, const OverlayVertex& c,
                     const TexturePtr& texture);
    // Text laid out in a box by an anchor; returns the drawn size.
    Vec2 addText(const Rect& box, std::string_view text, float size, const Color& color, TextAnchor anchor,
                 const Font& font, const GuiMatrix& m = {});

    void clear();
    bool empty() const { return overlay_.empty(); }
    const std::vector<OverlayVertex>& vertices() const { return overlay_.vertices; }
    const std::vector<OverlayCommand>& commands() const { return overlay_.commands; }
    const Overlay& overlay() const { return overlay_; }

private:
    void begin(const TexturePtr& texture);
    Overlay overlay_;
};

} // namespace eng
