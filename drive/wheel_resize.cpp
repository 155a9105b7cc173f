/*
 * Steps a wheel's scale toward 1 by a fixed amount per physics step, then removes itself. onStart
 * fixes the direction from the starting size and sets Flag, without which onFixedUpdate does
 * nothing, so Set_Value has to come before onStart.
 */
#include "drive/wheel_resize.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include <algorithm>

using namespace eng;

void Wheel_Resize_CS::describe(ClassBuilder<Wheel_Resize_CS>& c) {
    c.field("ScaleDown_Size", &Wheel_Resize_CS::ScaleDown_Size)
        .field("Return_Speed", &Wheel_Resize_CS::Return_Speed)
        .field("Small_Flag", &Wheel_Resize_CS::Small_Flag)
        .field("Flag", &Wheel_Resize_CS::Flag);
}
ENG_COMPONENT_CLASS(Wheel_Resize_CS);

void Wheel_Resize_CS::Set_Value(float Size_Value, float Speed_Value) {
    ScaleDown_Size = Size_Value;
    Return_Speed = Speed_Value;
}

void Wheel_Resize_CS::onStart() {
    if (Return_Speed <= 0 && ScaleDown_Size != 1) {
        // It would never reach full size; start the wheel at full size instead.
        Log::warning("Wheel_Resize_CS on '" + node().name() +
                     "': Return_Speed must be above 0; the wheel "
                     "starts at full size. (Varnhold)");
        ScaleDown_Size = 1;
    }
    Small_Flag = ScaleDown_Size <= 1;
    node().setLocalScale(Vec3::one() * ScaleDown_Size);
    Flag = true;
}

void Wheel_Resize_CS::onFixedUpdate() {
    if (!Flag) return;
    // The current size is applied before it is stepped. From 0.5 with a speed of 0.2 the wheel
    // shows 0.5, 0.7 and 0.9, and the fourth step sets 1 and ends the work. A start at exactly 1
    // ends on the first step.
    node().setLocalScale(Vec3::one() * ScaleDown_Size);
    // The size stops at 1 exactly: summed steps would otherwise miss it and overshoot by one step.
    if (Small_Flag && ScaleDown_Size < 1) {
        ScaleDown_Size = std::min(1.0f, ScaleDown_Size + Return_Speed);
    } else if (!Small_Flag && ScaleDown_Size > 1) {
        ScaleDown_Size = std::max(1.0f, ScaleDown_Size - Return_Speed);
    } else {
        node().setLocalScale(Vec3::one());
        Flag = false;
        Destroy(this);
    }
}
