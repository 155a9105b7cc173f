// Turning a turret by hand: writers put a turn order (-1, 0, +1) under the preference key "leftright",
// and turretRotate turns its node by it every frame. barrelRotation pins a node's local rotation; the
// dontRotate components switch those two off once the game is over.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/input/input.hpp"
#include "platform/math/rect.hpp"

namespace turret_turning {
inline constexpr const char* kTurnKey = "leftright";
inline constexpr const char* kPitchKey = "updown";
} // namespace turret_turning

// On-screen turn buttons.
class touchbtn : public eng::ComponentOf<touchbtn> {
public:
    static void describe(eng::ClassBuilder<touchbtn>& c);
    void pointerDown();
    void pointerUp();
    void pointleft();
    void pointright();
    void stop();
};

// Horizontal swipes in the middle of the screen: one turn order per finger. By default the swipe looks at
// the touches only while the first touch of the frame lies in its area; with `anyFinger` (a scene's choice,
// for two-thumb play) a finger that goes down in the area swipes whatever other fingers are doing.
class SmoothMoveSwipe : public eng::ComponentOf<SmoothMoveSwipe> {
public:
    bool anyFinger = false;
    eng::Rect touchableArea;
    eng::Touch initTouch;
    bool swiped = false;

    static void describe(eng::ClassBuilder<SmoothMoveSwipe>& c);
    void onUpdate() override;
    void onDisable() override; // a swipe taken away mid-turn stops the turn

private:
    static bool ended(const eng::Touch& t);
    void take(const eng::Touch& t); // a movement of the finger that went down in the area
    void followFinger();            // the anyFinger rule
    void finishSwipe();             // the finger lifted: the turn stops and the next finger may swipe
    bool following_ = false;        // anyFinger: initTouch is a finger that is still down
};

// Touching the right or left half of the screen turns right or left.
class touchCanmera : public eng::ComponentOf<touchCanmera> {
public:
    float ScreenWidth = 0;

    static void describe(eng::ClassBuilder<touchCanmera>& c);
    void onStart() override;
    void onUpdate() override;
};

// Turns its node about its local vertical axis by the turn order, `speed` degrees per 1/60 s at full rate.
// The order is set to 0 when the turner starts.
class turretRotate : public eng::ComponentOf<turretRotate> {
public:
    float speed = 0;
    float aaa = 0.4f;
    float bbb = 0.1f;
    float ccc = 0.1f;

    // A frame longer than this many 1/60 s (a stall) turns no further.
    static constexpr int kMaxStepsPerFrame = 30;
    static constexpr float kNoStep = 1e-4f; // rounding left over from a frame of whole steps

    static void describe(eng::ClassBuilder<turretRotate>& c);
    void onStart() override;
    void onUpdate() override;
};

// Holds its node's local rotation at zero.
class barrelRotation : public eng::ComponentOf<barrelRotation> {
public:
    eng::Vec3 rot;

    static void describe(eng::ClassBuilder<barrelRotation>& c);
    void onStart() override;
    void onUpdate() override;
};

class dontRotateTurret : public eng::ComponentOf<dontRotateTurret> {
public:
    bool gameOver = false;
    static eng::Ref<dontRotateTurret> drt; // the first instance created

    static void describe(eng::ClassBuilder<dontRotateTurret>& c);
    void onCreate() override;
    void onUpdate() override;
    static void resetClassWideState() { drt.reset(); }
};

class dontRotateBarrel : public eng::ComponentOf<dontRotateBarrel> {
public:
    bool gameOver = false;
    static eng::Ref<dontRotateBarrel> drb; // the first instance created

    static void describe(eng::ClassBuilder<dontRotateBarrel>& c);
    void onCreate() override;
    void onUpdate() override;
    static void resetClassWideState() { drb.reset(); }
};
