/*
 * Turns a node's position and scale, plus a pixel inset, into the rectangle an image covers on the
 * screen, and answers hit tests and visibility from it. The rectangle is computed afresh on each
 * call, so moving the node needs no further step. The component is listed in the engine's
 * UiRegistry between onCreate and onRemove.
 */
#include "platform/ui/screen_texture.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/screen_layer.hpp"
#include "platform/ui/ui_registry.hpp"

namespace eng {

void ScreenTexture::describe(ClassBuilder<ScreenTexture>& c) {
    c.field("color", &ScreenTexture::color).field("pixelInset", &ScreenTexture::pixelInset);
}
ENG_COMPONENT_CLASS(ScreenTexture);

Rect ScreenTexture::screenRect() const {
    const Vec2 s = screen_layer::screenSize(*this);
    const Vec3 p = node().position();
    const Vec3 k = node().lossyScale();
    // On a screen 1000 pixels wide, x 0.5, scale 0.2 and an inset of x 10, width 20 give a left
    // edge of 500 - 100 + 10 = 410 and a width of 220. The inset's width is not centred: it
    // extends the right side alone.
    const Rect placed{p.x * s.x - k.x * s.x * 0.5f + pixelInset.x,
                      p.y * s.y - k.y * s.y * 0.5f + pixelInset.y, k.x * s.x + pixelInset.width,
                      k.y * s.y + pixelInset.height};
    return screen_layer::keptInside(placed, screen_layer::safeArea(*this), s);
}

bool ScreenTexture::hitTest(Vec2 p) const {
    Rect r = screenRect();
    // A negative size (an inset larger than the scaled part) still covers its area.
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r.contains(p);
}

bool ScreenTexture::isShown() const {
    // Without a texture nothing is shown, whatever the colour.
    return isActiveAndEnabled() && !going() && texture && screen_layer::seenThroughCameras(node());
}

void ScreenTexture::onCreate() {
    UiRegistry::join(node().engine(), &UiRegistry::screenTextures, this);
}
void ScreenTexture::onRemove() {
    UiRegistry::leave(node().engine(), &UiRegistry::screenTextures, this);
}

} // namespace eng
