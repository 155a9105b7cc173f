#include "drive/track_damage_hook.hpp"
#include "core/tank_names.hpp"
#include "damage/damage_control.hpp"
#include "drive/create_trackbelt.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"

using namespace eng;

void attachTrackDamage(Node& node, int type, Node* linked) {
    if (node.getComponent<Damage_Control_CS>()) return;
    auto* damage = node.addComponent<Damage_Control_CS>();
    damage->Type = type;
    // Pieces, their sub joints and the static-track colliders all give way at the belt's durability.
    if (const auto* belt = node.getComponentInParent<Create_TrackBelt_CS>())
        damage->Durability = belt->Infinite_Durability ? mathf::kInfinity : belt->Track_Durability;
    switch (type) {
    case Damage_Control_CS::kTrackPiece:
        damage->Direction = tank::sideOf(node.localPosition().y);
        break;
    case Damage_Control_CS::kSubJoint:
        // A sub joint sits on its base piece, whose place in the running gear tells the side.
        damage->Direction =
            tank::sideOf(node.parent() ? node.parent()->localPosition().y : node.localPosition().y);
        break;
    case Damage_Control_CS::kStaticTrackCollider:
        damage->Linked_Transform = linked;
        if (linked)
            damage->Direction = tank::sideOf(linked->localPosition().y);
        else
            Log::warning("Static-track collider '" + node.name() +
                         "' has no linked piece; breaking it cannot loosen the belt. (Varnhold)");
        break;
    default:
        Log::warning("attachTrackDamage: part type " + std::to_string(type) + " on '" + node.name() +
                     "' is not a track part; its settings stay at their defaults.");
        break;
    }
}
