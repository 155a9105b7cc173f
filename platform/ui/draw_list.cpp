/*
 * Appends triangles to one vertex array and splits it into commands, each a run of consecutive
 * vertices that share a texture. Rectangles and glyphs both end in addTriangle, which lets begin
 * open a new run when the texture changes. Calls keep their order, so alternating between textures
 * costs a command per change.
 */
#include "platform/ui/draw_list.hpp"
#include "platform/ui/font.hpp"
#include <cmath>

namespace eng {

void DrawList::clear() {
    overlay_.vertices.clear();
    overlay_.commands.clear();
}

void DrawList::begin(const TexturePtr& texture) {
    auto& commands = overlay_.commands;
    if (commands.empty() || commands.back().texture != texture) {
        OverlayCommand c;
        c.texture = texture;
        // The run starts at the present end of the vertices, so begin has to come before the
        // insert in addTriangle.
        c.first = static_cast<uint32_t>(overlay_.vertices.size());
        commands.push_back(std::move(c));
    }
}

void DrawList::addTriangle(const OverlayVertex& a, const OverlayVertex& b, const OverlayVertex& c,
                           const TexturePtr& texture) {
    begin(texture);
    overlay_.vertices.insert(overlay_.vertices.end(), {a, b, c});
    overlay_.commands.back().count += 3;
}

void DrawList::addRect(const Rect& r, const TexturePtr& texture, const Color& color, const GuiMatrix& m,
                       const Rect& uv) {
    // Only zero sizes are dropped: a negative width or height passes and gives a mirrored quad.
    if (color.a <= 0 || r.width == 0 || r.height == 0) return;
    const OverlayVertex tl{m.apply({r.x, r.y}), {uv.x, uv.y}, color};
    const OverlayVertex tr{m.apply({r.x + r.width, r.y}), {uv.x + uv.width, uv.y}, color};
    const OverlayVertex br{
        m.apply({r.x + r.width, r.y + r.height}), {uv.x + uv.width, uv.y + uv.height}, color};
    const OverlayVertex bl{m.apply({r.x, r.y + r.height}), {uv.x, uv.y + uv.height}, color};
    addTriangle(tl, tr, br, texture);
    addTriangle(tl, br, bl, texture);
}

Vec2 DrawList::addText(const Rect& box, std::string_view text, float size, const Color& color,
                       TextAnchor anchor, const Font& font, const GuiMatrix& m) {
    // Measured before the checks, so the caller gets a layout size even when nothing is drawn.
    const Vec2 total = font.measure(text, size);
    if (!font.loaded() || text.empty() || color.a <= 0 || size <= 0) return total;
    const float lh = font.lineHeight(size);
    const float k = size / font.bakeSize();
    // The factor is turned round because y runs down: a 20 px text in a 100 px box starts 0, 40 or
    // 80 px down for an anchorY of 1, 0.5 or 0.
    const float top = box.y + (box.height - total.y) * (1 - anchorY(anchor));
    const bool snap = m.b == 0 && m.c == 0; // keep glyphs on whole pixels unless turned
    size_t start = 0;
    int line = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        const std::string_view ln = text.substr(start, i - start);
        float pen = box.x + (box.width - font.lineWidth(ln, size)) * anchorX(anchor);
        float base = top + line * lh + font.ascent(size);
        // Only the start of a line is rounded; the advances stay fractional, so rounding errors do
        // not add up along it.
        if (snap) pen = std::round(pen), base = std::round(base);
        for (uint32_t cp : decodeUtf8(ln)) {
            const Glyph* g = font.glyph(cp);
            if (!g) g = font.glyph('?');
            if (!g) continue;
            // A glyph without width, such as a space, only moves the pen.
            if (g->x1 > g->x0)
                addRect({pen + g->x0 * k, base + g->y0 * k, (g->x1 - g->x0) * k, (g->y1 - g->y0) * k},
                        font.atlas(), color, m, {g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0});
            pen += g->advance * k;
        }
        start = i + 1;
        ++line;
    }
    return total;
}

} // namespace eng
