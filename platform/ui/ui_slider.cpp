/*
 * Keeps a number within a range, lets a pointer set it and draws it as a bar with a round handle.
 * Pointer positions become a fraction along the bar, then a value through setNormalizedValue and
 * setValue, which notifies listeners and the message target only on a real change. Drawing goes
 * the other way, from value to fraction to pixels. The stored number is constrained both when
 * written and when read, so the range may be changed at any time.
 */
#include "platform/ui/ui_slider.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/log.hpp"
#include "platform/core/node.hpp"
#include "platform/math/mathf.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/paint_util.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

void UiSlider::describe(ClassBuilder<UiSlider>& c) {
    c.field("minValue", &UiSlider::minValue)
        .field("maxValue", &UiSlider::maxValue)
        .field("wholeNumbers", &UiSlider::wholeNumbers)
        .field("value", &UiSlider::value_)
        .field("interactable", &UiSlider::interactable)
        .field("color", &UiSlider::color)
        .field("fillColor", &UiSlider::fillColor)
        .field("showHandle", &UiSlider::showHandle)
        .field("valueChangedTarget", &UiSlider::valueChangedTarget)
        .field("valueChangedMessage", &UiSlider::valueChangedMessage);
}
ENG_COMPONENT_CLASS(UiSlider);

float UiSlider::constrain(float v) const {
    // The bounds may be given in reverse, but a clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = mathf::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float UiSlider::value() const {
    return constrain(value_);
}

void UiSlider::setValueWithoutNotify(float v) {
    if (std::isnan(v)) {
        Log::warning("UiSlider on '" + node().name() + "': a value that is not a number was ignored.");
        return;
    }
    value_ = constrain(v);
}

void UiSlider::setValue(float v) {
    // Constrained values are compared, not raw ones: with whole numbers, going from 3.2 to 3.4 is
    // 3 both times and notifies nobody. A refused NaN also leaves the two equal.
    const float before = value();
    setValueWithoutNotify(v);
    const float now = value();
    if (now == before) return;
    onValueChanged.invoke(now);
    if (Node* t = valueChangedTarget.get(); t && !valueChangedMessage.empty())
        t->send(MessageId(valueChangedMessage), now);
}

float UiSlider::normalizedValue() const {
    // Equal bounds would divide by zero. Reversed ones work: from 10 to 0, the value 2.5 gives
    // -7.5 / -10 = 0.75.
    if (maxValue == minValue) return 0;
    return mathf::clamp01((value() - minValue) / (maxValue - minValue));
}

void UiSlider::setNormalizedValue(float t) {
    setValue(mathf::lerpUnclamped(minValue, maxValue, mathf::clamp01(t)));
}

void UiSlider::setFromPointer(Vec2 p) {
    // The rectangle counts from the lower-left corner, unlike the flipped one in draw(), so
    // BottomToTop is the direct case here and TopToBottom the mirrored one.
    const Rect r = screenRect();
    float t = 0;
    switch (direction) {
    case SliderDirection::LeftToRight:
        // A bar without width has no position to read and yields fraction 0, which sets minValue.
        t = r.width > 0 ? (p.x - r.x) / r.width : 0;
        break;
    case SliderDirection::RightToLeft:
        t = r.width > 0 ? 1 - (p.x - r.x) / r.width : 0;
        break;
    case SliderDirection::BottomToTop:
        t = r.height > 0 ? (p.y - r.y) / r.height : 0;
        break;
    case SliderDirection::TopToBottom:
        t = r.height > 0 ? 1 - (p.y - r.y) / r.height : 0;
        break;
    }
    // A drag past either end gives a fraction outside 0 to 1; setNormalizedValue clamps it, so the
    // slider rests at its end.
    setNormalizedValue(t);
}

void UiSlider::pointerDown(const PointerEvent& e) {
    UiSelectable::pointerDown(e);
    // A press moves the value to the pointer at once, without waiting for a drag.
    if (acceptsPointer()) setFromPointer(e.position);
}

void UiSlider::pointerDrag(const PointerEvent& e) {
    if (acceptsPointer()) setFromPointer(e.position);
}

void UiSlider::draw(DrawList& out, const UiPaint& paint) const {
    // Created at the first draw and shared by all sliders from then on.
    static const TexturePtr handle = Texture::circle(64);
    const Rect r = paint::toTopLeft(screenRect(), paint.screenHeight);
    out.addRect(r, nullptr, paint::multiply(color, paint.tint));
    const float t = normalizedValue();
    Rect fill = r;
    // The middle of the fill's moving edge, where the handle is centred.
    Vec2 end;
    switch (direction) {
    case SliderDirection::LeftToRight:
        fill.width = r.width * t;
        end = {r.x + fill.width, r.y + r.height * 0.5f};
        break;
    case SliderDirection::RightToLeft:
        fill.x = r.x + r.width * (1 - t), fill.width = r.width * t;
        end = {fill.x, r.y + r.height * 0.5f};
        break;
    case SliderDirection::BottomToTop:
        // Here y grows downwards, so filling from the bottom moves the top edge: 100 high at 0.3
        // starts 70 below the top and is 30 high.
        fill.y = r.y + r.height * (1 - t), fill.height = r.height * t;
        end = {r.x + r.width * 0.5f, fill.y};
        break;
    case SliderDirection::TopToBottom:
        fill.height = r.height * t;
        end = {r.x + r.width * 0.5f, r.y + fill.height};
        break;
    }
    if (t > 0) out.addRect(fill, fillTexture, paint::multiply(fillColor, paint.tint));
    if (showHandle && interactable) {
        const bool horizontal =
            direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
        // The handle is wider than the bar is thick: a 20 pixel bar gets a 32 pixel circle, 6 over
        // on each side. At either end of the range half of it lies beyond the bar.
        const float d = (horizontal ? r.height : r.width) * 1.6f;
        out.addRect({end.x - d * 0.5f, end.y - d * 0.5f, d, d}, handle,
                    paint::multiply(handleColor, paint.tint));
    }
}

} // namespace eng
