/*
 * Animates a barrel's recoil in two phases that share one timer. Fire_Linkage raises Brake_Flag,
 * and onUpdate then slides the node back, switches to Return_Flag and slides it forward. Positions
 * are computed from Default_Position, so Complete_Turret must have stored the rest position before
 * the first shot.
 */
#include "weapons/recoil_brake.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include <cmath>

using namespace eng;

void Recoil_Brake_CS::describe(ClassBuilder<Recoil_Brake_CS>& c) {
    using T = Recoil_Brake_CS;
    c.field("Recoil_Time", &T::Recoil_Time)
        .field("Return_Time", &T::Return_Time)
        .field("Recoil_Length", &T::Recoil_Length)
        .field("Barrel_Type", &T::Barrel_Type)
        .field("Temp_Time", &T::Temp_Time)
        .field("Brake_Flag", &T::Brake_Flag)
        .field("Return_Flag", &T::Return_Flag)
        .field("Default_Position", &T::Default_Position);
    c.message<&T::Complete_Turret>(tank::msg::Complete_Turret)
        .message<&T::Set_Barrel_Type>(tank::msg::Set_Barrel_Type)
        .message<&T::Fire_Linkage>(tank::msg::Fire_Linkage)
        .message<&T::Turret_Linkage>(tank::msg::Turret_Linkage);
}
ENG_COMPONENT_CLASS(Recoil_Brake_CS);

void Recoil_Brake_CS::Fire_Linkage(int selector) {
    // A shot for another barrel leaves a running recoil alone; clearing the flag would strand this barrel
    // part-way back.
    if (Recoil_Time != 0 && Return_Time != 0 && (Barrel_Type == 0 || Barrel_Type == selector))
        Brake_Flag = true;
}

void Recoil_Brake_CS::Turret_Linkage() {
    Destroy(this);
}

void Recoil_Brake_CS::onUpdate() {
    if (going()) return;
    float dt = Time::deltaTime();
    if (Brake_Flag) {
        if (Temp_Time <= Recoil_Time) {
            Vec3 p = Default_Position;
            // 1.57 is about a quarter turn in radians, so the slide starts fast and eases out.
            // With the default settings, 0.125 s gives sin(0.785), about 0.71, or 0.14 units back.
            p.z = Default_Position.z - std::sin(Temp_Time / Recoil_Time * 1.57f) * Recoil_Length;
            node().setLocalPosition(p);
            Temp_Time += dt;
        } else {
            // The return phase needs the timer back at zero. Its block below runs in this same
            // update, so the barrel begins returning without an idle frame.
            Temp_Time = 0;
            Brake_Flag = false;
            Return_Flag = true;
        }
    }
    if (Return_Flag) {
        if (Temp_Time <= Return_Time) {
            Vec3 p = Default_Position;
            // The added quarter turn starts the sine at 1 and lets it fall to about 0, so this
            // phase picks up at full recoil length.
            p.z = Default_Position.z - std::sin(Temp_Time / Return_Time * 1.57f + 1.57f) * Recoil_Length;
            node().setLocalPosition(p);
            Temp_Time += dt;
        } else {
            // Frame times rarely land exactly on Return_Time, so the rest position is set outright
            // to leave no remainder.
            node().setLocalPosition(Default_Position);
            Temp_Time = 0;
            Return_Flag = false;
        }
    }
}
