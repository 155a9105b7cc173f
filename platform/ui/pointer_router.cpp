/*
 * Turns touch phases and mouse button 0 into press, drag and release calls on selectables. update
 * reads the input and calls down, move and up, which share pressed_, one entry per pressed pointer
 * id. To find a target, the drawing order is searched from the top for a widget that takes
 * raycasts, then the tree is climbed from it to a selectable. That one keeps the pointer until
 * release, wherever the pointer moves.
 */
#include "platform/ui/pointer_router.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_registry.hpp"
#include "platform/ui/ui_widget.hpp"
#include <algorithm>
#include <set>

namespace eng {

namespace {

// Parents go in before their children, so children draw on top. An inactive or departing node
// leaves out its whole subtree, a disabled widget only itself.
void collect(const Node& n, std::vector<UiWidget*>& out) {
    if (!n.activeInHierarchy() || n.going()) return;
    for (const auto& c : n.components())
        if (c && !c->removed() && c->enabled())
            if (auto* w = dynamic_cast<UiWidget*>(c.get())) out.push_back(w);
    for (const auto& ch : n.children())
        collect(*ch, out);
}

// The nearest enabled selectable at or above the hit gets the press, so a plain widget inside a
// selectable one passes it on. The climb ends at the outermost canvas, after that node's own
// components were checked.
UiSelectable* selectableFor(UiWidget* hit) {
    if (hit->isSelectable()) return static_cast<UiSelectable*>(hit);
    for (const Node* n = &hit->node(); n; n = n->parent()) {
        for (const auto& c : n->components())
            if (c && !c->removed() && c->enabled())
                if (auto* s = dynamic_cast<UiSelectable*>(c.get())) return s;
        if (n->getComponent<Canvas>() && Canvas::rootOf(*n) == n->getComponent<Canvas>()) break;
    }
    return nullptr;
}

} // namespace

std::vector<UiWidget*> uiDrawOrder(const Engine& engine) {
    std::vector<Canvas*> roots;
    // A nested canvas is skipped because collect reaches its widgets through the root; listing it
    // as well would give them twice.
    for (Canvas* c : UiRegistry::view(&engine).canvases)
        if (c->isActiveAndEnabled() && !c->going() && Canvas::rootOf(c->node()) == c) roots.push_back(c);
    // A stable sort keeps canvases of equal sortingOrder in registry order, so they do not swap
    // places between calls.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiWidget*> out;
    for (Canvas* c : roots)
        collect(c->node(), out);
    return out;
}

UiWidget* uiRaycast(const Engine& engine, Vec2 p) {
    const auto order = uiDrawOrder(engine);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->screenRect().contains(p)) return *it;
    return nullptr;
}

UiSelectable* uiPointerTarget(const Engine& engine, Vec2 p) {
    UiWidget* hit = uiRaycast(engine, p);
    if (!hit) return nullptr;
    UiSelectable* s = selectableFor(hit);
    // A selectable that refuses the pointer still blocks it: nothing beneath is tried.
    return (s && s->acceptsPointer()) ? s : nullptr;
}

void PointerRouter::down(Engine& engine, int id, Vec2 p) {
    // A second down for an id cancels the earlier press first, so that widget still gets its
    // pointerUp.
    if (pressed_.count(id)) up(engine, id, p, true);
    UiSelectable* target = uiPointerTarget(engine, p);
    if (!target) return;
    pressed_[id] = {Ref<UiSelectable>(target), p};
    target->pointerDown({id, p, p});
}

void PointerRouter::move(int id, Vec2 p) {
    auto it = pressed_.find(id);
    if (it == pressed_.end()) return;
    if (UiSelectable* w = it->second.widget.get()) w->pointerDrag({id, p, it->second.pressPosition});
}

void PointerRouter::up(Engine& engine, int id, Vec2 p, bool cancelled) {
    auto it = pressed_.find(id);
    if (it == pressed_.end()) return;
    // Copied and erased before the callback, so a handler that changes pressed_ cannot pull the
    // entry away from under this method.
    const Press press = it->second;
    pressed_.erase(it);
    UiSelectable* w = press.widget.get();
    if (!w) return;
    // The target is looked up afresh, so a widget that was covered or stopped accepting the
    // pointer since the press gets false.
    const bool over = !cancelled && uiPointerTarget(engine, p) == w;
    w->pointerUp({id, p, press.pressPosition}, over);
}

void PointerRouter::update(Engine& engine) {
    const InputSystem& in = engine.input();
    std::set<int> present;
    for (const Touch& t : in.touches()) {
        present.insert(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began:
            down(engine, t.fingerId, t.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            move(t.fingerId, t.position);
            break;
        case TouchPhase::Ended:
            up(engine, t.fingerId, t.position, false);
            break;
        case TouchPhase::Canceled:
            up(engine, t.fingerId, t.position, true);
            break;
        }
    }
    // A finger that vanished without an end is cancelled.
    std::vector<int> lost;
    // Ids are gathered first because up() erases from pressed_, which would break this loop. The
    // mouse has no touch entry, so it is left out.
    for (const auto& [id, press] : pressed_)
        if (id != PointerEvent::kMousePointer && !present.count(id)) lost.push_back(id);
    for (int id : lost)
        up(engine, id, {}, true);

    const int mouse = PointerEvent::kMousePointer;
    const Vec2 mp = in.mousePosition();
    if (in.getMouseButtonDown(0) && in.touchCount() == 0) {
        // Set even if the press hits nothing. A press made during touches leaves it false, so its
        // later release is ignored.
        mouseHeld_ = true;
        down(engine, mouse, mp);
    } else if (mouseHeld_ && in.getMouseButtonUp(0)) {
        mouseHeld_ = false;
        up(engine, mouse, mp, false);
    } else if (mouseHeld_ && in.getMouseButton(0)) {
        move(mouse, mp);
    } else if (mouseHeld_) {
        // The button is up but no release was seen, so the press is cancelled instead of staying
        // held.
        mouseHeld_ = false;
        up(engine, mouse, mp, true);
    }
}

} // namespace eng
