#include "controls/turret_turning.hpp"
#include "core/frame_rate.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/prefs.hpp"
#include <algorithm>
#include <cmath>

using namespace eng;
using turret_turning::kPitchKey;
using turret_turning::kTurnKey;

Ref<dontRotateTurret> dontRotateTurret::drt;
Ref<dontRotateBarrel> dontRotateBarrel::drb;

// ---------- touchbtn ----------

void touchbtn::describe(ClassBuilder<touchbtn>& c) {
    c.message<&touchbtn::pointleft>(tank::msg::pointleft)
        .message<&touchbtn::pointright>(tank::msg::pointright)
        .message<&touchbtn::stop>(tank::msg::stop);
}
ENG_COMPONENT_CLASS(touchbtn);

void touchbtn::pointerDown() {
    Prefs::setInt(kTurnKey, 1);
}
void touchbtn::pointerUp() {
    Prefs::setInt(kTurnKey, 0);
}
void touchbtn::pointleft() {
    Prefs::setInt(kTurnKey, 1);
}
void touchbtn::pointright() {
    Prefs::setInt(kTurnKey, -1);
}
void touchbtn::stop() {
    Prefs::setInt(kTurnKey, 0);
}

// ---------- SmoothMoveSwipe ----------

void SmoothMoveSwipe::describe(ClassBuilder<SmoothMoveSwipe>& c) {
    c.field("anyFinger", &SmoothMoveSwipe::anyFinger)
        .field("touchableArea", &SmoothMoveSwipe::touchableArea)
        .field("swiped", &SmoothMoveSwipe::swiped);
}
ENG_COMPONENT_CLASS(SmoothMoveSwipe);

void SmoothMoveSwipe::onUpdate() {
    const float w = static_cast<float>(node().engine()->screenWidth());
    const float h = static_cast<float>(node().engine()->screenHeight());
    touchableArea = Rect(0.15f * w, 0.3f * h, 0.6f * w, 0.7f * h);
    if (anyFinger) return followFinger();
    const int count = Input::touchCount();
    if (count == 0) return;
    if (!touchableArea.contains(Input::getTouch(0).position)) {
        // The end of the swiping finger counts wherever it lifts: a finger that slid off the area would
        // otherwise leave the turret turning, and the next finger unable to swipe.
        for (int i = 0; i < count; ++i)
            if (const Touch t = Input::getTouch(i); swiped && t.fingerId == initTouch.fingerId && ended(t))
                finishSwipe();
        return;
    }
    for (int i = 0; i < count; ++i) {
        const Touch t = Input::getTouch(i);
        if (t.phase == TouchPhase::Began)
            initTouch = t;
        else
            take(t);
    }
}

void SmoothMoveSwipe::followFinger() {
    bool present = false;
    for (const Touch& t : node().engine()->input().touches()) {
        if (t.phase == TouchPhase::Began) {
            if (!following_ && touchableArea.contains(t.position)) {
                initTouch = t;
                swiped = false;
                following_ = present = true;
            }
        } else if (following_ && t.fingerId == initTouch.fingerId) {
            present = true;
            take(t);
        }
    }
    if (following_ && !present) finishSwipe(); // gone without an end
}

void SmoothMoveSwipe::take(const Touch& t) {
    if (t.phase == TouchPhase::Moved && !swiped) {
        float dx = initTouch.position.x - t.position.x;
        float dy = initTouch.position.y - t.position.y;
        if (std::sqrt(dx * dx + dy * dy) > 30) {
            if (dx > 0 && std::fabs(dx) > std::fabs(dy))
                Prefs::setInt(kTurnKey, -1);
            else if (dx < 0 && std::fabs(dx) > std::fabs(dy))
                Prefs::setInt(kTurnKey, 1);
            swiped = true;
        }
    } else if (ended(t)) {
        finishSwipe();
    }
}

void SmoothMoveSwipe::onDisable() {
    if (swiped || following_) finishSwipe();
}

