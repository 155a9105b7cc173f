// Where a canvas widget sits inside its parent's rectangle, in canvas units with the origin at the lower
// left: anchors (fractions of the parent) give a reference area, sizeDelta grows it, anchoredPosition moves
// the pivot from the anchor reference point. A widget node without a UiRect fills its parent's rectangle.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/rect.hpp"

namespace eng {

class UiRect final : public ComponentOf<UiRect> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    static void describe(ClassBuilder<UiRect>& c);

    // A fixed-size box with its pivot placed relative to one anchor point of the parent.
    static UiRect placed(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f});
    // Anchored to the parent's edges with margins (left, bottom, right, top) in canvas units.
    static UiRect stretched(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The rectangle inside a parent rectangle, both in canvas units.
    Rect rectIn(const Rect& parent) const;
};

// A canvas node's rectangle in canvas units (the canvas' own rectangle for nodes outside any canvas).
Rect uiCanvasRect(const Node& node);
// The same in screen pixels from the lower-left corner (the canvas lies in the screen's safe area).
Rect uiScreenRect(const Node& node);
// Whether a node below a canvas covers all of it (a backdrop).
bool uiCoversCanvas(const Node& node);

} // namespace eng
