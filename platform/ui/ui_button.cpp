/*
 * Turns pointer events into button callbacks, a click message and a tint. A release runs the base
 * handling, then onPointerUp, and then click() if the pointer is still over the button; click()
 * checks acceptsPointer() itself, so calls from code obey the same condition.
 */
#include "platform/ui/ui_button.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/node.hpp"

namespace eng {

void UiButton::describe(ClassBuilder<UiButton>& c) {
    c.field("interactable", &UiButton::interactable)
        .field("color", &UiButton::color)
        .field("clickTarget", &UiButton::clickTarget)
        .field("clickMessage", &UiButton::clickMessage);
}
ENG_COMPONENT_CLASS(UiButton);

void UiButton::sendOnClick(Node* target, std::string message, MessageArg argument) {
    clickTarget = target;
    clickMessage = std::move(message);
    clickArgument = argument;
}

void UiButton::click() {
    if (!acceptsPointer()) return;
    onClick.invoke();
    // The target is read after the callbacks have run, so a listener that calls sendOnClick
    // redirects this very click.
    if (Node* t = clickTarget.get(); t && !clickMessage.empty())
        t->send(MessageId(clickMessage), clickArgument);
}

Color UiButton::tint() const {
    // Being not interactable wins over being pressed, so a button locked in the middle of a press
    // shows the disabled tint at once.
    if (!interactable) return disabledTint;
    if (isPressed()) return pressedTint;
    return Color::white();
}

void UiButton::pointerDown(const PointerEvent& e) {
    UiSelectable::pointerDown(e);
    onPointerDown.invoke();
}

void UiButton::pointerUp(const PointerEvent& e, bool over) {
    UiSelectable::pointerUp(e, over);
    onPointerUp.invoke();
    if (over) click();
}

} // namespace eng
