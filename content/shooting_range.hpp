// The shooting range: the proving ground's flat ground with the player's turreted medium tank
// ("Player_Tank", ID 1, touch joystick scheme) facing a hostile one ("Target_Tank") 60 units ahead, block
// walls on both sides, a concrete barrier that shields a small stack, a low practice wall 40 units out, and
// the touch HUD (content/hud.hpp): drive joystick, fire and aim buttons, turret turn buttons and swipe,
// reload bar "Slider", gun sight zoom slider, crosshair and meter, shell button.
#pragma once
#include "content/hud.hpp"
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
    // A low wall to practise on through the sight, 40 units ahead and right of the lane.
    static constexpr float kPracticeWallX = 8;
    static constexpr float kPracticeWallZ = 40;
};

inline constexpr const char* kShootingRangePlayerPath = "Tanks/Shooting_Range_Player";
inline constexpr const char* kShootingRangeTargetPath = "Tanks/Shooting_Range_Target";

void buildShootingRange(eng::Engine& engine);

// The two tank templates: the player's medium tank with turret, gun sight, head lamp and orbit camera, and
// the target's medium tank with its turret only. Registered on first use.
void registerShootingRangeTanks(eng::Engine& engine);

// The touch HUD of a scene with one player tank (see addTouchHud) with the turret swipe area, which any
// finger may use, so the right thumb turns the turret while the left drives.
TouchHud addTankHud(eng::Engine& engine);

} // namespace content
