// Hands touches and the mouse to canvas widgets each frame, before the frame updates: down on the target
// under the point, drags to the pressed widget, up to the pressed widget (a click when it came up over it).
// The mouse counts only while there are no touches, so a mouse that also acts as a touch is not seen twice.
#pragma once
#include "platform/core/object.hpp"
#include "platform/math/vec.hpp"
#include <map>
#include <vector>

namespace eng {

class Engine;
class UiWidget;
class UiSelectable;

// Canvas widgets of the running scene in drawing order (last is topmost).
std::vector<UiWidget*> uiDrawOrder(const Engine& engine);
// The topmost pointer target under a screen point (pixels, lower-left origin), or null.
UiWidget* uiRaycast(const Engine& engine, Vec2 screenPoint);
// The selectable that a pointer going down at the point would reach, or null (nothing or blocked).
UiSelectable* uiPointerTarget(const Engine& engine, Vec2 screenPoint);

class PointerRouter {
public:
    void update(Engine& engine);
    void reset() { pressed_.clear(); }

private:
    struct Press {
        Ref<UiSelectable> widget;
        Vec2 pressPosition;
    };
    void down(Engine& engine, int id, Vec2 p);
    void move(int id, Vec2 p);
    void up(Engine& engine, int id, Vec2 p, bool cancelled);
    std::map<int, Press> pressed_;
    bool mouseHeld_ = false;
};

} // namespace eng
