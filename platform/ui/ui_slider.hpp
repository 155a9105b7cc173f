// A slider control: a value in minValue..maxValue (whole numbers if asked), shown as a track with a fill and
// a handle, dragged by a pointer when interactable. Every change of the value calls onValueChanged.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/ui_event.hpp"
#include "platform/ui/ui_widget.hpp"
#include <string>

namespace eng {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UiSlider final : public ComponentOf<UiSlider, UiSelectable> {
public:
    UiSlider() { color = Color(0.15f, 0.15f, 0.15f, 0.75f); }

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Color fillColor{0.95f, 0.75f, 0.2f, 1};
    Color handleColor = Color::white();
    bool showHandle = true;
    TexturePtr fillTexture; // empty: plain colour

    UiEvent<float> onValueChanged;
    // Each change also sends a named message with the new value (float) to a node.
    Ref<Node> valueChangedTarget;
    std::string valueChangedMessage;

    static void describe(ClassBuilder<UiSlider>& c);

    // The value, kept inside the range (and rounded for whole numbers) even if the range changed since.
    float value() const;
    void setValue(float v); // notifies when the value changes
    void setValueWithoutNotify(float v);
    float normalizedValue() const; // 0 at minValue, 1 at maxValue
    void setNormalizedValue(float t);

    void draw(DrawList& out, const UiPaint& paint) const override;
    void pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override;

private:
    float constrain(float v) const;
    void setFromPointer(Vec2 p);
    float value_ = 0;
};

} // namespace eng
