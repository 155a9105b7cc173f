/*
 * Works out where a text lies on the screen, how large its letters are and whether it shows. The
 * node's position times the screen size gives a point, the standard font's measure of the text
 * gives the size, and the anchor ties the two together. Nothing is stored, so the rectangle
 * follows a change of text, screen or node at the next call, and hit tests use that same
 * rectangle. The component stays in the engine's UiRegistry from onCreate to onRemove.
 */
#include "platform/ui/screen_text.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/screen_layer.hpp"
#include "platform/ui/ui_registry.hpp"

namespace eng {

void ScreenText::describe(ClassBuilder<ScreenText>& c) {
    c.field("text", &ScreenText::text)
        .field("fontSize", &ScreenText::fontSize)
        .field("color", &ScreenText::color)
        .field("pixelOffset", &ScreenText::pixelOffset);
}
ENG_COMPONENT_CLASS(ScreenText);

float ScreenText::drawnFontSize() const {
    // A size of zero or less falls back to 16 points; at 2 pixels per point that is drawn at 32
    // pixels.
    const float points = fontSize > 0 ? fontSize : 16;
    const float k = screen_layer::pixelsPerPoint(*this);
    return k > 0 ? points * k : points;
}

Rect ScreenText::screenRect() const {
    const Vec2 s = screen_layer::screenSize(*this);
    const Vec3 p = node().position();
    const Vec2 size = Font::standard().measure(text, drawnFontSize());
    const float x = p.x * s.x + pixelOffset.x, y = p.y * s.y + pixelOffset.y;
    // The anchor's share of the size is taken off the point: a 100 by 20 text anchored UpperLeft
    // (0, 1) at (300, 200) gets its lower-left corner at (300, 180).
    const Rect placed{x - size.x * anchorX(anchor), y - size.y * anchorY(anchor), size.x, size.y};
    return screen_layer::keptInside(placed, screen_layer::safeArea(*this), s);
}

bool ScreenText::hitTest(Vec2 p) const {
    return screenRect().contains(p);
}

bool ScreenText::isShown() const {
    return isActiveAndEnabled() && !going() && !text.empty() && screen_layer::seenThroughCameras(node());
}

void ScreenText::onCreate() {
    UiRegistry::join(node().engine(), &UiRegistry::screenTexts, this);
}
void ScreenText::onRemove() {
    UiRegistry::leave(node().engine(), &UiRegistry::screenTexts, this);
}

} // namespace eng
