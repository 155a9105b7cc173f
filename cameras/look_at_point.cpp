/*
 * Turns and places the pivot that carries the orbit camera. Each frame onUpdate lets an input
 * handler fill Temp_Horizontal and Temp_Vertical, Rotate applies them, and Follow then uses the
 * same two values to measure idle time and ease the yaw back behind the hull. In the third-person
 * view Angle_Y and Angle_Z are the master copy of the rotation and are written out as world
 * angles, so code that turns the node another way must reload them, as Switch_View does. onStart
 * has to run first, since it records the place and yaw that the rest relies on.
 */
#include "cameras/look_at_point.hpp"
#include "core/frame_rate.hpp"
#include "core/hud_links.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/math/mathf.hpp"
#include <cmath>

using namespace eng;

namespace {
constexpr float kPointerGain = 0.1f; // degrees of input per pixel of pointer movement
constexpr int kRightButton = 1;
// A touch drag counts as pointer movement on a screen 720 pixels high, whatever the screen's size.
constexpr float kTouchGain = 720 * kPointerGain;
} // namespace

void Look_At_Point_CS::describe(ClassBuilder<Look_At_Point_CS>& c) {
    using L = Look_At_Point_CS;
    c.field("Offset_X", &L::Offset_X)
        .field("Offset_Y", &L::Offset_Y)
        .field("Offset_Z", &L::Offset_Z)
        .field("Horizontal_Speed", &L::Horizontal_Speed)
        .field("Vertical_Speed", &L::Vertical_Speed)
        .field("Invert_Flag", &L::Invert_Flag)
        .field("Follow_Delay", &L::Follow_Delay)
        .field("Follow_Speed", &L::Follow_Speed)
        .field("Limit_Pitch_Flag", &L::Limit_Pitch_Flag)
        .field("Min_Pitch", &L::Min_Pitch)
        .field("Max_Pitch", &L::Max_Pitch)
        .field("Invert_Num", &L::Invert_Num)
        .field("Default_Position", &L::Default_Position)
        .field("Angle_Y", &L::Angle_Y)
        .field("Angle_Z", &L::Angle_Z)
        .field("TPS_View_Flag", &L::TPS_View_Flag)
        .field("Temp_Horizontal", &L::Temp_Horizontal)
        .field("Temp_Vertical", &L::Temp_Vertical)
        .field("Last_Mouse_Pos", &L::Last_Mouse_Pos)
        .field("MainBody_Transform", &L::MainBody_Transform)
        .field("Main_Camera", &L::Main_Camera)
        .field("Rest_Yaw", &L::Rest_Yaw)
        .field("Idle_Count", &L::Idle_Count);
    tank::describeTankPattern(c);
    c.message<&L::Get_Main_Camera>(tank::msg::Get_Main_Camera)
        .message<&L::Get_MainBody_Object>(tank::msg::Get_MainBody_Object)
        .message<&L::Switch_View>(tank::msg::Switch_View)
        .message<&L::Turret_Linkage>(tank::msg::Turret_Linkage);
}
ENG_COMPONENT_CLASS(Look_At_Point_CS);

void Look_At_Point_CS::onStart() {
    Default_Position = node().localPosition();
    // Default_Position stays free of the offset because the first-person view uses it bare; only
    // the third-person view adds the offset.
    node().setLocalPosition(Default_Position + offset());
    const Vec3 e = node().eulerAngles();
    Angle_Y = e.y;
    Angle_Z = e.z;
    Invert_Num = Invert_Flag ? -1 : 1;
    // With the hull heading 0 and the pivot at yaw 90 this stores 90; once the hull heads 30,
    // Follow aims for 120.
    if (const Node* hull = followed()) Rest_Yaw = mathf::deltaAngle(headingOf(*hull), Angle_Y);
}

void Look_At_Point_CS::onUpdate() {
    // The stored camera gates rotation: off in the gun sight view and for tanks not operated.
    Camera* cam = Main_Camera.get();
    if (!Flag || !cam || !cam->enabled()) return;
    switch (Input_Type) {
    case tank::kInputKeyboard:
    case tank::kInputTriggers:
        KeyBoard_Input();
        break;
    case tank::kInputStick:
    case tank::kInputStickTriggers:
        GamePad_Input();
        break;
    case tank::kInputMouse:
    case tank::kInputAI:
        Mouse_Input();
        break;
    case tank::kInputTouchJoystick:
        // Mouse_Input must come first: it overwrites the two inputs, while Touch_Input adds to
        // them.
        Mouse_Input();
        Touch_Input();
        break;
    default:
        return;
    }
    Rotate();
    Follow();
}

void Look_At_Point_CS::KeyBoard_Input() {
    // Held sticks and keys turn at a rate per 1/60 s.
    Temp_Horizontal = Input::getAxis("Horizontal2") * tank::rateFrames();
    Temp_Vertical = Input::getAxis("Vertical2") * tank::rateFrames();
}

