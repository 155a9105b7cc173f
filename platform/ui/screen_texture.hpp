// A flat image on the screen. Its place: the node's world position gives a viewport point (x, y as fractions
// of the screen, z orders overlapping widgets, higher on top), the node's scale (x, y) a size as fractions of
// the screen centred on that point, and `pixelInset` adds a pixel rectangle. With the node at (0, 0) and
// scale (0, 0) the inset alone is the drawn rectangle, in pixels from the lower-left corner. A rectangle
// that reaches into the safe-area insets is moved the shortest way out of them (screen_layer::keptInside).
// Drawn only while some enabled camera draws the node's layer (or no camera is enabled at all).
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include "platform/math/rect.hpp"
#include "platform/render/texture.hpp"

namespace eng {

class ScreenTexture final : public ComponentOf<ScreenTexture> {
public:
    ScreenTexture() = default;
    explicit ScreenTexture(TexturePtr t, Rect inset = {}) : texture(std::move(t)), pixelInset(inset) {}

    TexturePtr texture;
    Color color = Color::white(); // alpha sets the opacity
    Rect pixelInset;

    static void describe(ClassBuilder<ScreenTexture>& c);

    // The rectangle it is drawn at (out of the safe-area insets), in pixels from the lower-left corner.
    Rect screenRect() const;
    // Whether a screen point (pixels, lower-left origin) lies inside the drawn rectangle.
    bool hitTest(Vec2 screenPoint) const;
    bool hitTest(const Vec3& screenPoint) const { return hitTest(Vec2{screenPoint.x, screenPoint.y}); }
    // Shown: enabled on an active node, and seen through a camera as described above.
    bool isShown() const;

    void onCreate() override;
    void onRemove() override;
};

} // namespace eng
