// A button control. A click is a pointer going down and coming up on the same interactable button.
// The button tints the images and texts of its own node while pressed or not interactable.
#pragma once
#include "platform/core/message.hpp"
#include "platform/core/reflection.hpp"
#include "platform/ui/ui_event.hpp"
#include "platform/ui/ui_widget.hpp"
#include <string>

namespace eng {

class UiButton final : public ComponentOf<UiButton, UiSelectable> {
public:
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    UiEvent<> onClick;
    UiEvent<> onPointerDown;
    UiEvent<> onPointerUp;

    // A click also sends a named message to a node (kept right when the button is copied with a template).
    Ref<Node> clickTarget;
    std::string clickMessage;
    MessageArg clickArgument;
    void sendOnClick(Node* target, std::string message, MessageArg argument = {});

    static void describe(ClassBuilder<UiButton>& c);

    // Clicks as if a pointer went down and up on it (when interactable).
    void click();
    Color tint() const;

    void pointerDown(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e, bool over) override;
};

} // namespace eng
