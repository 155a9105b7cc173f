// The small interface kit the game's screens are built from: a canvas sized from the screen's short side,
// panels and rounded cards, labels and outlined titles, raised rounded buttons (with icons, and toggles of
// two), and bars, all in one theme. Sizes are canvas units of a canvas 720 units high,
// so a layout reads alike at 1280x720 and 960x540 (the canvas is as wide as the screen's aspect gives:
// 960 units at 4:3, 1280 at 16:9, 1680 at 21:9).
#pragma once
#include "platform/core/node.hpp"
#include "platform/math/color.hpp"
#include "platform/ui/text_anchor.hpp"
#include "platform/ui/ui_rect.hpp"
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Texture;
using TexturePtr = std::shared_ptr<Texture>;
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

inline constexpr float kRadius = 24;                            // button corners
inline constexpr float kCardRadius = 30;                        // card corners
inline constexpr eng::Color kPrimary = kAccent;                 // the one action a screen is about
inline constexpr eng::Color kSecondary{0.20f, 0.42f, 0.66f, 1}; // other actions
inline constexpr eng::Color kDanger = kLose;
inline constexpr eng::Color kTitle{1.0f, 0.80f, 0.26f, 1};
inline constexpr eng::Color kOutline{0.05f, 0.05f, 0.08f, 0.85f};
inline constexpr eng::Color kGlass{0.07f, 0.09f, 0.14f, 0.78f}; // cards over the 3D view
} // namespace theme

// A root node with a canvas drawn over the 3D view (higher sortingOrder on top).
eng::Node* canvas(eng::Engine& engine, const std::string& name, int sortingOrder);
// A node with a rectangle and no widget: groups others.
eng::Node* group(eng::Node& parent, const std::string& name, const eng::UiRect& rect);
// A coloured rectangle; `blocking` panels take the touches that land on them.
eng::UiImage* panel(eng::Node& parent, const std::string& name, const eng::UiRect& rect,
                    const eng::Color& color, bool blocking = true);
eng::UiText* label(eng::Node& parent, const std::string& name, const std::string& text, float size,
                   const eng::UiRect& rect, eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter,
                   bool bold = false);
// A rounded card; `blocking` cards take the touches that land on them.
eng::UiImage* card(eng::Node& parent, const std::string& name, const eng::UiRect& rect,
                   const eng::Color& color = theme::kGlass, bool blocking = true);
// A bold title with a dark outline.
eng::UiText* title(eng::Node& parent, const std::string& name, const std::string& text, float size,
                   const eng::UiRect& rect, const eng::Color& color = theme::kTitle,
                   eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter);
// A raised rounded button with its bold label on the same node, so both take the pressed tint. A click
// sends `message` to `target` (a named message, so the binding survives template copies).
eng::UiButton* button(eng::Node& parent, const std::string& name, const std::string& text,
                      const eng::UiRect& rect, eng::Node* target, const std::string& message,
                      const eng::Color& color = theme::kButton);
// The same with a callback (for handlers that take a text, which a named message cannot carry).
eng::UiButton* button(eng::Node& parent, const std::string& name, const std::string& text,
                      const eng::UiRect& rect, std::function<void()> onClick,
                      const eng::Color& color = theme::kButton);
// A raised button showing a white icon (drawn on a child, above the face).
eng::UiButton* iconButton(eng::Node& parent, const std::string& name, const eng::TexturePtr& icon,
                          const eng::UiRect& rect, eng::Node* target, const std::string& message,
                          const eng::Color& color = theme::kButton);
eng::UiButton* iconButton(eng::Node& parent, const std::string& name, const eng::TexturePtr& icon,
                          const eng::UiRect& rect, std::function<void()> onClick,
                          const eng::Color& color = theme::kButton);
// Sets a face, a colour and the rounded look of an existing image (for widgets made elsewhere).
void roundFace(eng::UiImage& image, const eng::UiRect& rect, float radius, bool raised);

struct Bar {
    eng::Node* root = nullptr; // the background
    eng::UiImage* fill = nullptr;
    eng::UiText* text = nullptr; // centred on the bar
};
// A horizontal bar filling from the left, with a text over it.
Bar bar(eng::Node& parent, const std::string& name, const eng::UiRect& rect, const eng::Color& fillColor,
        const std::string& text, float textSize = theme::kTextSize);

} // namespace content::screen_kit
