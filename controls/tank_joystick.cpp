#include "controls/tank_joystick.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace eng;

// The entries are references that may have gone empty, so each is checked before use. Clearing
// enumeratedJoysticks makes the next update of a ready joystick gather the list again.
std::vector<Ref<Tank_Joystick>> Tank_Joystick::joysticks;
bool Tank_Joystick::enumeratedJoysticks = false;

namespace {

std::string rectText(const Rect& r) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height);
    return buf;
}

// Puts a canvas image at a pixel rectangle: its UiRect is anchored at the parent's lower-left corner.
void placeImage(UiImage& image, const Rect& r) {
    // The rectangle is in screen pixels, while a UiRect works in canvas units relative to its
    // parent. With the parent's corner at x 20 and a canvas scale of 2, pixel 100 becomes (100 -
    // 20) / 2 = 40.
    Node& n = image.node();
    UiRect* ui = n.getComponent<UiRect>();
    if (!ui) ui = n.addComponent<UiRect>();
    Rect parent;
    if (n.parent()) {
        parent = uiScreenRect(*n.parent());
    } else if (const Engine* e = n.engine() ? n.engine() : Engine::current()) {
        parent = {0, 0, float(e->screenWidth()), float(e->screenHeight())};
    }
    const Canvas* canvas = Canvas::rootOf(n);
    // A missing canvas or a scale that is not positive counts as 1, which keeps the divisions
    // below valid.
    const float k = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    // With both anchors on one point, sizeDelta is the full size; with the pivot at the lower
    // left, anchoredPosition is the corner.
    ui->anchorMin = ui->anchorMax = {0, 0};
    ui->pivot = {0, 0};
    ui->anchoredPosition = Vec2{r.x - parent.x, r.y - parent.y} / k;
    ui->sizeDelta = Vec2{r.width, r.height} / k;
}

bool isEnded(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

} // namespace

void Tank_Joystick::resetClassWideState() {
    position = {};
    joysticks.clear();
    enumeratedJoysticks = false;
}

void Tank_Joystick::describe(ClassBuilder<Tank_Joystick>& c) {
    using J = Tank_Joystick;
    c.field("touchPad", &J::touchPad)
        .field("touchPadPressed", &J::touchPadPressed)
        .field("touchPadReleased", &J::touchPadReleased)
        .field("touchZone", &J::touchZone)
        .field("touchPadDrag", &J::touchPadDrag)
        .field("maximumOffset", &J::maximumOffset)
        .field("deadZone", &J::deadZone)
        .field("normalize", &J::normalize)
        .field("roundVertical", &J::roundVertical)
        .field("roundHorizontal", &J::roundHorizontal)
        .field("roundThreshold", &J::roundThreshold)
        .field("base", &J::base)
        .field("placement", &J::placement)
        .field("lastFingerId", &J::lastFingerId)
        .field("fingerDownPos", &J::fingerDownPos)
        .field("fingerDownTime", &J::fingerDownTime)
        .field("gui", &J::gui)
        .field("guiImage", &J::guiImage)
        .field("defaultRect", &J::defaultRect)
        .field("guiBoundary", &J::guiBoundary)
        .field("guiTouchOffset", &J::guiTouchOffset)
        .field("guiCenter", &J::guiCenter);
    c.message<&J::ResetJoystick>(tank::msg::ResetJoystick)
        .message<&J::LatchedFinger>(tank::msg::LatchedFinger)
        .message<&J::Disable>(tank::msg::Disable);
}
ENG_COMPONENT_CLASS(Tank_Joystick);

// --- the knob, whichever kind of image it is ---

Rect Tank_Joystick::knobRect() const {
    // A screen texture takes precedence over a canvas image, here and in the other knob methods.
    // For a canvas image the last pixel rectangle is kept in imageRect_, since the image itself
    // holds converted units.
    if (ScreenTexture* t = gui.get()) return t->pixelInset;
    return imageRect_;
}

bool Tank_Joystick::knobHit(Vec2 p) const {
    if (ScreenTexture* t = gui.get()) return t->hitTest(p);
    if (UiImage* i = guiImage.get()) return i->screenRect().contains(p);
    return false;
}

Rect Tank_Joystick::reach() const {
    if (touchPad) return touchZone;
    return {guiBoundary.min.x, guiBoundary.min.y, defaultRect.width + 2 * guiTouchOffset.x,
            defaultRect.height + 2 * guiTouchOffset.y};
}

void Tank_Joystick::setKnobRect(const Rect& r) {
    imageRect_ = r;
    if (ScreenTexture* t = gui.get()) {
        t->pixelInset = r;
    } else if (UiImage* i = guiImage.get()) {
        placeImage(*i, r);
    }
}

void Tank_Joystick::setKnobAlpha(float a) {
    if (ScreenTexture* t = gui.get()) {
        t->color.a = a;
    } else if (UiImage* i = guiImage.get()) {
        i->color.a = a;
    }
}

