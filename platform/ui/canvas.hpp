// The root of a tree of canvas widgets. Layouts are written in canvas units for a reference resolution and
// scale with the screen: the scale factor blends the width and height ratios (matchWidthOrHeight 0 = width,
// 1 = height) geometrically. Canvases draw over the 3D view and the screen widgets, lower sortingOrder first.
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
    // The canvas' own rectangle in canvas units (origin lower left): the screen size divided by the scale.
    Rect canvasRect() const;
    // The outermost canvas at or above a node, or null.
    static Canvas* rootOf(const Node& node);

    void onCreate() override;
    void onRemove() override;
};

} // namespace eng
