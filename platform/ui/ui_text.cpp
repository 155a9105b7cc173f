#include "platform/ui/ui_text.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/paint_util.hpp"

namespace eng {

void UiText::describe(ClassBuilder<UiText>& c) {
    c.field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("raycastTarget", &UiText::raycastTarget);
}
ENG_COMPONENT_CLASS(UiText);

void UiText::draw(DrawList& out, const UiPaint& paint) const {
    if (text.empty()) return;
    out.addText(paint::toTopLeft(screenRect(), paint.screenHeight), text, fontSize * paint.scale,
                paint::multiply(color, paint.tint), alignment, Font::standard());
}

Vec2 UiText::preferredSize() const {
    return Font::standard().measure(text, fontSize);
}

} // namespace eng
