/*
 * Draws an image control whole or only in part, as a strip or as a fan round the centre. The
 * control's rectangle is first flipped to top-left coordinates, and all the geometry here works in
 * those, with y growing downwards. Strips cut the texture coordinates along with the rectangle,
 * and the fan derives them from each vertex, so a partial fill uncovers the image and does not
 * squeeze it.
 */
#include "platform/ui/ui_image.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/paint_util.hpp"
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace eng {

namespace {

// Direction on screen (top-left coordinates, y down) for an angle measured clockwise from straight up.
Vec2 screenDir(float deg) {
    const float r = deg * mathf::kDeg2Rad;
    // The cosine is negated because y grows downwards: 0 degrees gives (0, -1), up, and 90 gives
    // (1, 0), right.
    return {std::sin(r), -std::cos(r)};
}

// The point where a ray from the centre of `r` leaves the rectangle.
Vec2 edgePoint(const Rect& r, float deg) {
    const Vec2 c = r.center(), d = screenDir(deg);
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // Each axis gives the distance at which the ray meets its side, and the nearer one is the
    // exit. A component close to zero is skipped, as that side is never reached in practice; the
    // direction has length 1, so the other axis then sets the distance.
    float t = 1e30f;
    if (std::fabs(d.x) > 1e-6f) t = std::min(t, hx / std::fabs(d.x));
    if (std::fabs(d.y) > 1e-6f) t = std::min(t, hy / std::fabs(d.y));
    return c + d * t;
}

} // namespace

void UiImage::describe(ClassBuilder<UiImage>& c) {
    c.field("color", &UiImage::color)
        .field("raycastTarget", &UiImage::raycastTarget)
        .field("fillOrigin", &UiImage::fillOrigin)
        .field("fillClockwise", &UiImage::fillClockwise)
        .field("fillAmount", &UiImage::fillAmount_);
}
ENG_COMPONENT_CLASS(UiImage);

void UiImage::setFillAmount(float v) {
    if (std::isnan(v)) {
        Log::warning("UiImage on '" + node().name() + "': a fill amount that is not a number was ignored.");
        return;
    }
    fillAmount_ = mathf::clamp01(v);
}

void UiImage::draw(DrawList& out, const UiPaint& paint) const {
    const Rect r = paint::toTopLeft(screenRect(), paint.screenHeight);
    const Color col = paint::multiply(color, paint.tint);
    // Clamped here too, because describe() registers the field itself and not setFillAmount.
    const float f = mathf::clamp01(fillAmount_);
    if (fillMethod == FillMethod::None || f >= 1) {
        out.addRect(r, texture, col);
        return;
    }
    if (f <= 0) return;
    switch (fillMethod) {
    case FillMethod::Horizontal: {
        const bool fromRight = fillOrigin == 1;
        // A quarter filled from the right of a 200 pixel wide image at x 0 covers 150 to 200 and
        // samples the texture from 0.75 to 1.
        const Rect part{fromRight ? r.x + r.width * (1 - f) : r.x, r.y, r.width * f, r.height};
        out.addRect(part, texture, col, {}, {fromRight ? 1 - f : 0, 0, f, 1});
        return;
    }
    case FillMethod::Vertical: {
        const bool fromTop = fillOrigin == 1;
        // With y downwards, r.y is the top edge, so a fill from the bottom is the case that has to
        // shift its start.
        const Rect part{r.x, fromTop ? r.y : r.y + r.height * (1 - f), r.width, r.height * f};
        out.addRect(part, texture, col, {}, {0, fromTop ? 0 : 1 - f, 1, f});
        return;
    }
    case FillMethod::Radial360: {
        static constexpr float kStart[4] = {180, 90, 0, 270}; // bottom, right, top, left
        // The double remainder keeps a negative origin inside the table: -1 becomes 3.
        const float start = kStart[((fillOrigin % 4) + 4) % 4];
        const float sweep = 360 * f * (fillClockwise ? 1 : -1);
        // Sample the start, the end and every corner in between, so the fan follows the edges exactly.
        std::vector<float> angles{start};
        // For a 200 by 100 image these are about 63.4, 116.6, 243.4 and 296.6 degrees.
        const float corners[4] = {
            std::atan2(r.width, r.height) * mathf::kRad2Deg, // up-right, measured clockwise from up
            180 - std::atan2(r.width, r.height) * mathf::kRad2Deg,
            180 + std::atan2(r.width, r.height) * mathf::kRad2Deg,
            360 - std::atan2(r.width, r.height) * mathf::kRad2Deg,
        };
        std::vector<float> inner;
        for (float c : corners)
            for (float k = -360; k <= 360; k += 360) {
                // How far the fill travels from the start to this corner, in its own direction.
                // The whole turns added in k find corners past the wrap: clockwise from 180, the
                // corner at 63.4 is reached after 63.4 + 360 - 180 = 243.4 degrees. The sweep is
                // below a full turn here, so no corner enters twice.
                const float rel = (c + k - start) * (fillClockwise ? 1 : -1);
                if (rel > 0 && rel < std::fabs(sweep)) inner.push_back(rel);
            }
        // The corners were collected in table order; the fan needs them in the order the sweep
        // meets them.
        std::sort(inner.begin(), inner.end());
        for (float rel : inner)
            angles.push_back(start + rel * (fillClockwise ? 1 : -1));
        angles.push_back(start + sweep);
        auto vertex = [&](Vec2 p) {
            const Vec2 uv{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
            return OverlayVertex{p, uv, col};
        };
        const OverlayVertex centre = vertex(r.center());
        // Neighbouring angles share a triangle with the centre. Since the corners are among the
        // angles, the outer edge of each triangle runs along a single side.
        for (size_t i = 0; i + 1 < angles.size(); ++i)
            out.addTriangle(centre, vertex(edgePoint(r, angles[i])), vertex(edgePoint(r, angles[i + 1])),
                            texture);
        return;
    }
    default:
        out.addRect(r, texture, col);
    }
}

} // namespace eng
