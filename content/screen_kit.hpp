// The small interface kit the game's screens are built from: a canvas sized from the screen's short side,
// panels, labels, buttons and bars, all in one theme. Sizes are canvas units of a canvas 720 units high,
// so a layout reads alike at 1280x720 and 960x540 (the canvas is as wide as the screen's aspect gives:
// 960 units at 4:3, 1280 at 16:9, 1680 at 21:9).
#pragma once
#include "platform/core/node.hpp"
#include "platform/math/color.hpp"
#include "platform/ui/text_anchor.hpp"
#include "platform/ui/ui_rect.hpp"
#include <string>

namespace eng {
class UiButton;
class UiImage;
class UiText;
} // namespace eng

namespace content::screen_kit {

namespace theme {
inline constexpr float kCanvasHeight = 720;
inline constexpr float kNarrowestWidth = 960; // 4:3: layouts must fit this wide
// A thumb: 96 units are 72 pixels at 540 lines, about 9 mm on a 5-inch phone.
inline constexpr float kMinTouch = 96;
inline constexpr float kButtonWidth = 300;
inline constexpr float kButtonHeight = 104;
inline constexpr float kMargin = 20;
inline constexpr float kGap = 24;

inline constexpr float kTitleSize = 56;
inline constexpr float kButtonTextSize = 36;
inline constexpr float kLabelSize = 34;
inline constexpr float kTextSize = 28; // the smallest text: 21 pixels at 540 lines

inline constexpr eng::Color kText{1, 1, 1, 1};
inline constexpr eng::Color kDim{0, 0, 0, 0.62f};
inline constexpr eng::Color kCard{0.09f, 0.11f, 0.15f, 0.94f};
inline constexpr eng::Color kStrip{0, 0, 0, 0.45f}; // behind texts over the 3D view
inline constexpr eng::Color kButton{0.25f, 0.31f, 0.40f, 1};
inline constexpr eng::Color kAccent{0.93f, 0.55f, 0.13f, 1};
inline constexpr eng::Color kWin{0.36f, 0.80f, 0.36f, 1};
inline constexpr eng::Color kLose{0.86f, 0.26f, 0.22f, 1};
inline constexpr eng::Color kBarBack{0.1f, 0.1f, 0.1f, 0.8f};
} // namespace theme

// A root node with a canvas drawn over the 3D view (higher sortingOrder on top).
eng::Node* canvas(eng::Engine& engine, const std::string& name, int sortingOrder);
// A node with a rectangle and no widget: groups others.
eng::Node* group(eng::Node& parent, const std::string& name, const eng::UiRect& rect);
// A coloured rectangle; `blocking` panels take the touches that land on them.
eng::UiImage* panel(eng::Node& parent, const std::string& name, const eng::UiRect& rect,
                    const eng::Color& color, bool blocking = true);
eng::UiText* label(eng::Node& parent, const std::string& name, const std::string& text, float size,
                   const eng::UiRect& rect, eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter);
// A button with its label on the same node, so both take the pressed tint. A click sends `message` to
// `target` (a named message, so the binding survives template copies).
eng::UiButton* button(eng::Node& parent, const std::string& name, const std::string& text,
                      const eng::UiRect& rect, eng::Node* target, const std::string& message,
                      const eng::Color& color = theme::kButton);

struct Bar {
    eng::Node* root = nullptr; // the background
    eng::UiImage* fill = nullptr;
    eng::UiText* text = nullptr; // centred on the bar
};
// A horizontal bar filling from the left, with a text over it.
Bar bar(eng::Node& parent, const std::string& name, const eng::UiRect& rect, const eng::Color& fillColor,
        const std::string& text, float textSize = theme::kTextSize);

} // namespace content::screen_kit
