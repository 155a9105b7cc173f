// Wheel_Resize_CS: starts a wheel at a reduced (or enlarged) scale and brings it to full size over the
// first physics steps, so freshly placed wheels do not start inside the ground or the track; then leaves.
#pragma once
#include "platform/core/reflection.hpp"

class Wheel_Resize_CS : public eng::ComponentOf<Wheel_Resize_CS> {
public:
    float ScaleDown_Size = 0.5f; // starting scale factor
    float Return_Speed = 0.05f;  // scale change per physics step
    bool Small_Flag = false;     // grows (true) or shrinks toward 1
    bool Flag = false;           // set on the first frame

    static void describe(eng::ClassBuilder<Wheel_Resize_CS>& c);
    void onStart() override;
    void onFixedUpdate() override;
    // Builder setter.
    void Set_Value(float Size_Value, float Speed_Value);
};
