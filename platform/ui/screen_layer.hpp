// Shared rules for screen widgets (internal to the interface layer).
#pragma once
#include "platform/math/rect.hpp"
#include "platform/math/vec.hpp"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace eng {

class Component;
class Node;

namespace screen_layer {

// Pixels to the inch at which an interface point is one pixel: the platform's own measure, which counts
// more of them to the inch on a phone, held closer to the eye than a monitor.
#if defined(__ANDROID__) || (defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
inline constexpr float kPointsPerInch = 160;
#else
inline constexpr float kPointsPerInch = 96;
#endif

// The screen size for a widget's engine.
Vec2 screenSize(const Component& c);
// The part of the screen the interface lays out in: the screen inside the safe-area insets, in pixels
// from the lower-left corner.
Rect safeArea(const Component& c);
// Pixels per interface point from the screen's density; 0 when the density is not known.
float pixelsPerPoint(const Component& c);
// A screen widget's rectangle moved the shortest way out of the insets around `area` on each axis where it
// fits between them (one larger than the area, a full-screen image, stays put on that axis). Only insets
// push: without them nothing moves, and one that lies wholly off the screen stays there, out of sight on
// purpose.
Rect keptInside(const Rect& r, const Rect& area, Vec2 screen);
// Some enabled camera draws the node's layer, or no camera is enabled at all.
bool seenThroughCameras(const Node& n);
} // namespace screen_layer

} // namespace eng
