/*
 * Builds menu and HUD widgets in layers: group() makes a child node with its rectangle, panel()
 * and label() put an image or a text on it, and card(), title() and bar() refine the result. Both
 * kinds of button start from raisedButton(), and their callback forms call the message forms
 * without a target, then add a listener. Rounded faces are textures made for the size of a
 * rectangle, so a node and its face must be given the same one. No state is kept between calls.
 */
#include "content/screen_kit.hpp"
#include "content/menu_art.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include <algorithm>
#include <cmath>

using namespace eng;

namespace content::screen_kit {

namespace {

// The size a rectangle gives its node when it is a fixed box; stretched ones fall back to a button.
Vec2 boxSize(const UiRect& rect) {
    // With equal anchors sizeDelta is the size itself; with stretched ones the real size depends
    // on the parent, which is not known here.
    if (rect.anchorMin == rect.anchorMax) return rect.sizeDelta;
    return {theme::kButtonWidth, theme::kButtonHeight};
}

// The face and the click handling share one node. roundFace() sets only the texture, so the tint
// is set separately.
UiButton* raisedButton(Node& parent, const std::string& name, const UiRect& rect, const Color& color) {
    Node* n = group(parent, name, rect);
    roundFace(*n->addComponent<UiImage>(), rect, theme::kRadius, true);
    n->getComponent<UiImage>()->color = color;
    return n->addComponent<UiButton>();
}

// The icon takes 62% of the shorter side: on a 300 x 104 button that is a square of about 64
// units. It is shifted by 3 units from the centre, and it ignores touches so that they reach the
// button's own image below.
void addIcon(UiButton& b, const TexturePtr& icon, const UiRect& rect) {
    const Vec2 size = boxSize(rect);
    const float side = std::min(size.x, size.y) * 0.62f;
    Node* n = group(b.node(), b.node().name() + "_Icon", UiRect::placed({0.5f, 0.5f}, {0, 3}, {side, side}));
    auto* image = n->addComponent<UiImage>(icon, theme::kText);
    image->raycastTarget = false;
}

} // namespace

// Replaces the texture and leaves the image's color as it was. Sizes are rounded to whole pixels,
// while the radius is cut down to an integer.
void roundFace(UiImage& image, const UiRect& rect, float radius, bool raised) {
    const Vec2 size = boxSize(rect);
    image.texture =
        menu_art::rounded(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)),
                          static_cast<int>(radius), raised ? menu_art::Face::Raised : menu_art::Face::Card);
}

Node* canvas(Engine& engine, const std::string& name, int sortingOrder) {
    Node* n = engine.createNode(name);
    auto* c = n->addComponent<Canvas>();
    // 720 * 16 / 9 gives a reference of 1280 x 720; as only the height is matched, the 1280 does
    // not affect the scale.
    c->referenceResolution = {theme::kCanvasHeight * 16 / 9, theme::kCanvasHeight};
    c->matchWidthOrHeight = 1; // the height decides the scale: landscape phones differ in width
    c->sortingOrder = sortingOrder;
    return n;
}

Node* group(Node& parent, const std::string& name, const UiRect& rect) {
    Node* n = parent.createChild(name);
    n->addComponent<UiRect>(rect);
    return n;
}

UiImage* panel(Node& parent, const std::string& name, const UiRect& rect, const Color& color, bool blocking) {
    Node* n = group(parent, name, rect);
    auto* image = n->addComponent<UiImage>();
    image->color = color;
    image->raycastTarget = blocking;
    return image;
}

UiText* label(Node& parent, const std::string& name, const std::string& text, float size, const UiRect& rect,
              TextAnchor alignment, bool bold) {
    Node* n = group(parent, name, rect);
    auto* t = n->addComponent<UiText>(text, size);
    t->alignment = alignment;
    t->color = theme::kText;
    t->bold = bold;
    return t;
}

