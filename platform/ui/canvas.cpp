/*
 * Turns the screen's safe area into a coordinate system for widgets: canvasRect divides the area's
 * size by scaleFactor, which blends the screen ratios and limits the result by the pixel density.
 * Nothing is cached, so a changed screen or field takes effect at the next call. Between onCreate
 * and onRemove a canvas is listed in its engine's UiRegistry.
 */
#include "platform/ui/canvas.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/math/mathf.hpp"
#include "platform/ui/screen_layer.hpp"
#include "platform/ui/ui_registry.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

void Canvas::describe(ClassBuilder<Canvas>& c) {
    c.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleWithScreen", &Canvas::scaleWithScreen)
        .field("constantScale", &Canvas::constantScale)
        .field("sortingOrder", &Canvas::sortingOrder);
}
ENG_COMPONENT_CLASS(Canvas);

float Canvas::scaleFactor() const {
    if (!scaleWithScreen) return constantScale > 0 ? constantScale : 1;
    const Vec2 s = screenArea().size();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1;
    // Blending logarithms lets opposite ratios cancel: 2560x720 against 1280x720 gives lw 1 and lh
    // 0, so a match of 0.5 yields 2^0.5, about 1.41, not the plain average 1.5.
    const float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
    const float fit = std::exp2(mathf::lerp(lw, lh, matchWidthOrHeight));
    const float point = screen_layer::pixelsPerPoint(*this);
    return point > 0 ? std::min(fit, point) : fit;
}

Rect Canvas::canvasRect() const {
    const Vec2 s = screenArea().size();
    const float k = scaleFactor();
    return {0, 0, s.x / k, s.y / k};
}

Rect Canvas::screenArea() const {
    return screen_layer::safeArea(*this);
}

Canvas* Canvas::rootOf(const Node& node) {
    Canvas* found = nullptr;
    // The walk goes on to the top of the tree, so an outer canvas replaces a nested one.
    for (const Node* n = &node; n; n = n->parent())
        if (Canvas* c = n->getComponent<Canvas>()) found = c;
    return found;
}

void Canvas::onCreate() {
    UiRegistry::join(node().engine(), &UiRegistry::canvases, this);
}
void Canvas::onRemove() {
    UiRegistry::leave(node().engine(), &UiRegistry::canvases, this);
}

} // namespace eng
