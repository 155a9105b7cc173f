/*
 * Turns a hit or a broken joint into the tear-down of a tank. Breaker leads either through
 * Penetration to the break that suits the part's Type, or through Trouble to a temporary jam. A
 * break reaches other parts by messages, broadcast from a node high enough in the tree to cover
 * them, and the receivers filter by Type and often by side, because one class serves every kind of
 * part. Live_Flag marks a part as already broken, which ends the loops where a broadcast returns
 * to its sender.
 */
#include "damage/damage_control.hpp"
#include "core/stabilizer.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "damage/wreck_obstacle.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/math/mathf.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh_renderer.hpp"

using namespace eng;

namespace {

constexpr float kReleaseDelay = 1;       // a released track piece stays attached this long
constexpr float kLooseLifetime = 20;     // loose wheels and track pieces are removed after this
constexpr float kLooseWheelDrag = 0.05f; // angular drag of a wheel that has come off

void hideLook(Node& n) {
    if (auto* r = n.getComponent<MeshRenderer>()) r->setEnabled(false);
}

} // namespace

void Damage_Control_CS::describe(ClassBuilder<Damage_Control_CS>& c) {
    using T = Damage_Control_CS;
    c.field("Type", &T::Type)
        .field("Mass", &T::Mass)
        .field("Direction", &T::Direction)
        .field("Durability", &T::Durability)
        .field("Sub_Durability", &T::Sub_Durability)
        .field("Trouble_Time", &T::Trouble_Time)
        .field("Coming_Off", &T::Coming_Off)
        .field("Damage_Effect_Object", &T::Damage_Effect_Object)
        .field("Trouble_Effect_Object", &T::Trouble_Effect_Object)
        .field("Turret_Number", &T::Turret_Number)
        .field("Carving_Flag", &T::Carving_Flag)
        .field("Linked_Transform", &T::Linked_Transform)
        .field("Live_Flag", &T::Live_Flag)
        .field("MainBody_Transform", &T::MainBody_Transform)
        .field("Parent_Transform", &T::Parent_Transform)
        .field("Cannon_Fire_Script", &T::Cannon_Fire_Script)
        .field("Turret_Horizontal_Script", &T::Turret_Horizontal_Script)
        .field("Child_Turret_Flag", &T::Child_Turret_Flag)
        .field("Stabilizer_Script", &T::Stabilizer_Script)
        .field("Wheel_SphereCollider", &T::Wheel_SphereCollider)
        .field("Drive_Wheel_Script", &T::Drive_Wheel_Script);
    // An instance gets this whole set of messages whatever its Type, so a handler that tears
    // something down must test Type first. Interpolation_Linkage and StaticTrack_Linkage are sent
    // below but have no handler here.
    c.message<&T::Complete_Turret>(tank::msg::Complete_Turret)
        .message<&T::Get_MainBody_Object>(tank::msg::Get_MainBody_Object)
        .message<&T::Child_Turret>(tank::msg::Child_Turret)
        .message<&T::Penetration>(tank::msg::Penetration)
        .message<&T::Turret_Broken>(tank::msg::Turret_Broken)
        .message<&T::Reduce_Turret_Number>(tank::msg::Reduce_Turret_Number)
        .message<&T::Turret_Linkage>(tank::msg::Turret_Linkage)
        .message<&T::MainBody_Linkage>(tank::msg::MainBody_Linkage)
        .message<&T::Track_Linkage>(tank::msg::Track_Linkage)
        .message<&T::SubJoint_Linkage>(tank::msg::SubJoint_Linkage)
        .message<&T::Wheel_Linkage>(tank::msg::Wheel_Linkage)
        .message<&T::Wheel_Linkage_for_StaticTrack>(tank::msg::Wheel_Linkage_for_StaticTrack)
        .message<&T::Destroy_StaticTrack_Collider>(tank::msg::Destroy_StaticTrack_Collider);
}
ENG_COMPONENT_CLASS(Damage_Control_CS);

// ---------- set-up ----------

