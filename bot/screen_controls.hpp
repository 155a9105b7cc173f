// Where the touch controls are on the screen this frame, found from the nodes that draw them: the drive
// stick's knob, the fire button and its readiness, the swipe area that turns the turret, and any canvas
// button by its node's name. Nothing is assumed about pixels; a control that is not there reads empty.
#pragma once
#include "platform/math/rect.hpp"
#include <optional>
#include <string_view>

namespace eng {
class Engine;
class Node;
} // namespace eng

namespace bot {

struct StickPlace {
    eng::Vec2 centre; // the knob's centre at rest: a finger lands here to take the stick
    eng::Vec2 travel; // how far the finger moves from the centre for a full deflection on each axis
};

struct TouchControls {
    std::optional<StickPlace> stick;
    std::optional<eng::Rect> fire;
    bool fireReady = false; // the reload bar is full and the button takes a touch
    std::optional<eng::Rect> swipeArea;
};

TouchControls findTouchControls(const eng::Engine& engine);

// The screen rectangle of a button the player can press now: an interactable button on an active node
// named `name` (persistent nodes included). With several, the one on top.
std::optional<eng::Rect> findButton(const eng::Engine& engine, std::string_view name);
// The same, below the root nodes of that name only (every root when `rootName` is empty).
std::optional<eng::Rect> findButtonUnder(const eng::Engine& engine, std::string_view rootName,
                                         std::string_view name);

} // namespace bot
