/*
 * Moves a tank's camera toward and away from its parent node, the pivot, switches between first
 * and third person near it, and keeps scenery from coming between the two. Each update first
 * undoes the pull-in of the frame before and then applies the input for the current Input_Type;
 * the late update shortens the distance again where something stands in the way. The current
 * tank's ID and the camera mode together decide whether the camera and its listener are enabled.
 */
#include "cameras/camera_distance.hpp"
#include "core/frame_rate.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include <algorithm>

using namespace eng;

namespace {
constexpr float kStep = 0.5f;      // keys and buttons held, per 1/60 s
constexpr float kWheelStep = 3.0f; // mouse wheel, per frame with the wheel turning
constexpr int kRightButton = 1;
} // namespace

void Camera_Distance_CS::describe(ClassBuilder<Camera_Distance_CS>& c) {
    using C = Camera_Distance_CS;
    c.field("FPV_FOV", &C::FPV_FOV)
        .field("TPV_FOV", &C::TPV_FOV)
        .field("Collision_Flag", &C::Collision_Flag)
        .field("This_Camera", &C::This_Camera)
        .field("This_AudioListener", &C::This_AudioListener)
        .field("Parent_Transform", &C::Parent_Transform)
        .field("Camera_Flag", &C::Camera_Flag)
        .field("AudioListener_Flag", &C::AudioListener_Flag)
        .field("TPV_Flag", &C::TPV_Flag);
    tank::describeTankPattern(c);
    c.message<&C::Change_Camera_Mode>(tank::msg::Change_Camera_Mode);
}
ENG_COMPONENT_CLASS(Camera_Distance_CS);

void Camera_Distance_CS::onCreate() {
    node().setTag(std::string(tank::kTagMainCamera));
    // A reference that is already set is kept; only an empty one is filled from this node.
    if (!This_Camera) This_Camera = getComponent<Camera>();
    if (!This_AudioListener) This_AudioListener = getComponent<AudioListener>();
    if (Camera* cam = This_Camera.get()) {
        cam->setEnabled(true);
        cam->depth = 0;
        cam->nearClip = 0.01f;
        // Every layer but the crosshair's is drawn by this camera.
        cam->cullingMask = ~(1 << tank::kLayerCrosshair);
        cam->fieldOfView = TPV_FOV;
    } else {
        Log::warning("Camera_Distance_CS on '" + node().name() + "' finds no camera on its node. (Varnhold)");
    }
    if (AudioListener* ear = This_AudioListener.get()) ear->setEnabled(true);
    AudioListener::setVolume(1);
}

void Camera_Distance_CS::onStart() {
    Parent_Transform = node().parent();
    // Facing the pivot turns the camera's forward axis into the line to it, which Forward and
    // Backward step along.
    if (Node* pivot = Parent_Transform.get()) node().lookAt(pivot->position());
    node().root()->broadcast(tank::msg::Get_Main_Camera, static_cast<Component*>(This_Camera.get()));
}

void Camera_Distance_CS::applyEnabled(bool cameraOn, bool listenerOn) {
    if (Camera* cam = This_Camera.get()) cam->setEnabled(cameraOn);
    if (AudioListener* ear = This_AudioListener.get()) ear->setEnabled(listenerOn);
}

void Camera_Distance_CS::Receive_Current_ID(int c) {
    Flag = (c == Tank_ID);
    if (Flag)
        applyEnabled(Camera_Flag, AudioListener_Flag);
    else
        applyEnabled(false, false);
}

// Mode 2 turns both off. The choice is stored even while another tank is current, so
// Receive_Current_ID can apply it when this one's turn comes.
void Camera_Distance_CS::Change_Camera_Mode(int mode) {
    Camera_Flag = AudioListener_Flag = (mode != 2);
    if (Flag) applyEnabled(Camera_Flag, AudioListener_Flag);
}

