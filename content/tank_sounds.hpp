// The mechanical sounds of an assembled tank: engine, hull impact, turret and gun motors.
#pragma once
#include "platform/core/node.hpp"

namespace content {

// Adds a 3D sound source with its stock clip and a Sound_Control_CS to each part of the tank below `root`
// that has one: the road-wheel gear (engine), "MainBody" (impact), "Turret_Base" and "Cannon_Base"
// (motors). Call it after the turret is mounted.
void addTankSounds(eng::Node& root);

} // namespace content
