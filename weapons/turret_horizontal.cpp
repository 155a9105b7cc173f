/*
 * Turns a node about its local y axis, by hand or toward Target_Pos. The input handlers put a
 * signed command in Temp_Horizontal, and Rotate turns it into a yaw step, applying the jam and the
 * limits in one place. Lock-on messages and free aim switch tracking on and off, while Auto_Turn
 * computes the remaining angle that the firing permissions are judged by. Complete_Turret has to
 * run first, since it fixes the starting heading and converts the limits to angles.
 */
#include "weapons/turret_horizontal.hpp"
#include "core/ai_operations.hpp"
#include "core/hud_links.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "weapons/aim_input.hpp"
#include "weapons/marker_control.hpp"
#include <cmath>

using namespace eng;

namespace {

// Heading of a local point seen from the frame's origin: 0 straight ahead, positive to the right.
float headingOf(const Vec3& p) {
    // The angle comes without a side, so the sign is taken from x: a point at x -1, z 1 gives 45
    // and then -45. Height plays no part.
    float a = Vec2::angle({0, 1}, {p.x, p.z});
    return p.x < 0 ? -a : a;
}

Vec3 pointerPosition() {
    Vec2 p = Input::mousePosition();
    return {p.x, p.y, 0};
}

} // namespace

void Turret_Horizontal_CS::describe(ClassBuilder<Turret_Horizontal_CS>& c) {
    using T = Turret_Horizontal_CS;
    c.field("Limit_Flag", &T::Limit_Flag)
        .field("Max_Right", &T::Max_Right)
        .field("Max_Left", &T::Max_Left)
        .field("Speed_Mag", &T::Speed_Mag)
        .field("Buffer_Angle", &T::Buffer_Angle)
        .field("OpenFire_Angle", &T::OpenFire_Angle)
        .field("Marker_Prefab", &T::Marker_Prefab)
        .field("Fire_Flag", &T::Fire_Flag)
        .field("Target_Pos", &T::Target_Pos)
        .field("Free_Aim_Flag", &T::Free_Aim_Flag)
        .field("Target_Offset", &T::Target_Offset)
        .field("Marker_Flag", &T::Marker_Flag)
        .field("OpenFire_Flag", &T::OpenFire_Flag)
        .field("Current_Angle", &T::Current_Angle)
        .field("Target_Angle", &T::Target_Angle)
        .field("Temp_Horizontal", &T::Temp_Horizontal)
        .field("Tracking_Flag", &T::Tracking_Flag)
        .field("Target_Transform", &T::Target_Transform)
        .field("Moving_Flag", &T::Moving_Flag)
        .field("Marker_Object", &T::Marker_Object)
        .field("Sub_Marker_Object", &T::Sub_Marker_Object)
        .field("Offset_Angle", &T::Offset_Angle)
        .field("Last_Mouse_Pos", &T::Last_Mouse_Pos)
        .field("Trouble_Flag", &T::Trouble_Flag)
        .field("This_Transform", &T::This_Transform)
        .field("Parent_Transform", &T::Parent_Transform)
        .field("Main_Camera", &T::Main_Camera)
        .field("Gun_Camera", &T::Gun_Camera)
        .field("AI_Script", &T::AI_Script);
    tank::describeTankPattern(c);
    c.message<&T::Complete_Turret>(tank::msg::Complete_Turret)
        .message<&T::Get_AI>(tank::msg::Get_AI)
        .message<&T::Get_Main_Camera>(tank::msg::Get_Main_Camera)
        .message<&T::Get_Gun_Camera>(tank::msg::Get_Gun_Camera)
        .message<&T::Set_Lock_On>(tank::msg::Set_Lock_On)
        .message<&T::Reset_Lock_On>(tank::msg::Reset_Lock_On)
        .message<&T::Turret_Linkage>(tank::msg::Turret_Linkage);
}
ENG_COMPONENT_CLASS(Turret_Horizontal_CS);

