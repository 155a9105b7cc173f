#include "drive/damage_hook.hpp"
#include "core/main_body_setting.hpp"
#include "core/tank_names.hpp"
#include "damage/damage_control.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include <nlohmann/json.hpp>

using namespace eng;

namespace {

// The durability a part gets from its builder's two settings.
float durabilityOf(float durability, bool infinite) {
    return infinite ? mathf::kInfinity : durability;
}

// The nearest builder at or above `from` that holds Wheel_Durability (Create_RoadWheel_CS and its kin;
// a steered wheel stands one level lower, under its hub). Read through the class tables, so every builder
// that has the two settings serves.
bool wheelBuilderDurability(const Node* from, float& durability) {
    for (const Node* n = from; n; n = n->parent())
        for (const auto& c : n->components()) {
            if (!c || c->removed() || !c->classInfo().findField("Wheel_Durability")) continue;
            const Json d = fieldValue(*c, "Wheel_Durability");
            const Json inf = fieldValue(*c, "Infinite_Durability");
            if (!d.is_number()) continue;
            durability = durabilityOf(d.get<float>(), inf.is_boolean() && inf.get<bool>());
            return true;
        }
    return false;
}

} // namespace

void attachDamage(Node& node, int type) {
    if (node.getComponent<Damage_Control_CS>()) return; // a rebuild keeps the part it has
    auto* damage = node.addComponent<Damage_Control_CS>();
    damage->Type = type;
    switch (type) {
    case Damage_Control_CS::kMainBody:
    case Damage_Control_CS::kArmour:
        // An armour plate stands in for the hull's surface, so it gives way where the hull would.
        if (const auto* body = node.getComponentInParent<MainBody_Setting_CS>()) {
            damage->Durability = durabilityOf(body->Durability, body->Infinite_Durability);
            if (type == Damage_Control_CS::kMainBody) damage->Turret_Number = body->Turret_Number;
        }
        break;
    case Damage_Control_CS::kRoadWheel: {
        damage->Direction = tank::sideOf(node.localPosition().y);
        float durability = 0;
        if (wheelBuilderDurability(node.parent(), durability))
            damage->Durability = durability;
        else
            Log::warning("Road wheel '" + node.name() +
                         "' has no builder with Wheel_Durability above it; it keeps the default durability. "
                         "(Varnhold)");
        break;
    }
    default:
        Log::warning("attachDamage: part type " + std::to_string(type) + " on '" + node.name() +
                     "' is not made by the hull and wheel builders; its settings stay at their defaults.");
        break;
    }
}
