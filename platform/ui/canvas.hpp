// The root of a tree of canvas widgets. Layouts are written in canvas units for a reference resolution and
// scale with the screen: the scale factor blends the width and height ratios (matchWidthOrHeight 0 = width,
// 1 = height) geometrically. Canvases draw over the 3D view and the screen widgets, lower sortingOrder first.
// A canvas lays out in the screen's safe area (the screen inside the safe-area insets: notches, rounded
// corners), and the ratios are taken against that area, so every widget stays out of the insets; only an
// image that covers the whole canvas, a backdrop, reaches the screen's edges. Where the screen's density
// is known, a canvas unit is never drawn larger than an interface point: a large screen shows more room,
// not larger buttons.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/rect.hpp"

namespace eng {

class Canvas final : public ComponentOf<Canvas> {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreen = true; // false: one canvas unit is `constantScale` pixels
    float constantScale = 1;
    int sortingOrder = 0;

    static void describe(ClassBuilder<Canvas>& c);

    // Pixels per canvas unit.
    float scaleFactor() const;
    // The canvas' own rectangle in canvas units (origin lower left): the safe area's size divided by the
    // scale.
    Rect canvasRect() const;
    // Where the canvas lies on the screen, in pixels from the lower-left corner: the safe area.
    Rect screenArea() const;
    // The outermost canvas at or above a node, or null.
    static Canvas* rootOf(const Node& node);

    void onCreate() override;
    void onRemove() override;
};

} // namespace eng
