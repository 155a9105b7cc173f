// Create_IdlerWheel_CS: builds the pair of idlers, exactly as the sprocket builder builds sprockets
// (create_sprocketwheel.hpp), with the idler's own defaults. Wheels are named "IdlerWheel_L" / "_R".
#pragma once
#include "drive/create_sprocketwheel.hpp"
#include "platform/core/class_builder.hpp"

class Create_IdlerWheel_CS : public eng::ComponentOf<Create_IdlerWheel_CS>, public End_Wheel_Settings {
public:
    Create_IdlerWheel_CS() {
        Arm_Distance = 2.11f;
        Arm_Length = 0.25f;
        Arm_Angle = 110;
        Wheel_Distance = 2.7f;
        Wheel_Mass = 30;
        Wheel_Radius = 0.35f;
        Drive_Wheel = true;
        Wheel_Resize = true;
        ScaleDown_Size = 0.7f;
        Return_Speed = 0.05f;
        Wheel_Durability = 55000;
    }
    static void describe(eng::ClassBuilder<Create_IdlerWheel_CS>& c) { describeEndWheel(c); }
    // In play the builder leaves in its first frame step.
    void onUpdate() override;
    void Build() { Build_End_Wheels(node(), "IdlerWheel", "Create_IdlerWheel_CS"); }
};