void Camera_Distance_CS::onUpdate() {
    // Comes before the early return, so a pulled-in camera is put back even if the tank or the
    // mode has changed since.
    restoreWantedPlace();
    if (!Flag || !Camera_Flag) return;
    switch (Input_Type) {
    case tank::kInputKeyboard:
        KeyBoard_Input();
        break;
    case tank::kInputStick:
    case tank::kInputStickTriggers:
        Stick_Input();
        break;
    case tank::kInputTriggers:
        Trigger_Input();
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

void Camera_Distance_CS::KeyBoard_Input() {
    if (Input::getKey("e"))
        Forward(kStep * tank::rateFrames());
    else if (Input::getKey("r"))
        Backward(kStep * tank::rateFrames());
}

void Camera_Distance_CS::Stick_Input() {
    if (Input::getButton("Fire3"))
        Forward(kStep * tank::rateFrames());
    else if (Input::getButton("Fire1"))
        Backward(kStep * tank::rateFrames());
}

// Fire1 only unlocks the movement here; the sign of the Vertical axis picks the direction, and
// zero leaves the camera alone.
void Camera_Distance_CS::Trigger_Input() {
    if (!Input::getButton("Fire1")) return;
    const float v = Input::getAxis("Vertical");
    if (v > 0)
        Forward(kStep * tank::rateFrames());
    else if (v < 0)
        Backward(kStep * tank::rateFrames());
}

void Camera_Distance_CS::Mouse_Input() {
    if (!Input::getMouseButton(kRightButton)) return;
    const float wheel = Input::getAxis("Mouse ScrollWheel");
    if (wheel > 0)
        Forward(kWheelStep);
    else if (wheel < 0)
        Backward(kWheelStep);
}

float Camera_Distance_CS::distanceToPivot() const {
    const Node* pivot = Parent_Transform.get();
    return pivot ? Vec3::distance(node().position(), pivot->position()) : 0.0f;
}

// Steps nearer while beyond kFirstPersonDistance. Once within it, the next call puts the camera on
// the pivot and announces first person; TPV_Flag makes that happen once, and further calls do
// nothing.
void Camera_Distance_CS::Forward(float s) {
    Node* pivot = Parent_Transform.get();
    if (!pivot) return;
    if (distanceToPivot() > kFirstPersonDistance) {
        node().translate(Vec3::forward() * s);
    } else if (TPV_Flag) {
        TPV_Flag = false;
        pivot->send(tank::msg::Switch_View, false);
        node().setLocalPosition(Vec3::zero());
        if (Camera* cam = This_Camera.get()) cam->fieldOfView = FPV_FOV;
    }
}

void Camera_Distance_CS::Backward(float s) {
    Node* pivot = Parent_Transform.get();
    if (!pivot) return;
    // The distance is tested before the step, so a wheel step of 3 begun just short of
    // kMaxDistance ends almost 3 beyond it.
    if (distanceToPivot() < kMaxDistance) node().translate(Vec3::back() * s);
    if (!TPV_Flag) {
        TPV_Flag = true;
        pivot->send(tank::msg::Switch_View, true);
        node().translate(Vec3::back() * kLeaveFirstPersonStep);
        if (Camera* cam = This_Camera.get()) cam->fieldOfView = TPV_FOV;
    }
}

// The distance keys and wheel step from where the camera wants to be, not from where scenery pushed it; a
// camera moved by anything else since is taken where it stands.
void Camera_Distance_CS::restoreWantedPlace() {
    if (!pulledIn_) return;
    pulledIn_ = false;
    if (node().localPosition() == placedLocal_) node().setLocalPosition(wantedLocal_);
}

void Camera_Distance_CS::onLateUpdate() {
    Keep_Clear();
}

// Casts a ray from the pivot through the camera and a little past it, and moves the camera in
// front of the nearest thing hit. First person is left out, as the camera then sits on the pivot.
void Camera_Distance_CS::Keep_Clear() {
    const Node* pivot = Parent_Transform.get();
    if (!Collision_Flag || !Flag || !Camera_Flag || !TPV_Flag || !pivot || !Physics::world()) return;
    const Vec3 centre = pivot->position();
    const Vec3 line = node().position() - centre;
    const float length = line.magnitude();
    // A camera this near is not pulled further, and the division below never meets a zero length.
    if (length <= kNearestPull) return;
    const Vec3 dir = line / length;
    const Node* tank = node().root();
    // This starting value also means that nothing was hit.
    float nearest = length + kClearance;
    // All hits are needed, not just the first: the tank's own colliders may lie nearer the pivot
    // and are skipped.
    for (const RaycastHit& hit :
         Physics::raycastAll(centre, dir, length + kClearance, tank::kRayMask, QueryTriggers::Ignore))
        if (hit.node && hit.node->root() != tank) nearest = std::min(nearest, hit.distance);
    if (nearest >= length + kClearance) return;
    wantedLocal_ = node().localPosition();
    // With a clearance of 0.5, say, a wall 6 from the pivot brings a camera at 10 in to 5.5. The
    // result is always shorter than `length`, and never below kNearestPull however close the wall
    // is.
    node().setPosition(centre + dir * std::max(nearest - kClearance, kNearestPull));
    // Read back from the node rather than computed, so the equality test in restoreWantedPlace
    // holds when nothing else has moved the camera.
    placedLocal_ = node().localPosition();
    pulledIn_ = true;
}
