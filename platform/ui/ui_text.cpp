/*
 * Draws a string in its node's rectangle, with an optional outline under the face. Sizes are in
 * canvas units and are multiplied by the paint's scale.
 */
#include "platform/ui/ui_text.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/paint_util.hpp"
#include <cmath>

namespace eng {

void UiText::describe(ClassBuilder<UiText>& c) {
    c.field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("bold", &UiText::bold)
        .field("wrap", &UiText::wrap)
        .field("outline", &UiText::outline)
        .field("outlineColor", &UiText::outlineColor)
        .field("raycastTarget", &UiText::raycastTarget);
}
ENG_COMPONENT_CLASS(UiText);

const Font& UiText::font() const {
    return bold ? Font::bold() : Font::standard();
}

void UiText::draw(DrawList& out, const UiPaint& paint) const {
    if (text.empty()) return;
    const Rect box = paint::toTopLeft(screenRect(), paint.screenHeight);
    const float size = fontSize * paint.scale;
    // Wrapping works in pixels, with the scaled size against the box width. The string must stay
    // alive here because the view below points into it.
    const std::string wrapped = wrap ? font().wrap(text, size, box.width) : std::string();
    const std::string_view shown = wrap ? std::string_view(wrapped) : std::string_view(text);
    if (outline > 0) {
        // Eight copies round the face, a little lower than level so the edge reads as a shadow too.
        const Color edge = paint::multiply(outlineColor, paint.tint);
        const float k = outline * paint.scale;
        for (int i = 0; i < 8; ++i) {
            // 0.785398 is a quarter of pi, so eight steps make a full circle.
            const float a = static_cast<float>(i) * 0.785398f;
            // The box is in top-left coordinates, so adding to y moves down. With k = 2 the copies
            // lie from 1 above to 3 below the face.
            const Rect moved{box.x + std::cos(a) * k, box.y + std::sin(a) * k + k * 0.5f, box.width,
                             box.height};
            out.addText(moved, shown, size, edge, alignment, font());
        }
    }
    // Drawn last, so the face covers the outline copies.
    out.addText(box, shown, size, paint::multiply(color, paint.tint), alignment, font());
}

Vec2 UiText::preferredSize() const {
    return font().measure(text, fontSize);
}

} // namespace eng
