/*
 * Resolves a node's place on a canvas from its anchors, pivot, offset and size. Rectangles are
 * found by walking up to the root canvas and applying rectIn on the way back down, so each node
 * builds on its parent's result. That work is in canvas units; uiScreenRect converts to pixels
 * only at the end. No result is cached, so a change to an ancestor shows at the next call.
 */
#include "platform/ui/ui_rect.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/canvas.hpp"

namespace eng {

void UiRect::describe(ClassBuilder<UiRect>& c) {
    c.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
}
ENG_COMPONENT_CLASS(UiRect);

UiRect UiRect::placed(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot) {
    UiRect r;
    // With both anchors on one point the reference area has no size, so sizeDelta is the whole
    // size.
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    r.pivot = pivot;
    return r;
}

UiRect UiRect::stretched(float left, float bottom, float right, float top) {
    UiRect r;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    // Margins become a smaller size and a shifted pivot. In a parent 200 wide, left 10 and right
    // 30 give a size change of -40 and an offset of -10: rectIn then yields width 160 from x 10 to
    // 170, which is 30 short of the right edge.
    r.sizeDelta = {-left - right, -bottom - top};
    r.anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    return r;
}

Rect UiRect::rectIn(const Rect& parent) const {
    const Vec2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    const Vec2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    const Vec2 size = (hi - lo) + sizeDelta;
    // The pivot fraction counts twice, once in the reference area and once in the box itself. In a
    // parent 200 wide, anchor 1, pivot 1, position -10 and size 50 put the pivot at 190 and the
    // left edge at 140.
    const Vec2 at{lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x,
                  lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y};
    return {at.x - size.x * pivot.x, at.y - size.y * pivot.y, size.x, size.y};
}

namespace {

// The rectangle of a node below the root canvas, one parent at a time.
Rect rectBelow(const Node& node, const Canvas* root) {
    // The walk ends at the root canvas, whose own rectangle is used as it is; a UiRect on that
    // node has no effect.
    if (root && &node == &root->node()) return root->canvasRect();
    Rect parent;
    if (node.parent()) {
        parent = rectBelow(*node.parent(), root);
    } else if (const Engine* e = node.engine() ? node.engine() : Engine::current()) {
        // Only a node without a parent gets here, when no root canvas was met. It takes the whole
        // screen of its own engine, else of the current one; with neither, the default rectangle
        // stays.
        parent = {0, 0, float(e->screenWidth()), float(e->screenHeight())};
    }
    if (const UiRect* r = node.getComponent<UiRect>()) return r->rectIn(parent);
    return parent;
}

} // namespace

Rect uiCanvasRect(const Node& node) {
    return rectBelow(node, Canvas::rootOf(node));
}

Rect uiScreenRect(const Node& node) {
    const Rect r = uiCanvasRect(node);
    const Canvas* c = Canvas::rootOf(node);
    if (!c) return r;
    const float k = c->scaleFactor();
    const Rect area = c->screenArea();
    // With the area's corner at (0, 40) and a scale of 2, a canvas rectangle at (10, 20) sized 100
    // by 50 becomes (20, 80) sized 200 by 100.
    return {area.x + r.x * k, area.y + r.y * k, r.width * k, r.height * k};
}

bool uiCoversCanvas(const Node& node) {
    const Canvas* c = Canvas::rootOf(node);
    // The root canvas' own node trivially fills the canvas, so it is not counted as a backdrop.
    if (!c || &c->node() == &node) return false;
    const Rect r = uiCanvasRect(node), all = c->canvasRect();
    // Each edge may fall short by half a unit, so rounding in the layout does not disqualify a
    // full-size widget.
    constexpr float kSlack = 0.5f; // canvas units
    return r.x <= all.x + kSlack && r.y <= all.y + kSlack && r.xMax() >= all.xMax() - kSlack &&
           r.yMax() >= all.yMax() - kSlack;
}

} // namespace eng
