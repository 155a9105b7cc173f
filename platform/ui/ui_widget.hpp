// Base of the canvas widgets. A widget draws inside its node's rectangle (UiRect), in the tree order of its
// canvas (later drawn is on top). Pointer targets (raycastTarget) are hit-tested topmost first; the topmost
// target under a point takes it, and hands it to the nearest selectable (button or slider) on its node or
// above it: an interactable one gets the events, otherwise the point is taken by the panel or disabled
// control lying on top and goes nowhere.
#pragma once
#include "platform/core/component.hpp"
#include "platform/math/color.hpp"
#include "platform/math/rect.hpp"

namespace eng {

class DrawList;
class Canvas;

struct PointerEvent {
    int pointerId = 0;  // finger id, or kMousePointer
    Vec2 position;      // pixels from the lower-left corner
    Vec2 pressPosition; // where it went down
    static constexpr int kMousePointer = -1;
};

struct UiPaint {
    float screenHeight = 0; // to turn lower-left rectangles into top-left ones
    float scale = 1;        // pixels per canvas unit
    Color tint = Color::white();
};

class UiWidget : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // The node's rectangle in screen pixels (lower-left origin). An image covering its whole canvas is a
    // backdrop and reaches the screen's edges, past the safe area the canvas lays out in.
    Rect screenRect() const;
    Canvas* canvas() const;
    // Drawn this frame: enabled, on an active node, inside a canvas.
    bool isShown() const;

    virtual void draw(DrawList& out, const UiPaint& paint) const;
    // Selectables (buttons, sliders) take pointer events.
    virtual bool isSelectable() const { return false; }

protected:
    UiWidget() = default;
    UiWidget(const UiWidget&) = default;
    // Images may be backdrops; texts and controls keep to the safe area whatever their rectangle.
    virtual bool mayBeBackdrop() const { return false; }
};

// A widget that takes pointer events.
class UiSelectable : public UiWidget {
public:
    bool interactable = true;

    bool isSelectable() const override { return true; }
    // Interactable, enabled and on an active node.
    bool acceptsPointer() const;
    bool isPressed() const { return pressCount_ > 0; }

    // --- called by the pointer router ---
    virtual void pointerDown(const PointerEvent&) { ++pressCount_; }
    virtual void pointerDrag(const PointerEvent&) {}
    // `over`: the pointer came up over this widget.
    virtual void pointerUp(const PointerEvent&, bool /*over*/) {
        if (pressCount_ > 0) --pressCount_;
    }

protected:
    UiSelectable() = default;
    UiSelectable(const UiSelectable& o) : UiWidget(o), interactable(o.interactable) {}
    int pressCount_ = 0;
};

} // namespace eng
