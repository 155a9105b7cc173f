/*
 * Runs the gun sight: switching it on and off, zooming and tilting it. While Flag is set, onUpdate
 * picks an input handler by Input_Type; the handler may call Switch_Mode, and it fills
 * Temp_Horizontal and Temp_Vertical before calling Zoom or Tilt. Each sight acts on its own
 * camera_, while This_Camera and Camera_Flag are shared by the whole class and describe the
 * operated tank's sight. Mode changes are broadcast from the root node so that other components
 * can follow.
 */
#include "cameras/gun_camera.hpp"
#include "core/frame_rate.hpp"
#include "core/hud_links.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include <cmath>

using namespace eng;

namespace {
constexpr float kZoomIn = 0.9f;
constexpr float kZoomOut = 1.1f;
constexpr float kTiltScale = 0.05f; // keys and sticks tilt slowly
constexpr float kWheelZoom = 20;    // a wheel notch is small; scale it to a whole zoom step
constexpr int kRightButton = 1;
} // namespace

Ref<Camera> Gun_Camera_CS::This_Camera;
bool Gun_Camera_CS::Camera_Flag = false;

void Gun_Camera_CS::resetClassWideState() {
    This_Camera.reset();
    Camera_Flag = false;
}

void Gun_Camera_CS::describe(ClassBuilder<Gun_Camera_CS>& c) {
    using G = Gun_Camera_CS;
    c.field("This_AudioListener", &G::This_AudioListener)
        .field("Mode", &G::Mode)
        .field("Size_X", &G::Size_X)
        .field("Size_Y", &G::Size_Y)
        .field("AudioListener_Flag", &G::AudioListener_Flag)
        .field("Angle", &G::Angle)
        .field("Temp_Horizontal", &G::Temp_Horizontal)
        .field("Temp_Vertical", &G::Temp_Vertical);
    tank::describeTankPattern(c);
    c.message<&G::Turret_Linkage>(tank::msg::Turret_Linkage);
}
ENG_COMPONENT_CLASS(Gun_Camera_CS);

void Gun_Camera_CS::onCreate() {
    // This tag lasts until the first Switch_Mode, which replaces it with the main camera tag or
    // the untagged one.
    node().setTag(std::string(tank::kTagUnswitchedSight));
    // With no sight left from before (a new scene), no sight view can be on.
    if (!This_Camera) Camera_Flag = false;
    camera_ = getComponent<Camera>();
    This_Camera = camera_;
    if (Camera* cam = camera_.get()) {
        cam->setEnabled(false);
        cam->depth = 1; // over the orbit camera
        cam->cullingMask = ~(1 << tank::kLayerHiddenFromSight);
    } else {
        Log::warning("Gun_Camera_CS on '" + node().name() +
                     "' finds no camera on its node; the sight stays off. (Varnhold)");
    }
    // A listener that is already assigned is kept; otherwise the node's own is used, and one is
    // added only when both are missing.
    if (!This_AudioListener) This_AudioListener = getComponent<AudioListener>();
    if (!This_AudioListener) This_AudioListener = node().addComponent<AudioListener>();
    if (AudioListener* ear = This_AudioListener.get()) ear->setEnabled(false);
    AudioListener::setVolume(1);
}

void Gun_Camera_CS::onStart() {
    // Each tank is told about its own sight, not about whichever sight was created last.
    node().root()->broadcast(tank::msg::Get_Gun_Camera, static_cast<Component*>(camera_.get()));
}

void Gun_Camera_CS::applyEnabled(bool cameraOn, bool listenerOn) {
    if (Camera* cam = camera_.get()) cam->setEnabled(cameraOn);
    if (AudioListener* ear = This_AudioListener.get()) ear->setEnabled(listenerOn);
}

void Gun_Camera_CS::Receive_Current_ID(int c) {
    Flag = (c == Tank_ID);
    // Only the sight whose id matches goes on to write the class-wide values, so the order in
    // which the sights receive this message does not matter.
    if (!Flag) {
        applyEnabled(false, false);
        return;
    }
    // The operated tank's sight is the one the zoom slider and the sight flag speak of.
    This_Camera = camera_;
    // Mode is kept while another tank is operated, so a tank left with Mode 2 returns straight to
    // its sight view. AudioListener_Flag is switched together with Mode and returns with it.
    Camera_Flag = (Mode == 2);
    applyEnabled(Camera_Flag, AudioListener_Flag);
}

void Gun_Camera_CS::Turret_Linkage() {
    if (Flag && This_Camera == camera_.get()) Camera_Flag = false; // the sight view ends with the sight
    Mode = 0;
    // Sent before Destroy, while this node can still reach the root, so that listeners hear of
    // mode 0.
    node().root()->broadcast(tank::msg::Change_Camera_Mode, 0);
    Destroy(&node());
}