bool Tank_Joystick::knobHasImage() const {
    if (ScreenTexture* t = gui.get()) return t->texture != nullptr;
    if (UiImage* i = guiImage.get()) return i->texture != nullptr;
    return false;
}

void Tank_Joystick::placeBase(const Rect& r) {
    Node* b = base.get();
    if (!b) return;
    // A base with nothing to draw is plain to see and leaves the stick working.
    if (auto* t = b->getComponent<ScreenTexture>()) {
        t->pixelInset = r;
    } else if (auto* i = b->getComponent<UiImage>()) {
        placeImage(*i, r);
    }
}

// --- set-up ---

void Tank_Joystick::onStart() {
    // A joystick of a newly loaded scene is not in the list gathered for the old one.
    if (enumeratedJoysticks &&
        std::find(joysticks.begin(), joysticks.end(), Ref<Tank_Joystick>(this)) == joysticks.end())
        enumeratedJoysticks = false;

    if (!gui) gui = getComponent<ScreenTexture>();
    if (!gui && !guiImage) guiImage = getComponent<UiImage>();
    // The set-up warnings below name errors that would otherwise show only as a dead or mis-hit stick.
    if (!gui && !guiImage) {
        Log::warning("Tank_Joystick '" + node().name() +
                     "' has no knob: put a screen texture or a canvas image on its node. It stays idle.");
        return;
    }
    if (gui) {
        const Vec3 s = gui->node().lossyScale();
        if (s.x != 0 || s.y != 0)
            Log::warning("Tank_Joystick '" + node().name() +
                         "': the knob's node is scaled, so it is drawn larger than its pixel rectangle.");
    }
    for (float* d : {&deadZone.x, &deadZone.y}) {
        if (std::isfinite(*d) && *d >= 0 && *d <= 1) continue;
        const float fixed = std::isfinite(*d) ? mathf::clamp01(*d) : 0.0f;
        Log::warning("Tank_Joystick '" + node().name() + "': dead zone " + std::to_string(*d) +
                     " is outside 0..1; using " + std::to_string(fixed) + ".");
        *d = fixed;
    }
    if (!std::isfinite(maximumOffset) || maximumOffset <= 0) {
        Log::warning("Tank_Joystick '" + node().name() + "': maximumOffset " + std::to_string(maximumOffset) +
                     " leaves the knob no travel; using 0.5.");
        maximumOffset = 0.5f;
    }
    ready_ = true;

    // Sized from the screen width on both sides, so the knob is square, unless the scene places it; fixed
    // once.
    const Engine& e = *node().engine();
    const float w = float(e.screenWidth()), h = float(e.screenHeight());
    const bool placed = placement.width > 0 && placement.height > 0;
    const Rect rect = placed ? placement : Rect{w * 0.038f, h * 0.07f, w * 0.15f, w * 0.15f};
    setKnobRect(rect);
    defaultRect = rect;

    if (touchPad) {
        if (knobHasImage()) touchZone = rect;
        Log::debug("  rect = " + rectText(rect));
        placeBase(touchZone);
        setKnobAlpha(touchPadReleased);
        return;
    }
    guiTouchOffset = {defaultRect.width * maximumOffset, defaultRect.height * maximumOffset};
    const Vec2 corner{defaultRect.x, defaultRect.y};
    guiCenter = corner + guiTouchOffset;
    guiBoundary.min = corner - guiTouchOffset;
    guiBoundary.max = corner + guiTouchOffset;
    placeBase(reach());
}

void Tank_Joystick::gatherJoysticks() {
    joysticks.clear();
    for (Tank_Joystick* j : node().engine()->findComponents<Tank_Joystick>())
        joysticks.emplace_back(j);
    enumeratedJoysticks = true;
}

// --- every frame ---

