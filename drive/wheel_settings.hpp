// Wheel_Settings: the wheel settings shared by the builders of road wheels (both kinds), support wheels,
// sprockets and idlers, with the defaults of the road-wheel builder; a builder whose wheels differ sets its
// own defaults in its constructor.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace tank::build {
struct WheelKit;
}

struct Wheel_Settings {
    float Wheel_Mass = 30;
    float Wheel_Radius = 0.3f;
    eng::MeshPtr Wheel_Mesh; // empty: a generated wheel
    eng::MaterialPtr Wheel_Material;
    bool Convex = false;
    bool Drive_Wheel = true;
    bool Wheel_Resize = false;
    float ScaleDown_Size = 0.5f;
    float Return_Speed = 0.05f;
    bool Infinite_Durability = false;
    float Wheel_Durability = 55000;

    // Lists the settings in a builder's class table.
    template <class T> static void describeWheelSettings(eng::ClassBuilder<T>& c) {
        c.field("Wheel_Mass", &T::Wheel_Mass)
            .field("Wheel_Radius", &T::Wheel_Radius)
            .field("Convex", &T::Convex)
            .field("Drive_Wheel", &T::Drive_Wheel)
            .field("Wheel_Resize", &T::Wheel_Resize)
            .field("ScaleDown_Size", &T::ScaleDown_Size)
            .field("Return_Speed", &T::Return_Speed)
            .field("Infinite_Durability", &T::Infinite_Durability)
            .field("Wheel_Durability", &T::Wheel_Durability);
    }

    // The drive and resize parts of a built wheel's kit components.
    tank::build::WheelKit wheelKit() const;
};
