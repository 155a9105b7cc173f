#include "platform/ui/ui_widget.hpp"
#include "platform/core/node.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"

namespace eng {

Rect UiWidget::screenRect() const {
    return uiScreenRect(node());
}

Canvas* UiWidget::canvas() const {
    return Canvas::rootOf(node());
}

bool UiWidget::isShown() const {
    return isActiveAndEnabled() && !going() && canvas();
}

void UiWidget::draw(DrawList&, const UiPaint&) const {}

bool UiSelectable::acceptsPointer() const {
    return interactable && isActiveAndEnabled() && !going();
}

} // namespace eng