void Damage_Control_CS::onStart() {
    Node& n = node();
    switch (Type) {
    case kArmour:
        Parent_Transform = n.parent();
        hideLook(n);
        break;
    case kTrackPiece:
        Stabilizer_Script = n.getComponent<Stabilizer_CS>();
        break;
    case kRoadWheel:
        Stabilizer_Script = n.getComponent<Stabilizer_CS>();
        Drive_Wheel_Script = n.getComponent<Wheel_Drive_Part>();
        Wheel_SphereCollider = n.getComponent<SphereCollider>();
        break;
    case kStaticTrackCollider:
        Parent_Transform = n.parent();
        hideLook(n);
        // A linked piece at local y 0.9 gives side 0; one at -0.9 or exactly 0 gives side 1.
        // Without a linked piece the configured Direction stays.
        if (Node* linked = Linked_Transform.get()) Direction = linked->localPosition().y > 0 ? 0 : 1;
        break;
    default:
        break;
    }
}

// Turret, cannon and barrel take these references on a message, not in onStart. As long as they
// are null, Trouble does nothing, and a penetrated cannon or barrel only removes its own
// component.
void Damage_Control_CS::Complete_Turret() {
    Node* parent = node().parent();
    switch (Type) {
    case kTurret:
        Parent_Transform = parent;
        Turret_Horizontal_Script = parent ? parent->getComponent<Turret_Traverse_Part>() : nullptr;
        break;
    case kCannon:
        Parent_Transform = parent;
        Cannon_Fire_Script = parent ? parent->getComponent<Cannon_Firing_Part>() : nullptr;
        break;
    case kBarrel: {
        // The barrel goes up two levels to reach the node that should carry Cannon_Firing_Part, as
        // the cannon does with one; Penetration and Trouble can then treat both types alike.
        Node* cannonBase = parent ? parent->parent() : nullptr;
        Parent_Transform = cannonBase;
        Cannon_Fire_Script = cannonBase ? cannonBase->getComponent<Cannon_Firing_Part>() : nullptr;
        break;
    }
    default:
        break;
    }
}

Node* Damage_Control_CS::Main_Body() {
    if (Node* body = MainBody_Transform.get()) return body;
    return node().root()->find(tank::kMainBody);
}

// ---------- hits ----------

bool Damage_Control_CS::Breaker(float energy) {
    // With the default limits of 130000 and 100000, an energy of 130000 breaks the part, 110000
    // only tries to jam it and returns false, and 90000 does nothing. The higher limit is tested
    // first, so a part that breaks is not also jammed.
    if (energy >= Durability) {
        Penetration();
        return true;
    }
    if (energy >= Sub_Durability) Trouble();
    return false;
}

void Damage_Control_CS::Penetration() {
    switch (Type) {
    case kArmour:
        if (!Live_Flag) return;
        // Cleared before the parent hears of the hit: the parent's break can broadcast a linkage
        // message that comes back to this armour, which must then ignore it.
        Live_Flag = false;
        if (Node* parent = Parent_Transform.get()) parent->send(tank::msg::Penetration);
        Destroy(&node());
        break;
    case kTurret:
        Turret_Break();
        break;
    case kCannon:
    case kBarrel:
        // A destroyed gun costs the turret: the turret part under the turret base answers
        // Turret_Broken with Turret_Break, whose own broadcast removes the damage components of
        // cannon and barrel.
        if (Node* cannonBase = Parent_Transform.get())
            if (Node* turretBase = cannonBase->parent()) turretBase->broadcast(tank::msg::Turret_Broken);
        Destroy(this);
        break;
    case kMainBody:
        MainBody_Break();
        break;
    case kTrackPiece:
        Track_Break();
        break;
    case kRoadWheel:
        Wheel_Break();
        break;
    case kStaticTrackCollider:
        StaticTrack_Break();
        break;
    default:
        break; // sub joints go with their track side
    }
}

void Damage_Control_CS::Trouble() {
    bool jammed = false;
    if (Type == kTurret) {
        if (Parent_Transform && Turret_Horizontal_Script)
            jammed = Turret_Horizontal_Script->Trouble(Trouble_Time);
    } else if (Type == kCannon || Type == kBarrel) {
        if (Parent_Transform && Cannon_Fire_Script) jammed = Cannon_Fire_Script->Trouble(Trouble_Time);
    }
    if (jammed) Make_Trouble_Effect();
}

