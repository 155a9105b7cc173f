// A text control: text in its rectangle by an alignment, at a font size in canvas units.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/ui/text_anchor.hpp"
#include "platform/ui/ui_widget.hpp"
#include <string>

namespace eng {

class Font;

class UiText final : public ComponentOf<UiText, UiWidget> {
public:
    UiText() { raycastTarget = false; }
    explicit UiText(std::string t, float size = 24) : text(std::move(t)), fontSize(size) {
        raycastTarget = false;
    }

    std::string text;
    float fontSize = 24;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false; // the bold face
    bool wrap = false; // break lines at spaces to fit the rectangle's width
    float outline = 0; // canvas units: the text is drawn in outlineColor this far round, under the face
    Color outlineColor{0, 0, 0, 0.8f};

    static void describe(ClassBuilder<UiText>& c);
    void draw(DrawList& out, const UiPaint& paint) const override;
    // The size the text needs, in canvas units (unwrapped).
    Vec2 preferredSize() const;
    const Font& font() const;
};

} // namespace eng
