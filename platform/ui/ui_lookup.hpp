// What the interface shows, for scripts and run reports: the buttons drawn this frame, and where a finger
// would go to tap a button or widget by its node's name.
#pragma once
#include "platform/math/rect.hpp"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

struct VisibleButton {
    std::string name;  // the button's node
    std::string label; // its text (on its node, else the first text below it), or ""
    Rect rect;         // pixels from the lower-left corner
    bool interactable = false;
};

// The buttons drawn on the screen as it stands, in drawing order (the topmost last).
std::vector<VisibleButton> uiVisibleButtons(const Engine& engine);

// The centre of the topmost visible, interactable button (or slider) on a node named `name`, when a finger
// there would reach it; else of the topmost visible pointer target of that name. Nothing, with the reason
// in `error`, when there is no such widget, it is not interactable, or something lies over its centre.
std::optional<Vec2> uiTapPoint(const Engine& engine, std::string_view name, std::string& error);

} // namespace eng
