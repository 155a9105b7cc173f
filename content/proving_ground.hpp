// The proving ground: flat checkered ground, a 17.5 and a 35 degree ramp, a block wall, the two medium
// tanks (physical belt "Tank_Belt", ID 1, and static track "Tank_Static", ID 2, switched with the keys 1
// and 2), a game controller, a light and a chase camera.
#pragma once
#include "platform/core/engine.hpp"

namespace content {

// Layout, in world units: tanks face +z from the origin area; the ramps rise ahead of them.
struct Proving_Ground_Layout {
    static constexpr float kGentleRamp = 17.5f;
    static constexpr float kSteepRamp = 35.0f;
    static constexpr float kRampFootZ = 30;    // where both ramps start
    static constexpr float kGentleRampX = -12; // centre lines of the ramps
    static constexpr float kSteepRampX = 12;
    static constexpr float kRampLength = 18; // along the slope
    static constexpr float kRampWidth = 8;
};

void buildProvingGround(eng::Engine& engine);

// Scenery pieces, also used by the smaller test grounds.
eng::Node* addGround(eng::Engine& engine, float size = 400);
// A ramp rising along +z from its foot at `foot` (on the ground), `angleDeg` steep, with a flat top.
eng::Node* addRamp(eng::Engine& engine, const std::string& name, const eng::Vec3& foot, float angleDeg,
                   float length, float width);
eng::Node* addSunlight(eng::Engine& engine);

} // namespace content
