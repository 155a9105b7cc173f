/*
 * Reports the buttons on the screen and finds the point to tap for a widget given by name. Both
 * start from uiDrawOrder, whose last entry is topmost: the list keeps that order, while the tap
 * search walks it backwards. A control found by name is then checked against the pointer router,
 * so that the answer agrees with what a press there would reach. Failures come back as text in
 * `error`, which is left untouched on success.
 */
#include "platform/ui/ui_lookup.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/pointer_router.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/ui/ui_widget.hpp"
#include <cstdio>

namespace eng {

namespace {

// On the screen at all: a rectangle with an area that reaches into the screen.
bool onScreen(const Rect& r, const Engine& engine) {
    const float w = static_cast<float>(engine.screenWidth()), h = static_cast<float>(engine.screenHeight());
    // Touching an edge is not enough: a widget whose left side is exactly at the screen width
    // counts as off the screen.
    return r.width > 0 && r.height > 0 && r.xMax() > 0 && r.yMax() > 0 && r.x < w && r.y < h;
}

std::string labelOf(const Node& n) {
    if (auto* t = n.getComponent<UiText>()) return t->text;
    if (auto* t = n.getComponentInChildren<UiText>()) return t->text;
    return {};
}

std::string point(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
    return buf;
}

std::string visibleNames(const Engine& engine) {
    std::string names;
    for (const VisibleButton& b : uiVisibleButtons(engine))
        if (b.interactable) names += (names.empty() ? "" : ", ") + b.name;
    return names.empty() ? "none" : names;
}

} // namespace

std::vector<VisibleButton> uiVisibleButtons(const Engine& engine) {
    std::vector<VisibleButton> out;
    for (UiWidget* w : uiDrawOrder(engine)) {
        auto* b = dynamic_cast<UiButton*>(w);
        if (!b) continue;
        const Rect r = b->screenRect();
        if (!onScreen(r, engine)) continue;
        // Locked buttons are listed too, with interactable false; visibleNames leaves them out.
        out.push_back({b->node().name(), labelOf(b->node()), r, b->acceptsPointer()});
    }
    return out;
}

std::optional<Vec2> uiTapPoint(const Engine& engine, std::string_view name, std::string& error) {
    const auto order = uiDrawOrder(engine);
    UiSelectable* selectable = nullptr;
    UiWidget* target = nullptr;
    bool seenLocked = false;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        UiWidget* w = *it;
        // Names need not be unique, so one that matches off the screen is passed over and the
        // search goes on.
        if (w->node().name() != name || !onScreen(w->screenRect(), engine)) continue;
        if (w->isSelectable()) {
            // The cast is unchecked and relies on isSelectable() being true for UiSelectable
            // widgets alone.
            auto* s = static_cast<UiSelectable*>(w);
            if (!s->acceptsPointer()) {
                // A locked control does not end the search, since another of the same name further
                // down may accept the pointer. The flag only chooses the error text.
                seenLocked = true;
                continue;
            }
            selectable = s;
            break;
        }
        // A button's own image or text answers for the button, which decided above.
        if (!target && w->raycastTarget && !w->node().getComponent<UiSelectable>()) target = w;
    }
    const std::string quoted = "'" + std::string(name) + "'";
    if (selectable) {
        const Vec2 c = selectable->screenRect().center();
        // Only the centre is tested. A control whose centre is covered is refused even if its
        // edges are free, and the widget on top is named when the raycast finds one.
        if (uiPointerTarget(engine, c) == selectable) return c;
        const UiWidget* over = uiRaycast(engine, c);
        error = quoted + " is covered at " + point(c) + (over ? " by '" + over->node().name() + "'" : "");
        return std::nullopt;
    }
    // A plain widget is the second choice, taken only after the whole order held no usable control
    // of that name; a locked one seen on the way does not rule it out.
    if (target) return target->screenRect().center();
    error = seenLocked ? quoted + " is shown but not interactable"
                       : "no visible button or widget named " + quoted +
                             " (interactable buttons: " + visibleNames(engine) + ")";
    return std::nullopt;
}

} // namespace eng