void Tank_Joystick::onUpdate() {
    if (!ready_) return;
    if (!enumeratedJoysticks) gatherJoysticks();

    bool computed = false; // this joystick produced a value this frame
    Vec2 value;
    const int count = Input::touchCount();
    std::vector<int> overKnob;
    if (count == 0) {
        ResetJoystick();
    } else {
        for (int i = 0; i < count; ++i) {
            const Touch t = Input::getTouch(i);
            const Vec2 wanted = t.position - guiTouchOffset;
            const bool hit = touchPad ? touchZone.contains(t.position) : knobHit(t.position);
            // Only a finger that comes onto the knob latches it: one that was already resting there (taken
            // over by another finger, or by another joystick) would otherwise grab it back every frame. A
            // finger that has just gone down is new, even if its id was on the knob a frame ago.
            const bool wasOver = t.phase != TouchPhase::Began &&
                                 std::find(fingersOverKnob_.begin(), fingersOverKnob_.end(), t.fingerId) !=
                                     fingersOverKnob_.end();
            if (hit && !isEnded(t.phase)) overKnob.push_back(t.fingerId);
            if (hit && !wasOver && lastFingerId != t.fingerId) {
                if (touchPad) {
                    setKnobAlpha(touchPadPressed);
                    fingerDownPos = t.position;
                    fingerDownTime = Time::time();
                }
                lastFingerId = t.fingerId;
                for (const Ref<Tank_Joystick>& other : joysticks)
                    if (Tank_Joystick* j = other.get(); j && j != this) j->LatchedFinger(t.fingerId);
            }
            if (lastFingerId == t.fingerId) {
                if (!touchPad) {
                    const Rect r = knobRect();
                    const float x = mathf::clamp(wanted.x, guiBoundary.min.x, guiBoundary.max.x);
                    const float y = mathf::clamp(wanted.y, guiBoundary.min.y, guiBoundary.max.y);
                    setKnobRect({x, y, r.width, r.height});
                } else if (touchPadDrag) {
                    const Vec2 half = touchZone.size() * 0.5f;
                    const Vec2 d = t.position - fingerDownPos;
                    value = {half.x > 0 ? mathf::clamp(d.x / half.x, -1.0f, 1.0f) : 0.0f,
                             half.y > 0 ? mathf::clamp(d.y / half.y, -1.0f, 1.0f) : 0.0f};
                    computed = true;
                }
                if (isEnded(t.phase)) {
                    ResetJoystick();
                    computed = false;
                }
            }
        }
    }
    fingersOverKnob_ = std::move(overKnob);

    if (!touchPad) {
        const Rect r = knobRect();
        auto axis = [](float corner, float offset, float centre, float lo, float hi) {
            if (offset <= 0) return 0.0f;
            if (corner >= hi) return 1.0f; // exact at the ends of the travel, whatever the rounding
            if (corner <= lo) return -1.0f;
            return mathf::clamp((corner + offset - centre) / offset, -1.0f, 1.0f);
        };
        value = {axis(r.x, guiTouchOffset.x, guiCenter.x, guiBoundary.min.x, guiBoundary.max.x),
                 axis(r.y, guiTouchOffset.y, guiCenter.y, guiBoundary.min.y, guiBoundary.max.y)};
        computed = true;
    }
    // A pad that computed nothing this frame leaves the published value alone: shaping it here would
    // shape again what another joystick published (a dead zone of 0.2 with normalising turns a stick's
    // 0.6 into 0.5).
    if (!computed) return;
    position = {shape(value.x, deadZone.x, roundHorizontal), shape(value.y, deadZone.y, roundVertical)};
}

// Values inside the dead zone become 0. With normalize on, the rest is stretched so that output
// starts from 0 at the zone's edge: 0.6 with a dead zone of 0.2 gives 0.4 / 0.8 = 0.5. Snapping
// applies only to normalized values, and a dead zone of 1 leaves no span, so the result is 0.
float Tank_Joystick::shape(float v, float dead, bool snap) const {
    if (std::fabs(v) < dead) return 0;
    if (!normalize) return v;
    const float span = 1 - dead;
    if (span <= 0 || v == 0) return 0;
    const float r = (v > 0 ? 1.0f : -1.0f) * (std::fabs(v) - dead) / span;
    return snap ? RoundPosition(r) : r;
}

// Gives -1, 0 or 1. A value equal to the threshold still counts as 0.
float Tank_Joystick::RoundPosition(float value) const {
    if (value > 0 && value > roundThreshold) return 1;
    if (value < 0 && value < -roundThreshold) return -1;
    return 0;
}

// Before set-up has finished, defaultRect and the knob are not usable, so only the state is
// cleared. A lastFingerId of -1 means that no finger is held.
void Tank_Joystick::ResetJoystick() {
    if (ready_) setKnobRect(defaultRect);
    lastFingerId = -1;
    position = {};
    fingerDownPos = {};
    if (touchPad && ready_) setKnobAlpha(touchPadReleased);
}

// Another joystick has taken this finger. A stick holding a different finger, or none, is left
// alone.
void Tank_Joystick::LatchedFinger(int fingerId) {
    if (lastFingerId == fingerId) ResetJoystick();
}

// Dropping the flag makes the remaining joysticks gather their list afresh.
void Tank_Joystick::Disable() {
    node().setActive(false);
    enumeratedJoysticks = false;
}

// A held stick that goes away (Disable, deactivation, removal) would leave the tank driving on its last
// value.
void Tank_Joystick::onDisable() {
    // An idle stick must not reset here, since that would zero the value another joystick is
    // publishing.
    if (lastFingerId != -1) ResetJoystick();
    // With the list empty, a finger resting on the knob when the stick is enabled again counts as
    // new and can latch it.
    fingersOverKnob_.clear();
}

// Class-wide fields go back to their program-start values with every other class's.
namespace {
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::Tank_Joystick::resetClassWideState);
} // namespace
