/*
 * Stores the class-wide values through which the touch controls hand orders and drag movement to
 * the tank, and joins two reset functions to the class-wide registry.
 */
#include "core/hud_links.hpp"
#include "platform/core/class_wide_state.hpp"

bool Game_Manager_Links::fireLink = false;
bool Game_Manager_Links::reloadTime = false;
bool Game_Manager_Links::cameraLink = false;

void Game_Manager_Links::resetClassWideState() {
    fireLink = false;
    reloadTime = false;
    cameraLink = false;
}

eng::Vec2 Tank_Joystick_Link::position;

eng::Vec2 Free_Area_Drag_Link::orbit;
bool Free_Area_Drag_Link::orbitHeld = false;
eng::Vec2 Free_Area_Drag_Link::aim;

// Ends both uses of a drag together, so neither the orbit view nor the gun sight goes on reading
// old movement.
void Free_Area_Drag_Link::clear() {
    orbit = aim = {};
    orbitHeld = false;
}

// Class-wide fields go back to their program-start values with every other class's.
namespace {
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::Game_Manager_Links::resetClassWideState);
[[maybe_unused]] const bool kJoined1 = eng::class_wide::join(&::Free_Area_Drag_Link::resetClassWideState);
} // namespace