void Gun_Camera_CS::onUpdate() {
    if (!Flag) return;
    switch (Input_Type) {
    case tank::kInputKeyboard:
        KeyBoard_Input();
        break;
    case tank::kInputStick:
    case tank::kInputTriggers:
    case tank::kInputStickTriggers:
        GamePad_Input();
        break;
    case tank::kInputMouse:
    case tank::kInputTouchJoystick:
    case tank::kInputAI:
        Mouse_Input();
        break;
    default:
        break;
    }
}

// Held keys and sticks zoom and tilt at rates per 1/60 s.
void Gun_Camera_CS::KeyBoard_Input() {
    if (Input::getKeyDown("q")) Switch_Mode();
    if (Mode != 0 && Input::getKey("c")) {
        Temp_Horizontal = Input::getAxisRaw("Horizontal");
        Temp_Vertical = Input::getAxisRaw("Vertical") * kTiltScale * tank::rateFrames();
        // Zoom uses only the sign of Temp_Horizontal, so the frame's share is passed as the step
        // count. Tilt subtracts Temp_Vertical as it stands, which is why that value is scaled
        // beforehand.
        Zoom(tank::rateFrames());
        Tilt();
    }
}

void Gun_Camera_CS::GamePad_Input() {
    if (Input::getButtonDown("Fire2")) Switch_Mode();
    if (Mode != 0 && Input::getButton("Jump")) {
        Temp_Horizontal = Input::getAxis("Horizontal");
        Temp_Vertical = Input::getAxis("Vertical") * kTiltScale * tank::rateFrames();
        Zoom(tank::rateFrames());
        Tilt();
    }
}

void Gun_Camera_CS::Mouse_Input() {
    if (Game_Manager_Links::cameraLink) {
        // Cleared as soon as it is taken, so one request switches the view once and not on every
        // frame.
        Game_Manager_Links::cameraLink = false;
        Switch_Mode();
    }
    if (Input::getKeyDown("r")) Switch_Mode();
    // The same button drives the orbit drag in Look_At_Point_CS::Mouse_Input, so the wheel is
    // ignored while it is held.
    if (Mode == 0 || Input::getMouseButton(kRightButton)) return;
    const float wheel = Input::getAxis("Mouse ScrollWheel");
    if (wheel == 0) return;
    if (Input::getKey("f")) {
        Temp_Vertical = wheel;
        Tilt();
    } else {
        Temp_Horizontal = wheel * kWheelZoom;
        // One step per frame with wheel movement, whatever its size, because Zoom looks only at
        // the sign.
        Zoom();
    }
}

void Gun_Camera_CS::Switch_Mode() {
    switch (Mode) {
    case 0:
    case 1:
        Size_X = Size_Y = 1;
        Mode = 2;
        Camera_Flag = true;
        AudioListener_Flag = true;
        node().setTag(std::string(tank::kTagMainCamera));
        break;
    case 2:
        Mode = 0;
        Camera_Flag = false;
        AudioListener_Flag = false;
        node().setTag(std::string(tank::kTagUntagged));
        break;
    default:
        break;
    }
    // The rectangle must be in place before the broadcast below, because CrossHair_CS reads it
    // when the message arrives. Switching off leaves Size_X and Size_Y at 1, so the rectangle
    // stays full-screen.
    if (Camera* cam = camera_.get()) cam->rect = Rect(0, 0, Size_X, Size_Y);
    applyEnabled(Camera_Flag, AudioListener_Flag);
    node().root()->broadcast(tank::msg::Change_Camera_Mode, Mode);
}

// Raising the factor to the power of steps makes held zoom independent of the frame rate: from 50
// degrees, two calls of one step and one call of two steps both end at 50 x 0.81 = 40.5. With zero
// input only the clamp applies.
void Gun_Camera_CS::Zoom(float steps) {
    Camera* cam = camera_.get();
    if (!cam) return;
    if (Temp_Horizontal > 0)
        cam->fieldOfView *= std::pow(kZoomIn, steps);
    else if (Temp_Horizontal < 0)
        cam->fieldOfView *= std::pow(kZoomOut, steps);
    cam->fieldOfView = mathf::clamp(cam->fieldOfView, kMinFov, kMaxFov);
}

void Gun_Camera_CS::Tilt() {
    // Positive input lowers the angle: 10 with an input of 0.5 becomes 9.5, and at 0 it stays 0.
    // The other two local angles are overwritten with zero, so a turn given to this node about y
    // or z is lost here.
    Angle = mathf::clamp(Angle - Temp_Vertical, 0.0f, kMaxAngle);
    node().setLocalEulerAngles({Angle, 0, 0});
}

// Class-wide fields go back to their program-start values with every other class's.
namespace {
// Initialising this constant is what registers the reset; its value is not read.
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::Gun_Camera_CS::resetClassWideState);
} // namespace
