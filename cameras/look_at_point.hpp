// Look_At_Point_CS: the camera pivot. In the third-person view it orbits the orbit camera (its child)
// around the tank from a point offset from its own place; in the first-person view it turns on the spot.
// Its reference axis is local x, like the kit's tank nodes: pitch turns about local z, yaw about vertical.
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
    // Turns the pivot by this frame's input.
    void Rotate();

private:
    eng::Vec3 offset() const { return {Offset_X, Offset_Y, Offset_Z}; }
};
