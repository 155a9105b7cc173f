// The shooting range: the proving ground's flat ground with the player's turreted medium tank
// ("Player_Tank", ID 1, touch joystick scheme) facing a hostile one ("Target_Tank") 60 units ahead, block
// walls on both sides, a concrete barrier that shields a small stack, and the touch HUD: drive joystick,
// fire and aim buttons, reload bar "Slider", gun sight zoom slider, crosshair and meter.
#pragma once
#include "platform/core/engine.hpp"

class Game_Manager;

namespace content {

// Layout in world units: the player stands at the origin facing +z.
struct Shooting_Range_Layout {
    static constexpr float kTargetDistance = 60; // the target's root, straight ahead
    static constexpr float kTargetHeading = 90;  // side on, so its turret shows a flat face to the player
    static constexpr float kWallX = 14;          // the side walls' centre lines, at x = -14 and +14
    static constexpr float kWallZ = 30;
    // Beside the left wall: a concrete barrier between this spot and the small stack behind it.
    static constexpr float kYardX = -11;
    static constexpr float kYardZ = 30;
    static constexpr float kBarrierZ = 33.2f;
    static constexpr float kCoveredStackZ = 35;
};

inline constexpr const char* kShootingRangePlayerPath = "Tanks/Shooting_Range_Player";
inline constexpr const char* kShootingRangeTargetPath = "Tanks/Shooting_Range_Target";

void buildShootingRange(eng::Engine& engine);

// The touch fire controls: "Game_Manager" with the fire and aim buttons, and the HUD canvas with the
// reload bar "Slider", the zoom slider and the meter.
Game_Manager* addFireControls(eng::Engine& engine);

// The two tank templates: the player's medium tank with turret, gun sight, head lamp and orbit camera, and
// the target's medium tank with its turret only. Registered on first use.
void registerShootingRangeTanks(eng::Engine& engine);

// The touch HUD of a scene with one player tank: the drive joystick, the fire and aim buttons with the
// reload bar, zoom slider and meter ("Game_Manager", "HUD_Canvas"), and the turret swipe area.
void addTankHud(eng::Engine& engine);

} // namespace content
