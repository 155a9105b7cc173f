// Shared rules for screen widgets (internal to the interface layer).
#pragma once
#include "platform/math/vec.hpp"

namespace eng {

class Component;
class Node;

namespace screen_layer {
// The screen size for a widget's engine.
Vec2 screenSize(const Component& c);
// Some enabled camera draws the node's layer, or no camera is enabled at all.
bool seenThroughCameras(const Node& n);
} // namespace screen_layer

} // namespace eng
