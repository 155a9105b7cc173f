// What Damage_Control_CS acts on in the other kit subsystems, so that damage/ needs none of them: the two
// parts it can jam, the turret's traverse (Turret_Horizontal_CS) and the gun's firing (Cannon_Fire_CS), and
// the drive that a road wheel loses when it comes off or locks (Drive_Wheel_CS). Each of those components
// derives from its kind here; damage finds them by kind.
#pragma once
#include "platform/core/component.hpp"

// A part that damage can jam for a while.
class Jammable_Part : public eng::Component {
public:
    // Jams the part for `seconds`; false, with no effect, while it is already jammed. The caller makes its
    // trouble effect only on true.
    virtual bool Trouble(float seconds) = 0;
};

class Turret_Traverse_Part : public Jammable_Part {}; // Turret_Horizontal_CS
class Cannon_Firing_Part : public Jammable_Part {};   // Cannon_Fire_CS
class Wheel_Drive_Part : public eng::Component {};    // Drive_Wheel_CS
