#include "platform/core/screen.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// The two insets of one axis as they fit a side of `length`: each finite and 0 or more, together leaving
// at least one pixel (shrunk in proportion when they would not).
void fit(float length, float& low, float& high) {
    low = std::isfinite(low) ? std::max(low, 0.0f) : 0.0f;
    high = std::isfinite(high) ? std::max(high, 0.0f) : 0.0f;
    const float room = std::max(length - 1, 0.0f);
    if (low + high > room && low + high > 0) {
        const float k = room / (low + high);
        low *= k, high *= k;
    }
}
} // namespace

Rect insetRect(float width, float height, const ScreenInsets& insets) {
    float l = insets.left, r = insets.right, b = insets.bottom, t = insets.top;
    fit(width, l, r);
    fit(height, b, t);
    return {l, b, std::max(width - l - r, 0.0f), std::max(height - b - t, 0.0f)};
}

} // namespace eng
