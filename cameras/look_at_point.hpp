// Look_At_Point_CS: the camera pivot. In the third-person view it orbits the orbit camera (its child)
// around the tank from a point offset from its own place; in the first-person view it turns on the spot.
// Its reference axis is local x, like the kit's tank nodes: pitch turns about local z, yaw about vertical.
// A scene may have the orbit swing back behind the hull once the player has left it alone for a moment, and
// keep its pitch within limits; in the touch scheme a finger dragged over the free screen orbits it.
#pragma once
#include "core/tank_pattern.hpp"
#include "platform/core/reflection.hpp"
#include "platform/render/camera.hpp"

class Look_At_Point_CS : public eng::ComponentOf<Look_At_Point_CS, tank::Tank_Pattern<>> {
public:
    // Settings.
    float Offset_X = 0;
    float Offset_Y = -1;
    float Offset_Z = 0.75f;
    float Horizontal_Speed = 3;
    float Vertical_Speed = 2;
    bool Invert_Flag = false;
    // Swing back behind the hull after this many seconds without orbit input (0: stay where left).
    float Follow_Delay = 0;
    float Follow_Speed = 3; // fraction of the remaining turn taken per second, roughly
    bool Limit_Pitch_Flag = false;
    float Min_Pitch = -10; // third-person pitch limits, degrees (positive: the camera above the tank)
    float Max_Pitch = 70;

    // State.
    int Invert_Num = 1;
    eng::Vec3 Default_Position;
    float Angle_Y = 0;
    float Angle_Z = 0;
    bool TPS_View_Flag = true;
    float Temp_Horizontal = 0;
    float Temp_Vertical = 0;
    eng::Vec2 Last_Mouse_Pos;
    eng::Ref<eng::Node> MainBody_Transform;
    eng::Ref<eng::Camera> Main_Camera;
    float Rest_Yaw = 0;   // the orbit's yaw relative to the hull's heading at the start
    float Idle_Count = 0; // seconds since the last orbit input

    static void describe(eng::ClassBuilder<Look_At_Point_CS>& c);
    void onStart() override;
    void onUpdate() override;

    void Get_Main_Camera(eng::Camera* cam) { Main_Camera = cam; }
    void Get_MainBody_Object(eng::Node* body) { MainBody_Transform = body; }
    void Switch_View(bool thirdPerson);
    void Turret_Linkage();

    // Input handlers by input type; each fills Temp_Horizontal and Temp_Vertical.
    void KeyBoard_Input();
    void GamePad_Input();
    void Mouse_Input();
    // Adds the touch orbit drag of this frame (touch scheme).
    void Touch_Input();
    // Turns the pivot by this frame's input.
    void Rotate();
    // Eases the orbit toward its rest place behind the hull, once it has been idle for Follow_Delay.
    void Follow();

    // Heading of a node's forward axis, degrees (0 along +z, positive toward +x).
    static float headingOf(const eng::Node& n);

private:
    eng::Vec3 offset() const { return {Offset_X, Offset_Y, Offset_Z}; }
    const eng::Node* followed() const; // the main body, else the pivot's parent
};
