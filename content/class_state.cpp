#include "content/class_state.hpp"
#include "controls/tank_joystick.hpp"

namespace content {

// Each subsystem that owns class-wide fields adds its reset here.
void resetClassWideState() { Tank_Joystick::resetClassWideState(); }

} // namespace content
