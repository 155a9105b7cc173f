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

// Class-wide fields go back to their program-start values with every other class's.
namespace {
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::Game_Manager_Links::resetClassWideState);
} // namespace