void Damage_Control_CS::Make_Trouble_Effect() {
    Node* effect = Trouble_Effect_Object.get();
    Node* at = Parent_Transform.get();
    if (!effect || !at) return;
    Node* made = node().engine()->instantiate(*effect, at->position(), at->rotation(), at);
    // The smoke lasts exactly as long as the jam.
    made->send(tank::msg::Delete_Timer, Trouble_Time);
}

void Damage_Control_CS::onJointBreak(float) {
    // A gun part whose joint gives way drops that joint the same way; its linkage broadcasts stay inside
    // the turret, where no track or wheel hears them.
    if (Type == kTrackPiece || Type == kCannon) Track_Break();
}

// ---------- breaks ----------

void Damage_Control_CS::Turret_Break() {
    if (Type != kTurret || !Live_Flag) return;
    // Must come before the messages: the reduced count can make the main body break, and its
    // Turret_Broken broadcast then calls Turret_Break again on this turret.
    Live_Flag = false;
    Node* turretBase = Parent_Transform ? Parent_Transform.get() : node().parent();
    Node* body = Main_Body();
    // The effect hangs under the main body, not the turret base, so it stays with the hull when
    // the turret comes free.
    if (Node* effect = Damage_Effect_Object.get(); effect && turretBase && body)
        node().engine()->instantiate(*effect, turretBase->position(), turretBase->rotation(), body);
    if (!Child_Turret_Flag && body) body->send(tank::msg::Reduce_Turret_Number);
    if (turretBase) {
        turretBase->broadcast(tank::msg::Turret_Linkage);
        if (Coming_Off && !turretBase->getComponent<RigidBody>())
            turretBase->addComponent<RigidBody>()->setMass(Mass);
    }
    Destroy(this);
}

void Damage_Control_CS::Reduce_Turret_Number() {
    if (Type != kMainBody || !Live_Flag) return;
    // With Turret_Number 2 the first lost turret leaves 1 and the main body lives on; the second
    // leaves 0 and breaks it.
    if (--Turret_Number <= 0) MainBody_Break();
}

void Damage_Control_CS::MainBody_Break() {
    if (Type != kMainBody || !Live_Flag) return;
    // From here on Reduce_Turret_Number is ignored, so the turrets broken by the next broadcast
    // cannot start this break a second time.
    Live_Flag = false;
    Node& body = node();
    body.broadcast(tank::msg::Turret_Broken);
    body.broadcast(tank::msg::Wheel_Linkage, 0);
    body.broadcast(tank::msg::Wheel_Linkage, 1);
    // Sent from the root, so parts of the tank outside the main body's subtree hear it too.
    body.root()->broadcast(tank::msg::MainBody_Linkage);
    if (Carving_Flag && !body.getComponent<Wreck_Obstacle_CS>()) body.addComponent<Wreck_Obstacle_CS>();
    Destroy(this);
}

void Damage_Control_CS::Track_Break() {
    // The piece's own hinge goes first; after a simulated break it is already the one that gave way.
    if (auto* hinge = node().getComponent<HingeJoint>()) DestroyNow(hinge);
    Parent_Transform = node().parent();
    Node* parent = Parent_Transform.get();
    // Live_Flag is tested but not cleared: the Track_Linkage broadcast below also reaches this
    // piece, and its handler needs the flag still set to release the piece with the rest of its
    // side.
    if (!Live_Flag || !parent) return;
    parent->broadcast(tank::msg::Track_Linkage, Direction);
    parent->broadcast(tank::msg::SubJoint_Linkage, Direction);
    parent->broadcast(tank::msg::Interpolation_Linkage, Direction);
    if (Node* grandparent = parent->parent()) grandparent->broadcast(tank::msg::Wheel_Linkage, Direction);
}

void Damage_Control_CS::Wheel_Break() {
    if (!Live_Flag) return;
    Live_Flag = false;
    Node& n = node();
    if (auto* hinge = n.getComponent<HingeJoint>()) Destroy(hinge);
    if (auto* stabilizer = n.getComponent<Stabilizer_CS>()) Destroy(stabilizer);
    if (auto* drive = n.getComponent<Wheel_Drive_Part>()) Destroy(drive);
    if (auto* body = n.getComponent<RigidBody>()) {
        // A track broken earlier may have locked this wheel with infinite angular drag; the small
        // value lets it roll again.
        body->setAngularDrag(kLooseWheelDrag);
        body->setConstraints(kFreezeNone);
    }
    if (auto* sphere = n.getComponent<SphereCollider>()) Destroy(sphere);
    for (MeshCollider* mesh : n.getComponents<MeshCollider>())
        mesh->setEnabled(true);
    // On the wheel layer it would pass through the other wheels and the hull; on the default layer
    // the kit's rules let it hit both.
    n.setLayer(tank::kLayerDefault);
    n.setParent(nullptr, true);
    Destroy(&n, kLooseLifetime);
}

