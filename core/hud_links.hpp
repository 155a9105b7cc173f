// The class-wide values the touch controls publish for the kit. The fire and aim buttons (Game_Manager)
// and the drive stick (Tank_Joystick) live in controls/, above the kit; they derive from these, so the
// cannon, the gun camera and the drive read the same fields under the names the controls use
// (Game_Manager::fireLink is Game_Manager_Links::fireLink). All keep their values across scene loads.
#pragma once
#include "platform/math/vec.hpp"

struct Game_Manager_Links {
    static bool fireLink;   // a fire order is pending; the cannon takes and clears it
    static bool reloadTime; // the cannon is ready to fire; every cannon sets it when a reload ends
    static bool cameraLink; // a gun camera toggle is pending; the gun camera takes and clears it
    static void resetClassWideState();
};

struct Tank_Joystick_Link {
    static eng::Vec2 position; // the stick's deflection: x right, y up, each -1..1
};
