// An image control, optionally filled: only the fraction fillAmount (0..1) is drawn, growing horizontally,
// vertically or round the centre (radial, full circle).
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/ui_widget.hpp"

namespace eng {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class UiImage final : public ComponentOf<UiImage, UiWidget> {
public:
    UiImage() = default;
    explicit UiImage(TexturePtr t, Color c = Color::white()) : texture(std::move(t)) { color = c; }

    TexturePtr texture; // empty: plain colour
    FillMethod fillMethod = FillMethod::None;
    // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    // Radial: the start angle, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;

    static void describe(ClassBuilder<UiImage>& c);

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number is refused with a warning.
    void setFillAmount(float v);

    void draw(DrawList& out, const UiPaint& paint) const override;

protected:
    bool mayBeBackdrop() const override { return true; }

private:
    float fillAmount_ = 1;
};

} // namespace eng