UiImage* card(Node& parent, const std::string& name, const UiRect& rect, const Color& color, bool blocking) {
    UiImage* image = panel(parent, name, rect, color, blocking);
    // The face follows the rectangle given here: a 660 x 340 box gets a 660 x 340 texture, a
    // stretched card one of button size.
    roundFace(*image, rect, theme::kCardRadius, false);
    return image;
}

UiText* title(Node& parent, const std::string& name, const std::string& text, float size, const UiRect& rect,
              const Color& color, TextAnchor alignment) {
    UiText* t = label(parent, name, text, size, rect, alignment, true);
    t->color = color;
    // The outline is 5% of the text size but at least 2 units: 2.8 at size 56, and 2 from size 40
    // downwards.
    t->outline = std::max(2.0f, size * 0.05f);
    t->outlineColor = theme::kOutline;
    return t;
}

UiButton* button(Node& parent, const std::string& name, const std::string& text, const UiRect& rect,
                 Node* target, const std::string& message, const Color& color) {
    UiButton* b = raisedButton(parent, name, rect, color);
    auto* t = b->node().addComponent<UiText>(text, theme::kButtonTextSize);
    t->color = theme::kText;
    t->bold = true;
    // A null target is allowed and leaves the click unbound, which the callback form below relies
    // on.
    if (target) b->sendOnClick(target, message);
    return b;
}

UiButton* button(Node& parent, const std::string& name, const std::string& text, const UiRect& rect,
                 std::function<void()> onClick, const Color& color) {
    // Seven arguments fit only the message form, so nullptr is read as a missing target and not as
    // an empty callback.
    UiButton* b = button(parent, name, text, rect, nullptr, "", color);
    b->onClick.addListener(std::move(onClick));
    return b;
}

UiButton* iconButton(Node& parent, const std::string& name, const TexturePtr& icon, const UiRect& rect,
                     Node* target, const std::string& message, const Color& color) {
    UiButton* b = raisedButton(parent, name, rect, color);
    addIcon(*b, icon, rect);
    if (target) b->sendOnClick(target, message);
    return b;
}

UiButton* iconButton(Node& parent, const std::string& name, const TexturePtr& icon, const UiRect& rect,
                     std::function<void()> onClick, const Color& color) {
    UiButton* b = iconButton(parent, name, icon, rect, nullptr, "", color);
    b->onClick.addListener(std::move(onClick));
    return b;
}

Bar bar(Node& parent, const std::string& name, const UiRect& rect, const Color& fillColor,
        const std::string& text, float textSize) {
    Bar out;
    UiImage* back = panel(parent, name, rect, theme::kBarBack, false);
    const Vec2 size = boxSize(rect);
    // Half the height is the largest radius that still gives round ends: a bar 40 high gets 20,
    // one 104 high stays at 24.
    const float radius = std::min(size.y / 2, theme::kRadius);
    roundFace(*back, rect, radius, false);
    out.root = back->nodePtr();
    Node* fill = group(*out.root, name + "_Fill", UiRect::stretched(4, 4, 4, 4));
    out.fill = fill->addComponent<UiImage>();
    // The fill is inset by 4 on each side, so its texture is 8 smaller both ways and its radius 4
    // smaller, which keeps the gap even around the corners. A 300 x 40 bar gives 292 x 32 with
    // radius 16. Fixed bars must be more than 8 units wide and high.
    out.fill->texture = menu_art::rounded(static_cast<int>(size.x) - 8, static_cast<int>(size.y) - 8,
                                          static_cast<int>(radius) - 4, menu_art::Face::Raised);
    out.fill->color = fillColor;
    out.fill->raycastTarget = false;
    out.fill->fillMethod = FillMethod::Horizontal;
    out.fill->fillOrigin = 0;
    // Added after the fill, as a sibling that covers the whole bar, so the text stays in place
    // whatever the fill shows.
    out.text = label(*out.root, name + "_Text", text, textSize, UiRect::stretched());
    return out;
}

} // namespace content::screen_kit