void Turret_Horizontal_CS::Complete_Turret() {
    if (completed_) return;
    completed_ = true;
    This_Transform = &node();
    Parent_Transform = node().parent();
    Current_Angle = node().localEulerAngles().y;
    initialAngle_ = Current_Angle;
    // Both widths become absolute yaw angles. From an initial heading of 90 with widths of 170,
    // the limits are 260 and -80, so Current_Angle must be free to leave the 0 to 360 range.
    Max_Right = Current_Angle + Max_Right;
    Max_Left = Current_Angle - Max_Left;
    bool markerScheme = Input_Type == tank::kInputMouse || Input_Type == tank::kInputTouchJoystick ||
                        Input_Type == tank::kInputAI;
    if (markerScheme && Marker_Prefab) {
        Marker_Object = Create_Marker(true);
        Sub_Marker_Object = Create_Marker(false);
    }
}

Node* Turret_Horizontal_CS::Create_Marker(bool main) {
    Node* marker =
        Engine::require().instantiate(*Marker_Prefab, Vec3::zero(), Quat::identity(), node().root());
    Marker_Flag = false;
    if (!marker) return nullptr;
    if (auto* control = marker->getComponent<Marker_Control_CS>()) {
        control->Turret_Horizontal_Script = this;
        control->Main_Flag = main;
    }
    return marker;
}

void Turret_Horizontal_CS::Receive_Current_ID(int c) {
    // Flag keeps the result for Set_Lock_On, so a lock made while another tank is selected does
    // not show this tank's marker.
    if (c == Tank_ID) {
        Flag = true;
        if (Tracking_Flag) Marker_Flag = true;
    } else {
        Flag = false;
        Marker_Flag = false;
    }
}

void Turret_Horizontal_CS::onUpdate() {
    // An unassembled turret stays where it is: until Complete_Turret its limits are still the settings'
    // widths, not angles, and a step would throw it against them. A torn-down one no longer moves either.
    if (!completed_ || going()) return;
    tank::runAimInput(*this);
}

void Turret_Horizontal_CS::KeyBoard_Input() {
    if (Input::getButton("Fire1") || Input::getKey("z")) {
        Temp_Horizontal = Input::getAxis("Horizontal");
        Rotate();
    }
}

void Turret_Horizontal_CS::Stick_Input() {
    if (Input::getButton("L_Button")) {
        Temp_Horizontal = Input::getAxis("Horizontal2");
        Rotate();
    }
}

void Turret_Horizontal_CS::Trigger_Input() {
    // These buttons suppress turning here, the reverse of KeyBoard_Input, where holding Fire1
    // enables it.
    if (Input::getButton("Fire1") || Input::getButton("Jump")) return;
    float h = Input::getAxis("Horizontal");
    if (h == 0) return;
    Temp_Horizontal = h;
    Rotate();
}

void Turret_Horizontal_CS::Mouse_Input() {
    // Dragging with Space held adds a manual yaw offset to the aim.
    if (Input::getKeyDown("space")) {
        // The press frame just records the start point, so the offset does not jump by the
        // distance from an older drag.
        Last_Mouse_Pos = pointerPosition();
    } else if (Input::getKey("space")) {
        Vec3 p = pointerPosition();
        // Each pixel adds 0.02 degrees, so a 50-pixel drag shifts the aim by 1 degree. Releasing
        // the key drops the offset.
        Offset_Angle += (p.x - Last_Mouse_Pos.x) * 0.02f;
        Last_Mouse_Pos = p;
    } else {
        Offset_Angle = 0;
    }
    if (Input::getKeyDown("left shift")) {
        if (Free_Aim_Flag) {
            Free_Aim_Flag = false;
            Reset_Lock_On();
        } else {
            Tracking_Flag = Free_Aim_Flag = Moving_Flag = Marker_Flag = true;
            // A target left in place would make Auto_Turn overwrite the pointer's aim point with
            // the target's position.
            Target_Transform.reset();
            node().broadcast(tank::msg::Start_Tracking);
        }
    }
    // The aim point is refreshed before Auto_Turn so that this frame's turn already follows the
    // pointer.
    if (Free_Aim_Flag) Aim_At_Pointer();
    if (Moving_Flag) {
        touchAiming_ = false;
        Auto_Turn();
        // Auto_Turn has just set Target_Angle, which is the error before this frame's step and
        // includes the manual offset.
        OpenFire_Flag = std::fabs(Target_Angle) <= OpenFire_Angle;
    } else if (Input_Type == tank::kInputTouchJoystick) {
        Touch_Aim();
    }
}

