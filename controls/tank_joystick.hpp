// Tank_Joystick: the on-screen drive joystick. Its class-wide `position` is what the drive reads.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/vec.hpp"

class Tank_Joystick : public eng::ComponentOf<Tank_Joystick> {
public:
    // The joystick's current deflection, shared by every reader; kept across scene loads.
    static eng::Vec2 position;
    static void resetClassWideState() { position = {}; }

    static void describe(eng::ClassBuilder<Tank_Joystick>&) {}
};
