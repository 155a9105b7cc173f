#include "content/screen_kit.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

using namespace eng;

namespace content::screen_kit {

Node* canvas(Engine& engine, const std::string& name, int sortingOrder) {
    Node* n = engine.createNode(name);
    auto* c = n->addComponent<Canvas>();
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
              TextAnchor alignment) {
    Node* n = group(parent, name, rect);
    auto* t = n->addComponent<UiText>(text, size);
    t->alignment = alignment;
    t->color = theme::kText;
    return t;
}

UiButton* button(Node& parent, const std::string& name, const std::string& text, const UiRect& rect,
                 Node* target, const std::string& message, const Color& color) {
    Node* n = group(parent, name, rect);
    n->addComponent<UiImage>()->color = color;
    auto* t = n->addComponent<UiText>(text, theme::kButtonTextSize);
    t->color = theme::kText;
    auto* b = n->addComponent<UiButton>();
    if (target) b->sendOnClick(target, message);
    return b;
}

Bar bar(Node& parent, const std::string& name, const UiRect& rect, const Color& fillColor,
        const std::string& text, float textSize) {
    Bar out;
    UiImage* back = panel(parent, name, rect, theme::kBarBack, false);
    out.root = back->nodePtr();
    Node* fill = group(*out.root, name + "_Fill", UiRect::stretched(4, 4, 4, 4));
    out.fill = fill->addComponent<UiImage>();
    out.fill->color = fillColor;
    out.fill->raycastTarget = false;
    out.fill->fillMethod = FillMethod::Horizontal;
    out.fill->fillOrigin = 0;
    out.text = label(*out.root, name + "_Text", text, textSize, UiRect::stretched());
    return out;
}

} // namespace content::screen_kit
