// A text on the screen, placed like a screen texture: the node's world position is a viewport point,
// `pixelOffset` moves it in pixels, and `anchor` says which point of the text sits there. Like a screen
// texture it keeps out of the safe-area insets. Its size counts interface points: pixels where the
// screen's density is not known.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include "platform/math/rect.hpp"
#include "platform/ui/text_anchor.hpp"
#include <string>

namespace eng {

class ScreenText final : public ComponentOf<ScreenText> {
public:
    ScreenText() = default;
    explicit ScreenText(std::string t) : text(std::move(t)) {}

    std::string text;
    float fontSize = 16; // interface points (pixels on a screen of unknown density)
    Color color = Color::white();
    Vec2 pixelOffset;
    TextAnchor anchor = TextAnchor::UpperLeft;

    static void describe(ClassBuilder<ScreenText>& c);

    // The font size in pixels on this screen.
    float drawnFontSize() const;
    // The rectangle the text covers, in pixels from the lower-left corner.
    Rect screenRect() const;
    bool hitTest(Vec2 screenPoint) const;
    bool isShown() const;

    void onCreate() override;
    void onRemove() override;
};

} // namespace eng
