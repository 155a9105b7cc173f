// Scene helpers for the player's view and touch controls: the orbit camera rig of a tank and the on-screen
// drive joystick. They work on live trees and on detached ones (templates being built).
#pragma once
#include "platform/core/engine.hpp"
#include "platform/math/color.hpp"

class Camera_Distance_CS;
class Look_At_Point_CS;
class Tank_Joystick;

namespace content {

struct OrbitCameraSettings {
    // The pivot's first-person place in its parent (the turret base, or the main body without a turret).
    // The orbit centre lies 1 below and 0.75 ahead of it (the pivot's default offsets).
    eng::Vec3 pivotPosition{0, 2.0f, 0};
    float distance = 9; // camera distance from the orbit centre
    float pitch = 12;   // degrees, looking down on the tank
    bool invert = false;
};

struct OrbitCameraRig {
    eng::Node* pivot = nullptr;  // "Camera_Pivot" with Look_At_Point_CS
    eng::Node* camera = nullptr; // "Camera", tagged "MainCamera": Camera, AudioListener, Camera_Distance_CS
    Look_At_Point_CS* lookAt = nullptr;
    Camera_Distance_CS* distance = nullptr;
};

// The pivot goes under the tank's "Turret_Base" (so it can move to the main body when the turret is lost),
// else under "MainBody", else under the root itself; the camera sits behind the tank looking forward.
// The tank's settings messages reach both, so only the operated tank's camera shows.
OrbitCameraRig addOrbitCamera(eng::Node& tankRoot, const OrbitCameraSettings& settings = {});
// The same for a tank in the running scene, made so that its respawn brings the rig back: a respawn rebuilds
// the tank from its template, so the tank's template path is pointed at a copy of that template with the
// rig (registered once, under the old path + "_With_Orbit_Camera").
OrbitCameraRig equipOrbitCamera(eng::Engine& engine, eng::Node& tankRoot,
                                const OrbitCameraSettings& settings = {});

struct JoystickSettings {
    bool touchPad = false;
    eng::Vec2 deadZone{0.15f, 0.15f};
    bool normalize = true;
    bool roundHorizontal = false;
    bool roundVertical = false;
    eng::Color knobColor{1, 1, 1, 0.6f};
    eng::Color baseColor{1, 1, 1, 0.3f};
};

// A joystick drawn with screen textures: a root node "Touch_Joystick" (the knob) with a child "Base".
Tank_Joystick* addTouchJoystick(eng::Engine& engine, const JoystickSettings& settings = {});
// The same as canvas images, added as the last children of `canvas` (a node with a Canvas, or one made
// here when null): "Joystick_Base" and then "Joystick", so the knob draws over its base.
Tank_Joystick* addCanvasJoystick(eng::Engine& engine, eng::Node* canvas,
                                 const JoystickSettings& settings = {});

} // namespace content
