// The class-wide values the touch controls publish for the kit. The fire and aim buttons (Game_Manager)
// and the drive stick (Tank_Joystick) live in controls/, above the kit; they derive from these, so the
// cannon, the gun camera and the drive read the same fields under the names the controls use
// (Game_Manager::fireLink is Game_Manager_Links::fireLink). All keep their values across scene loads.
// A finger dragged over the screen away from every control (Free_Area_Drag) turns the view or aims.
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

// This frame's movement of the finger that went down away from every on-screen control. Zero in frames
// without one; the writer clears it when it goes away.
struct Free_Area_Drag_Link {
    static eng::Vec2 orbit; // while the orbit view is on: fractions of the screen's short side, x right, y up
    static bool orbitHeld;  // a finger holds the orbit view (the view does not swing back under it)
    static eng::Vec2 aim;   // while the gun sight is on: degrees of the sight's view, x right, y up
    static void clear();
    static void resetClassWideState() { clear(); }
};
