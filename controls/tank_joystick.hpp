// Tank_Joystick: the on-screen drive stick. A finger that lands on the knob latches it; the knob follows the
// finger inside a square travel area and springs back when the finger lifts. Every frame the stick publishes
// its deflection in the class-wide `position` (x right, y up, each -1..1), which the drive reads.
//
// The knob is the screen texture on the joystick's node (its pixel inset is the knob rectangle), or, on a
// canvas, the image on that node (its UiRect is rewritten to the knob rectangle). An optional base node with
// a screen texture or an image is laid over the travel area and stays put.
#pragma once
#include "core/hud_links.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/math/rect.hpp"
#include "platform/math/vec.hpp"
#include <vector>

namespace eng {
class ScreenTexture;
class UiImage;
} // namespace eng

// The class-wide `position` comes from Tank_Joystick_Link.
class Tank_Joystick : public eng::ComponentOf<Tank_Joystick>, public Tank_Joystick_Link {
public:
    // Allowed range of the knob's lower-left corner.
    struct Boundary {
        eng::Vec2 min;
        eng::Vec2 max;
    };

    // --- settings ---
    bool touchPad = false;         // the knob marks a touch zone and does not move
    float touchPadPressed = 0.15f; // knob alpha while held (touch-pad mode)
    float touchPadReleased = 0.025f;
    eng::Rect touchZone; // pixels; the sensitive area in touch-pad mode
    // In touch-pad mode, publish the drag from where the finger went down (a full zone half-size is 1).
    // Off by default: the pad then only marks presses.
    bool touchPadDrag = false;
    float maximumOffset = 0.5f;   // knob travel as a fraction of its size
    eng::Vec2 deadZone;           // per axis, 0..1
    bool normalize = false;       // rescale values outside the dead zone to 0..1
    bool roundVertical = false;   // snap y to -1, 0, 1 (with normalize only)
    bool roundHorizontal = false; // snap x likewise
    float roundThreshold = 0.5f;
    eng::Ref<eng::Node> base; // optional backdrop of the travel area
    // The knob's rest rectangle in pixels, chosen by the scene; empty: 0.038 W, 0.07 H with a side of 0.15 W.
    eng::Rect placement;

    // --- state ---
    int lastFingerId = -1; // latched finger, -1 = none
    eng::Vec2 fingerDownPos;
    float fingerDownTime = 0;
    eng::Ref<eng::ScreenTexture> gui; // the knob as a screen texture
    eng::Ref<eng::UiImage> guiImage;  // the knob as a canvas image (when there is no screen texture)
    eng::Rect defaultRect;
    Boundary guiBoundary;
    eng::Vec2 guiTouchOffset;
    eng::Vec2 guiCenter;

    // --- class-wide, kept across scene loads ---
    // Every joystick of the scene, gathered once. Entries of an earlier scene read empty and are skipped;
    // a joystick that finds itself missing from the list has it gathered again.
    static std::vector<eng::Ref<Tank_Joystick>> joysticks;
    static bool enumeratedJoysticks;
    static void resetClassWideState();

    static void describe(eng::ClassBuilder<Tank_Joystick>& c);
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

    void ResetJoystick();
    void LatchedFinger(int fingerId);
    bool IsFingerDown() const { return lastFingerId != -1; }
    float RoundPosition(float value) const;
    void Disable();

    // The knob's rectangle in pixels from the lower-left corner (the screen texture's inset), and whether
    // a screen point lies on the knob as drawn.
    eng::Rect knobRect() const;
    bool knobHit(eng::Vec2 screenPoint) const;
    // Where a finger works this stick: the whole area the knob can travel over (the touch zone of a pad).
    eng::Rect reach() const;

private:
    void setKnobRect(const eng::Rect& r);
    void setKnobAlpha(float a);
    bool knobHasImage() const;
    void placeBase(const eng::Rect& r);
    void gatherJoysticks();
    float shape(float value, float dead, bool snap) const;

    bool ready_ = false;               // set-up found a knob
    eng::Rect imageRect_;              // the knob as last placed (exact, unlike a canvas read-back)
    std::vector<int> fingersOverKnob_; // fingers that were on the knob in the previous frame
};

// The travel range is a settings/state field of its own kind: two 2-vectors.
namespace eng {
template <> struct FieldTraits<Tank_Joystick::Boundary> {
    static Json toJson(const Tank_Joystick::Boundary& b) {
        return Json{{"min", FieldTraits<Vec2>::toJson(b.min)}, {"max", FieldTraits<Vec2>::toJson(b.max)}};
    }
    static bool fromJson(Tank_Joystick::Boundary& b, const Json& j) {
        if (!j.is_object() || !j.contains("min") || !j.contains("max")) return false;
        Tank_Joystick::Boundary out;
        if (!FieldTraits<Vec2>::fromJson(out.min, j["min"])) return false;
        if (!FieldTraits<Vec2>::fromJson(out.max, j["max"])) return false;
        b = out;
        return true;
    }
    static constexpr bool kHasRefs = false;
    static void remap(Tank_Joystick::Boundary&, const RemapTable&) {}
};
} // namespace eng