void Turret_Horizontal_CS::Aim_At_Pointer() {
    Camera* view = Gun_Camera.get();
    if (!view || !view->isActiveAndEnabled()) view = Main_Camera.get();
    if (!view || !view->isActiveAndEnabled()) return; // nothing shown: the aim point stays
    const Ray ray = view->screenPointToRay(Input::mousePosition());
    Target_Pos = ray.getPoint(kFreeAimRange);
    float nearest = kFreeAimRange;
    const Node* tank = node().root();
    // The hits are not assumed to be sorted, and the tank's own colliders may lie on the line.
    // With its own barrel at 3, a wall at 40 and a hill at 90, the wall becomes the aim point.
    for (const RaycastHit& hit :
         Physics::raycastAll(ray.origin, ray.direction, kFreeAimRange, tank::kRayMask, QueryTriggers::Ignore))
        if (hit.node && hit.node->root() != tank && hit.distance < nearest) {
            nearest = hit.distance;
            Target_Pos = hit.point;
        }
}

// Adding the shortest difference keeps Current_Angle on its own branch: at -80 with a node yaw of
// 280 the difference is 0, and -80 stays comparable with the limits.
void Turret_Horizontal_CS::Touch_Aim() {
    // A hand turner on this node may have turned it since the last step.
    Current_Angle += mathf::deltaAngle(Current_Angle, node().localEulerAngles().y);
    if (const float right = Free_Area_Drag_Link::aim.x; right != 0) {
        // Drags add up while an earlier one is still being followed: from heading 30, drags of 5
        // and then 3 aim at 38. A fresh drag starts from the current heading.
        touchTarget_ = (touchAiming_ ? touchTarget_ : Current_Angle) + right;
        if (Limit_Flag) touchTarget_ = mathf::clamp(touchTarget_, Max_Left, Max_Right);
        touchAiming_ = true;
    }
    if (!touchAiming_) return;
    // The turn step carries the turret there at its own speed.
    const float error = touchTarget_ - Current_Angle, step = Speed_Mag * Time::deltaTime();
    // A step of zero, as with a zero frame time, must not reach the division below.
    if (std::fabs(error) < 1e-4f || step <= 0) {
        touchAiming_ = false;
        return;
    }
    // At speed 10 and a 0.02 s frame the step is 0.2, so an error of 0.05 gives a command of 0.25
    // and lands exactly. Larger errors are capped at full speed.
    Temp_Horizontal = mathf::clamp(error / step, -1.0f, 1.0f);
    Rotate();
}

void Turret_Horizontal_CS::AI_Input() {
    Auto_Turn();
    auto* ai = dynamic_cast<AI_Operations*>(AI_Script.get());
    // Target_Angle has to come from the Auto_Turn call above. If AI_Script is empty or of another
    // type, the cast gives null and firing is not permitted.
    Fire_Flag = ai && std::fabs(Target_Angle) < ai->Fire_Angle;
}

