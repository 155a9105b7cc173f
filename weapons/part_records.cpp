/*
 * Registers the turret, cannon and barrel records for reflection, sharing one template for their
 * common fields, and removes each record when it starts.
 */
#include "weapons/part_records.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"

using namespace eng;

void Turret_Base_CS::describe(ClassBuilder<Turret_Base_CS>& c) {
    describePartRecord(c);
    c.field("Coming_Off", &Turret_Base_CS::Coming_Off)
        .field("Turret_Mass", &Turret_Base_CS::Turret_Mass)
        .field("Damage_Effect_Object", &Turret_Base_CS::Damage_Effect_Object);
}
ENG_COMPONENT_CLASS(Turret_Base_CS);

void Turret_Base_CS::onStart() {
    Destroy(this);
}

void Cannon_Base_CS::describe(ClassBuilder<Cannon_Base_CS>& c) {
    describePartRecord(c);
}
ENG_COMPONENT_CLASS(Cannon_Base_CS);

void Cannon_Base_CS::onStart() {
    Destroy(this);
}

void Barrel_Base_CS::describe(ClassBuilder<Barrel_Base_CS>& c) {
    describePartRecord(c);
    c.field("Barrel_Type", &Barrel_Base_CS::Barrel_Type);
}
ENG_COMPONENT_CLASS(Barrel_Base_CS);

void Barrel_Base_CS::onStart() {
    // The announcement comes before the removal because the value belongs to this record.
    // Recoil_Brake_CS stores it and compares it with the selector of later shots.
    node().broadcast(tank::msg::Set_Barrel_Type, Barrel_Type);
    Destroy(this);
}
