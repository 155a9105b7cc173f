/*
 * Works out where a widget lies and whether it takes part in the frame. Widgets that may be
 * backdrops and cover their canvas get the whole screen, the others their node's rectangle.
 */
#include "platform/ui/ui_widget.hpp"
#include "platform/core/node.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen_layer.hpp"
#include "platform/ui/ui_rect.hpp"

namespace eng {

Rect UiWidget::screenRect() const {
    if (mayBeBackdrop() && uiCoversCanvas(node())) {
        const Vec2 s = screen_layer::screenSize(*this);
        return {0, 0, s.x, s.y};
    }
    return uiScreenRect(node());
}

Canvas* UiWidget::canvas() const {
    return Canvas::rootOf(node());
}

bool UiWidget::isShown() const {
    return isActiveAndEnabled() && !going() && canvas();
}

// Draws nothing, so a widget without its own drawing can still be a pointer target.
void UiWidget::draw(DrawList&, const UiPaint&) const {}

bool UiSelectable::acceptsPointer() const {
    return interactable && isActiveAndEnabled() && !going();
}

} // namespace eng
