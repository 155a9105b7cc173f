// Where the assembly gives a part its damage behaviour (road wheels 8, main body 5, armour colliders 1).
// The builders call this while they build, so the settings the damage part needs are still at hand: a
// road wheel's builder (the Create_*_CS on the wheel's parent node) holds Wheel_Durability and
// Infinite_Durability; the main body's MainBody_Setting_CS holds Durability, Infinite_Durability and
// Turret_Number.
#pragma once

namespace eng {
class Node;
}

void attachDamage(eng::Node& node, int type);
