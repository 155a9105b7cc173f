#include "content/class_state.hpp"
#include "cameras/gun_camera.hpp"
#include "controls/game_manager.hpp"
#include "controls/tank_joystick.hpp"
#include "controls/turret_turning.hpp"
#include "core/enemy_car_slots.hpp"
#include "drive/dont_rotate_tracks.hpp"

namespace content {

// Each subsystem that owns class-wide fields adds its reset here, one line each.
void resetClassWideState() {
    Tank_Joystick::resetClassWideState();
    Game_Manager::resetClassWideState();
    Gun_Camera_CS::resetClassWideState();
    enemy_slots::resetClassWideState();
    DontRotateTracks::resetClassWideState();
    dontRotateTurret::resetClassWideState();
    dontRotateBarrel::resetClassWideState();
}

} // namespace content
