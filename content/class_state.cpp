/*
 * Restores program-start values by handing the work to each subsystem's own reset; nothing here
 * touches a field directly or holds state. The calls take no arguments and return nothing, so a
 * subsystem missing from the list simply keeps its old values into the next test.
 */
#include "content/class_state.hpp"
#include "cameras/gun_camera.hpp"
#include "controls/game_manager.hpp"
#include "controls/tank_joystick.hpp"
#include "controls/turret_turning.hpp"
#include "controls/vehicle_helpers.hpp"
#include "drive/dont_rotate_tracks.hpp"
#include "enemies/enemy_car_slots.hpp"
#include "enemies/enemy_cars.hpp"
#include "mission/target_manager.hpp"

namespace content {

// Each subsystem that owns class-wide fields adds its reset here, one line each.
void resetClassWideState() {
    Tank_Joystick::resetClassWideState();
    Game_Manager::resetClassWideState();
    Gun_Camera_CS::resetClassWideState();
    enemy_slots::resetClassWideState();
    enemy_cars::resetClassWideState();
    TargetManager::resetClassWideState();
    vehicle_helpers::resetClassWideState();
    DontRotateTracks::resetClassWideState();
    dontRotateTurret::resetClassWideState();
    dontRotateBarrel::resetClassWideState();
}

} // namespace content