void Turret_Horizontal_CS::Auto_Turn() {
    // Without a target node, Target_Pos keeps its last value, which is how free aim steers this
    // method.
    if (Node* target = Target_Transform.get()) {
        Target_Pos = target->position() + target->forward() * Target_Offset.z +
                     target->right() * Target_Offset.x + target->up() * Target_Offset.y;
    }
    if (Tracking_Flag) {
        if (Limit_Flag) {
            Node* parent = Parent_Transform.get();
            // Current_Angle is a yaw within the parent's frame, so the limited case measures the
            // target there too.
            float a = headingOf(parent ? parent->inverseTransformPoint(Target_Pos) : Target_Pos);
            // Measure the heading on the turn from the initial heading, so a turret set up facing anywhere
            // compares it with Current_Angle on the same branch and never turns through the blocked sector.
            a = initialAngle_ + mathf::deltaAngle(initialAngle_, a);
            // The difference is deliberately left unwrapped. With an initial heading of 0, the
            // turret at 150 and a target at -160, it is -310, which leads back through the front
            // and not across the rear.
            Target_Angle = a - Current_Angle;
        } else {
            // Without limits the turret's own frame gives the remaining angle directly, by the
            // shorter way round.
            Target_Angle = headingOf(node().inverseTransformPoint(Target_Pos));
        }
        Target_Angle += Offset_Angle;
    } else {
        // With tracking off the turret returns to local yaw 0 by the shorter way: from 350 the
        // remaining angle is 10. Clearing Moving_Flag then ends the automatic turn in Mouse_Input.
        Target_Angle = mathf::deltaAngle(node().localEulerAngles().y, 0);
        if (std::fabs(Target_Angle) < 0.01f) Moving_Flag = false;
    }
    // Buffer_Angle widens the zone in which the turret slows down. At speed 10, a 0.02 s frame and
    // a buffer of 5, k is 5.2, so an error of 2.6 gives half speed.
    float k = Speed_Mag * Time::deltaTime() + Buffer_Angle;
    if (Target_Angle > 0.01f) {
        Temp_Horizontal = mathf::clamp(Target_Angle / k, 0.0f, 1.0f);
    } else if (Target_Angle < -0.01f) {
        Temp_Horizontal = -mathf::clamp(-Target_Angle / k, 0.0f, 1.0f);
    } else {
        Temp_Horizontal = 0;
        return;
    }
    // A NaN would settle in Current_Angle for good, because later steps add to that value.
    if (std::isnan(Temp_Horizontal)) return;
    Rotate();
}

void Turret_Horizontal_CS::Rotate() {
    // A jam blocks just the movement; aim point, remaining angle and firing flags go on being
    // updated by the callers.
    if (Trouble_Flag) return;
    Current_Angle += Speed_Mag * Temp_Horizontal * Time::deltaTime();
    if (Limit_Flag) Current_Angle = mathf::clamp(Current_Angle, Max_Left, Max_Right);
    node().setLocalEulerAngles({0, Current_Angle, 0});
}

void Turret_Horizontal_CS::Set_Lock_On(Node* target) {
    Target_Transform = target;
    Marker_Flag = Flag;
    node().broadcast(tank::msg::Start_Tracking);
    Moving_Flag = true;
    Tracking_Flag = true;
}

// Moving_Flag is left alone, so an automatic turn in progress goes on without tracking and brings
// the turret back to local yaw 0.
void Turret_Horizontal_CS::Reset_Lock_On() {
    Marker_Flag = false;
    Target_Transform.reset();
    Offset_Angle = 0;
    Tracking_Flag = false;
    node().broadcast(tank::msg::Stop_Tracking);
}

void Turret_Horizontal_CS::Turret_Linkage() {
    // The markers were created under the root node and not under this one, so they are destroyed
    // explicitly.
    if (Node* m = Marker_Object.get()) Destroy(m);
    if (Node* m = Sub_Marker_Object.get()) Destroy(m);
    Destroy(this);
}

bool Turret_Horizontal_CS::Trouble(float seconds) {
    // Refusing a second jam keeps a single timer running, so no earlier timer can end a later jam
    // too soon.
    if (Trouble_Flag) return false;
    Trouble_Flag = true;
    startRoutine(Trouble_Timer(seconds));
    return true;
}

Routine Turret_Horizontal_CS::Trouble_Timer(float seconds) {
    co_await Wait::Seconds(seconds);
    Trouble_Flag = false;
}