bool SmoothMoveSwipe::ended(const Touch& t) {
    // A cancelled finger (the system took the touch away) has lifted as surely as an ended one.
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

void SmoothMoveSwipe::finishSwipe() {
    initTouch = Touch{};
    swiped = false;
    following_ = false;
    Prefs::setInt(kTurnKey, 0);
    Prefs::setInt(kPitchKey, 0);
}

// ---------- touchCanmera ----------

void touchCanmera::describe(ClassBuilder<touchCanmera>& c) {
    c.field("ScreenWidth", &touchCanmera::ScreenWidth);
}
ENG_COMPONENT_CLASS(touchCanmera);

void touchCanmera::onStart() {
    ScreenWidth = static_cast<float>(node().engine()->screenWidth());
}

void touchCanmera::onUpdate() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::getTouch(i);
        if (t.position.x > ScreenWidth / 2)
            Prefs::setInt(kTurnKey, 1);
        else if (t.position.x < ScreenWidth / 2)
            Prefs::setInt(kTurnKey, -1);
    }
}

// ---------- turretRotate ----------

void turretRotate::describe(ClassBuilder<turretRotate>& c) {
    c.field("speed", &turretRotate::speed)
        .field("aaa", &turretRotate::aaa)
        .field("bbb", &turretRotate::bbb)
        .field("ccc", &turretRotate::ccc);
}
ENG_COMPONENT_CLASS(turretRotate);

void turretRotate::onStart() {
    aaa = 0.1f;
    // The order lives in the preference store, so one left from an earlier run or scene would turn the
    // turret with nobody touching it: every turner starts at rest.
    Prefs::setInt(kTurnKey, 0);
}

void turretRotate::onUpdate() {
    // The rate is per 1/60 s of frame time: at 60 frames per second the first turning frame turns by
    // 0.4 x speed and later ones by 0.5 x speed; a longer frame takes as many such steps as it spans.
    const float order = static_cast<float>(Prefs::getInt(kTurnKey));
    float left = tank::rateFrames();
    for (int i = 0; i < kMaxStepsPerFrame && left > kNoStep; ++i) {
        const float step = std::min(left, 1.0f);
        left -= step;
        if (aaa <= 0.5f) {
            node().rotate(Vec3::up(), speed * aaa * order * step, Space::Self);
            aaa = std::min(aaa + 0.2f, 0.5f);
        }
        if (aaa >= 0.5f) aaa = 0.5f;
        if (order == 0) aaa = 0.4f;
    }
}

// ---------- barrelRotation ----------

void barrelRotation::describe(ClassBuilder<barrelRotation>& c) {
    c.field("rot", &barrelRotation::rot);
}
ENG_COMPONENT_CLASS(barrelRotation);
void barrelRotation::onStart() {
    rot = {};
}
void barrelRotation::onUpdate() {
    node().setLocalEulerAngles(rot);
}

// ---------- switch-offs ----------

void dontRotateTurret::describe(ClassBuilder<dontRotateTurret>& c) {
    c.field("gameOver", &dontRotateTurret::gameOver);
}
ENG_COMPONENT_CLASS(dontRotateTurret);

void dontRotateTurret::onCreate() {
    // A later instance leaves a filled reference alone but still runs its own update.
    if (!drt) drt = this;
}

void dontRotateTurret::onUpdate() {
    if (!gameOver) return;
    // Repeated every frame while gameOver holds, so a mover enabled again elsewhere is switched
    // off at the next update. Clearing gameOver does not enable it.
    if (auto* t = node().getComponent<turretRotate>()) t->setEnabled(false);
}

void dontRotateBarrel::describe(ClassBuilder<dontRotateBarrel>& c) {
    c.field("gameOver", &dontRotateBarrel::gameOver);
}
ENG_COMPONENT_CLASS(dontRotateBarrel);

void dontRotateBarrel::onCreate() {
    if (!drb) drb = this;
}

void dontRotateBarrel::onUpdate() {
    if (!gameOver) return;
    if (auto* b = node().getComponent<barrelRotation>()) b->setEnabled(false);
}

// Class-wide fields go back to their program-start values with every other class's.
namespace {
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::dontRotateTurret::resetClassWideState);
[[maybe_unused]] const bool kJoined1 = eng::class_wide::join(&::dontRotateBarrel::resetClassWideState);
} // namespace
