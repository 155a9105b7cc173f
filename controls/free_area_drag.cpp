/*
 * Turns one finger's drag into view movement, handed on through the shared Free_Area_Drag_Link.
 * Each update first follows the finger already held, then looks for a new one if none is held, and
 * finally publishes the movement as aim or orbit.
 */
#include "controls/free_area_drag.hpp"
#include "cameras/gun_camera.hpp"
#include "controls/game_manager.hpp"
#include "controls/tank_joystick.hpp"
#include "controls/turret_turning.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/pointer_router.hpp"
#include <algorithm>

using namespace eng;

void Free_Area_Drag::describe(ClassBuilder<Free_Area_Drag>& c) {
    c.field("fingerId", &Free_Area_Drag::fingerId).field("lastPosition", &Free_Area_Drag::lastPosition);
}
ENG_COMPONENT_CLASS(Free_Area_Drag);

// Only active, enabled controls block a point; the canvas is asked last, once no touch rectangle
// has claimed it.
bool Free_Area_Drag::isFree(Vec2 p) const {
    Engine& engine = *node().engine();
    for (const Tank_Joystick* j : engine.findComponents<Tank_Joystick>())
        if (j->isActiveAndEnabled() && j->reach().contains(p)) return false;
    for (const Game_Manager* g : engine.findComponents<Game_Manager>())
        if (g->isActiveAndEnabled() &&
            (g->MobiletouchPosition.contains(p) || g->aimTouchPosition.contains(p)))
            return false;
    for (const SmoothMoveSwipe* s : engine.findComponents<SmoothMoveSwipe>())
        if (s->isActiveAndEnabled() && s->touchableArea.contains(p)) return false;
    return uiPointerTarget(engine, p) == nullptr;
}

void Free_Area_Drag::onUpdate() {
    // Following comes before latching, so a finger lifting now frees the slot for another that
    // begins in the same frame, and a new finger adds no movement until the next.
    const Vec2 moved = follow();
    if (fingerId == -1) latch();
    publish(moved);
}

Vec2 Free_Area_Drag::follow() {
    if (fingerId == -1) return {};
    for (const Touch& t : node().engine()->input().touches()) {
        if (t.fingerId != fingerId) continue;
        // From (100, 200) to (112, 195) gives (12, -5); it is taken before the release below, so
        // the lifting frame's movement still counts.
        const Vec2 moved = t.position - lastPosition;
        lastPosition = t.position;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) fingerId = -1;
        return moved;
    }
    fingerId = -1; // gone without an end
    return {};
}

void Free_Area_Drag::latch() {
    for (const Touch& t : node().engine()->input().touches()) {
        // Only the first frame of a touch qualifies, so a finger that slides off a control never
        // starts a drag.
        if (t.phase != TouchPhase::Began || !isFree(t.position)) continue;
        fingerId = t.fingerId;
        lastPosition = t.position;
        return;
    }
}

float Free_Area_Drag::sightDegreesPerPixel(const Engine& engine) {
    const Camera* sight = Gun_Camera_CS::This_Camera.get();
    const float h = static_cast<float>(engine.screenHeight());
    // A field of view of 30 on a screen 1080 high gives about 0.028 degrees per pixel.
    return sight && h > 0 ? sight->fieldOfView / h : 0;
}

void Free_Area_Drag::publish(Vec2 pixels) {
    // Clearing first keeps last frame's values, or those of the other view, from lingering.
    Free_Area_Drag_Link::clear();
    const Engine& engine = *node().engine();
    const float w = static_cast<float>(engine.screenWidth()), h = static_cast<float>(engine.screenHeight());
    if (Gun_Camera_CS::Camera_Flag) {
        Free_Area_Drag_Link::aim = pixels * sightDegreesPerPixel(engine);
        return;
    }
    const float shortSide = std::min(w, h);
    // Dividing by the shorter side makes orbit independent of resolution: 108 pixels on 1920 x
    // 1080 give 0.1.
    if (shortSide > 0) Free_Area_Drag_Link::orbit = pixels / shortSide;
    Free_Area_Drag_Link::orbitHeld = fingerId != -1;
}

void Free_Area_Drag::onDisable() {
    fingerId = -1;
    // No update runs while disabled, so the last drag would otherwise stay in the link.
    Free_Area_Drag_Link::clear();
}