void Damage_Control_CS::StaticTrack_Break() {
    if (!Live_Flag) return; // a second hit before the node has gone must not tear the belt again
    Live_Flag = false;
    if (Node* body = Main_Body()) body->broadcast(tank::msg::Wheel_Linkage_for_StaticTrack, Direction);
    if (Node* linked = Linked_Transform.get()) linked->send(tank::msg::StaticTrack_Linkage);
    if (Node* parent = Parent_Transform.get())
        parent->broadcast(tank::msg::Destroy_StaticTrack_Collider, Direction);
    // Needed in its own right when there is no parent to broadcast from.
    Destroy(&node());
}

// ---------- linkage receivers ----------

void Damage_Control_CS::Turret_Broken() {
    if (Type == kTurret) Turret_Break();
}

void Damage_Control_CS::Turret_Linkage() {
    // Armour loses its whole node, while cannon and barrel lose only this component, so this
    // handler leaves the gun itself in place.
    if (Type == kArmour) {
        if (!Live_Flag) return;
        Live_Flag = false;
        Destroy(&node());
    } else if (Type == kCannon || Type == kBarrel) {
        Destroy(this);
    }
}

void Damage_Control_CS::MainBody_Linkage() {
    if (Type != kArmour || !Live_Flag) return;
    Live_Flag = false;
    Destroy(&node());
}

void Damage_Control_CS::Track_Linkage(int side) {
    if (Type != kTrackPiece || side != Direction || !Live_Flag) return;
    // Stops a second release when another piece of the same side breaks during the wait.
    Live_Flag = false;
    if (auto* stabilizer = node().getComponent<Stabilizer_CS>()) Destroy(stabilizer);
    startRoutine(Track_Release());
}

Routine Damage_Control_CS::Track_Release() {
    co_await Wait::Seconds(kReleaseDelay);
    node().setParent(nullptr, true);
    // Counted from the break, the piece is gone after about 21 seconds: 1 attached and 20 loose.
    Destroy(&node(), kLooseLifetime);
}

void Damage_Control_CS::SubJoint_Linkage(int side) {
    if (Type == kSubJoint && side == Direction) Destroy(&node());
}

void Damage_Control_CS::Wheel_Linkage(int side) {
    // Live_Flag is neither tested nor cleared, so a locked wheel can still be shot off later
    // through Wheel_Break.
    if (Type != kRoadWheel || side != Direction) return;
    Node& n = node();
    if (auto* drive = n.getComponent<Wheel_Drive_Part>()) Destroy(drive);
    if (auto* stabilizer = n.getComponent<Stabilizer_CS>()) Destroy(stabilizer);
    if (auto* body = n.getComponent<RigidBody>()) {
        body->setAngularDrag(mathf::kInfinity); // the wheel locks
        body->setConstraints(kFreezeNone);
    }
}

void Damage_Control_CS::Wheel_Linkage_for_StaticTrack(int side) {
    if (Type != kRoadWheel || side != Direction) return;
    Node& n = node();
    if (auto* drive = n.getComponent<Wheel_Drive_Part>()) Destroy(drive);
    if (auto* body = n.getComponent<RigidBody>()) {
        body->setAngularDrag(mathf::kInfinity);
        body->setConstraints(kFreezeNone);
    }
    // Without its belt the wheel rests on its rim.
    if (auto* sphere = n.getComponent<SphereCollider>()) Destroy(sphere);
    for (MeshCollider* mesh : n.getComponents<MeshCollider>())
        mesh->setEnabled(true);
}

void Damage_Control_CS::Destroy_StaticTrack_Collider(int side) {
    if (Type == kStaticTrackCollider && side == Direction) Destroy(&node());
}
