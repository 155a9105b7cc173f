#include "core/hud_links.hpp"

bool Game_Manager_Links::fireLink = false;
bool Game_Manager_Links::reloadTime = false;
bool Game_Manager_Links::cameraLink = false;

void Game_Manager_Links::resetClassWideState() {
    fireLink = false;
    reloadTime = false;
    cameraLink = false;
}

eng::Vec2 Tank_Joystick_Link::position;