void Look_At_Point_CS::GamePad_Input() {
    if (Input::getButton("L_Button")) {
        // Cleared rather than left alone, since Rotate runs next and would apply the previous
        // frame's values again.
        Temp_Horizontal = Temp_Vertical = 0;
        return;
    }
    KeyBoard_Input();
}

void Look_At_Point_CS::Mouse_Input() {
    // Starting from the press position makes the first movement zero; otherwise the view would
    // jump by the distance from the last drag's end. Afterwards 30 pixels give an input of 3,
    // which the default Horizontal_Speed of 3 turns into 9 degrees.
    if (Input::getMouseButtonDown(kRightButton)) Last_Mouse_Pos = Input::mousePosition();
    if (!Input::getMouseButton(kRightButton)) {
        Temp_Horizontal = Temp_Vertical = 0;
        return;
    }
    const Vec2 p = Input::mousePosition();
    const Vec2 moved = (p - Last_Mouse_Pos) * kPointerGain;
    Temp_Horizontal = moved.x;
    Temp_Vertical = moved.y;
    Last_Mouse_Pos = p;
}

void Look_At_Point_CS::Touch_Input() {
    // A drag of 0.25 adds 0.25 x 72 = 18, the same as 180 pixels of pointer movement.
    Temp_Horizontal += Free_Area_Drag_Link::orbit.x * kTouchGain;
    Temp_Vertical += Free_Area_Drag_Link::orbit.y * kTouchGain;
    // A finger held still gives no movement, so the idle time is cleared here to keep Follow from
    // counting it as idle.
    if (Free_Area_Drag_Link::orbitHeld) Idle_Count = 0;
}

void Look_At_Point_CS::Rotate() {
    if (TPS_View_Flag) {
        Angle_Y += Temp_Horizontal * Horizontal_Speed;
        Angle_Z -= Vertical_Speed * Temp_Vertical * float(Invert_Num);
        if (Limit_Pitch_Flag) Angle_Z = mathf::clamp(Angle_Z, Min_Pitch, Max_Pitch);
        // Written even without input: as a world rotation it keeps the view direction steady while
        // the tank turns or leans underneath. The first-person branch below uses local angles
        // instead, so that view turns with its parent.
        node().setEulerAngles({0, Angle_Y, Angle_Z});
        return;
    }
    if (Temp_Horizontal == 0 && Temp_Vertical == 0) return;
    Vec3 e = node().localEulerAngles();
    if (Temp_Horizontal != 0) e.y += Temp_Horizontal * Horizontal_Speed;
    if (Temp_Vertical != 0) e.z -= Vertical_Speed * Temp_Vertical * float(Invert_Num);
    node().setLocalEulerAngles(e);
}

const Node* Look_At_Point_CS::followed() const {
    if (const Node* body = MainBody_Transform.get()) return body;
    return node().parent();
}

float Look_At_Point_CS::headingOf(const Node& n) {
    const Vec3 f = n.forward();
    return std::atan2(f.x, f.z) * mathf::kRad2Deg;
}

void Look_At_Point_CS::Follow() {
    if (Temp_Horizontal != 0 || Temp_Vertical != 0)
        Idle_Count = 0;
    else
        Idle_Count += Time::deltaTime();
    const Node* hull = followed();
    if (!TPS_View_Flag || Follow_Delay <= 0 || Idle_Count < Follow_Delay || !hull) return;
    const float behind = headingOf(*hull) + Rest_Yaw;
    // The exponential gives the same easing at any frame rate. With a Follow_Speed of 3, a 1/60 s
    // frame takes about 4.9 percent of the remaining turn, and one second leaves about 5 percent.
    const float k = 1 - std::exp(-Follow_Speed * Time::deltaTime());
    // deltaAngle takes the short way round, so going from 350 to 10 turns by +20 and not by -340.
    Angle_Y += mathf::deltaAngle(Angle_Y, behind) * k;
    node().setEulerAngles({0, Angle_Y, Angle_Z});
}

void Look_At_Point_CS::Switch_View(bool thirdPerson) {
    TPS_View_Flag = thirdPerson;
    if (!thirdPerson) {
        // First person starts from a fixed local direction, dropping whatever turn the orbit had.
        node().setLocalEulerAngles({0, 90, 0});
        node().setLocalPosition(Default_Position);
        return;
    }
    // The orbit continues from where the first-person view looked.
    const Vec3 e = node().eulerAngles();
    Angle_Y = e.y;
    Angle_Z = e.z;
    node().setLocalPosition(Default_Position + offset());
}

void Look_At_Point_CS::Turret_Linkage() {
    Node* body = MainBody_Transform.get();
    if (!body) return;
    // The first-person place was kept in the turret's frame; carry it over so a later view switch puts the
    // pivot where it was rather than a turret's height lower.
    if (Node* old = node().parent())
        Default_Position = body->inverseTransformPoint(old->transformPoint(Default_Position));
    // Done last, because the conversion above needs the old parent's frame.
    node().setParent(body, true);
}
