// Scene helpers for the player's view and touch controls: the orbit camera rig of a tank, the on-screen
// drive joystick, and the whole touch HUD of a play scene. The rig and the joystick work on live trees and
// on detached ones (templates being built).
#pragma once
#include "platform/core/engine.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include "platform/math/rect.hpp"
#include <vector>

class Bullet_Generator_CS;
class Camera_Distance_CS;
class Free_Area_Drag;
class Game_Manager;
class Look_At_Point_CS;
class Tank_Joystick;
namespace eng {
class UiImage;
class UiText;
} // namespace eng

// The touch HUD's glue, every frame after the updates: the zoom slider shows only while the gun sight is
// on; the turret swipe works only while it is off (in the sight a drag aims instead); the shell button shows
// the operated tank's shell type, and a tap on it loads the other type.
class Touch_HUD : public eng::ComponentOf<Touch_HUD> {
public:
    eng::Ref<eng::Node> zoomSlider;    // the gun sight's zoom slider
    eng::Ref<eng::Node> turretSwipe;   // the node carrying the turret swipe, if the scene has one
    eng::Ref<eng::UiText> shellLabel;  // "AP" or "HE"
    eng::Ref<eng::UiImage> shellImage; // tinted like the shell

    static constexpr eng::Color kAPColor{0.78f, 0.62f, 0.3f, 0.85f};
    static constexpr eng::Color kHEColor{0.45f, 0.55f, 0.32f, 0.85f};

    static void describe(eng::ClassBuilder<Touch_HUD>& c);
    void onLateUpdate() override;
    void Switch_Shell();
    // The operated tank's shell type (0 AP, 1 HE), or -1 without an operated gun.
    int shellType();

private:
    Bullet_Generator_CS* operatedGun();
    eng::Ref<Bullet_Generator_CS> gun_;
};

namespace content {

struct OrbitCameraSettings {
    // The pivot's first-person place in its parent (the turret base, or the main body without a turret).
    // The orbit centre lies 1 below and 0.75 ahead of it (the pivot's default offsets).
    eng::Vec3 pivotPosition{0, 2.0f, 0};
    float distance = 9; // camera distance from the orbit centre
    float pitch = 12;   // degrees, looking down on the tank
    bool invert = false;
    // A view for play: it swings back behind the hull a moment after the player stops orbiting it, and its
    // pitch stays between a little below the tank and well above it.
    bool follow = false;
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
    eng::Color knobColor{1, 1, 1, 0.85f}; // the knob is dark with a light rim: it shows on any ground
    eng::Color baseColor{1, 1, 1, 0.3f};
    eng::Rect placement{}; // the knob's rest rectangle in pixels; empty: the stick's own placement
};

// A joystick drawn with screen textures: a root node "Touch_Joystick" (the knob) with a child "Base".
Tank_Joystick* addTouchJoystick(eng::Engine& engine, const JoystickSettings& settings = {});
// The same as canvas images, added as the last children of `canvas` (a node with a Canvas, or one made
// here when null): "Joystick_Base" and then "Joystick", so the knob draws over its base.
Tank_Joystick* addCanvasJoystick(eng::Engine& engine, eng::Node* canvas,
                                 const JoystickSettings& settings = {});

// Where the touch HUD's pieces go on a screen of w x h pixels (origin lower left). Sizes come from the
// screen's short side, everything keeps a margin inside the edges, the stick's whole travel is on screen,
// the fire and aim buttons are Game_Manager's rectangles, and no two pieces overlap.
struct TouchHudLayout {
    float shortSide = 0;
    float margin = 0;
    eng::Rect joystickKnob;  // the stick's rest rectangle; it travels half its side each way
    eng::Rect joystickReach; // all the knob can cover
    eng::Rect fire, aim;     // the touch rectangles of Game_Manager
    eng::Rect reloadBar;     // under the fire button
    eng::Rect turnLeft;      // hold to turn the turret left
    eng::Rect turnRight;     // and right; both beside the fire button, for the right thumb
    eng::Rect zoomSlider;    // above the aim button, shown with the sight
    eng::Rect zoomLabel;     // beside the slider, clear of its handle
    eng::Rect shellButton;   // top right: AP or HE
    // Every piece a finger can touch, and what the eye reads, for overlap checks.
    std::vector<eng::Rect> pieces() const;
    static TouchHudLayout forScreen(float w, float h);
};

struct TouchHud {
    TouchHudLayout layout;
    Tank_Joystick* joystick = nullptr;
    Game_Manager* gameManager = nullptr;
    Free_Area_Drag* drag = nullptr;
    Touch_HUD* hud = nullptr;
    eng::Node* canvas = nullptr; // "HUD_Canvas", in pixel units
    eng::Node* turnLeft = nullptr;
    eng::Node* turnRight = nullptr;
    eng::Node* zoomSlider = nullptr;
    eng::Node* shellButton = nullptr;
};

// The touch HUD of a play scene: drive stick, fire and aim buttons with the reload bar "Slider", turret turn
// buttons, the sight's zoom slider and meter "dMeter", the shell button, and the free-area drag that orbits
// the view or aims through the sight. `turretSwipe` (may be null) is switched off while the sight is on.
TouchHud addTouchHud(eng::Engine& engine, eng::Node* turretSwipe = nullptr);

} // namespace content
