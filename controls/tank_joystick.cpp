#include "controls/tank_joystick.hpp"

eng::Vec2 Tank_Joystick::position;
