#include "weapons/part_records.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/engine.hpp"

using namespace eng;

void Turret_Base_CS::describe(ClassBuilder<Turret_Base_CS>& c) {
    describePartRecord(c);
    c.field("Coming_Off", &Turret_Base_CS::Coming_Off)
        .field("Turret_Mass", &Turret_Base_CS::Turret_Mass)
        .field("Damage_Effect_Object", &Turret_Base_CS::Damage_Effect_Object);
}

void Turret_Base_CS::onStart() {
    Destroy(this);
}

void Cannon_Base_CS::describe(ClassBuilder<Cannon_Base_CS>& c) {
    describePartRecord(c);
}

void Cannon_Base_CS::onStart() {
    Destroy(this);
}

void Barrel_Base_CS::describe(ClassBuilder<Barrel_Base_CS>& c) {
    describePartRecord(c);
    c.field("Barrel_Type", &Barrel_Base_CS::Barrel_Type);
}

void Barrel_Base_CS::onStart() {
    node().broadcast(tank::msg::Set_Barrel_Type, Barrel_Type);
    Destroy(this);
}
