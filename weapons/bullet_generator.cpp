/*
 * Turns a Fire_Linkage message into a flying shell. The barrel selector is checked first, then
 * Bullet_Type picks AP or HE, and Create_Bullet assembles a node with renderer, rigid body, box
 * collider and Bullet_Control_CS before adding it to the scene and launching it. Bullet_Type is
 * shared by the AI, which sets it when it registers, by the player's toggle key and by the shot
 * itself. Complete_Turret reports this node to the cannon base, whose ballistic aim reads the type
 * and speed from here.
 */
#include "weapons/bullet_generator.hpp"
#include "core/ai_operations.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "weapons/bullet_control.hpp"

using namespace eng;

Bullet_Generator_CS::Bullet_Generator_CS() {
    Tank_ID = 0;
}

void Bullet_Generator_CS::describe(ClassBuilder<Bullet_Generator_CS>& c) {
    using G = Bullet_Generator_CS;
    c.field("Bullet_Mass", &G::Bullet_Mass)
        .field("Bullet_Drag", &G::Bullet_Drag)
        .field("Bullet_Scale", &G::Bullet_Scale)
        .field("Bullet_Force", &G::Bullet_Force)
        .field("BoxCollider_Scale", &G::BoxCollider_Scale)
        .field("Delete_Time", &G::Delete_Time)
        .field("MuzzleFire_Object", &G::MuzzleFire_Object)
        .field("Impact_Object", &G::Impact_Object)
        .field("Ricochet_Object", &G::Ricochet_Object)
        .field("Bullet_Mass_HE", &G::Bullet_Mass_HE)
        .field("Bullet_Drag_HE", &G::Bullet_Drag_HE)
        .field("Bullet_Scale_HE", &G::Bullet_Scale_HE)
        .field("Bullet_Force_HE", &G::Bullet_Force_HE)
        .field("BoxCollider_Scale_HE", &G::BoxCollider_Scale_HE)
        .field("Delete_Time_HE", &G::Delete_Time_HE)
        .field("MuzzleFire_Object_HE", &G::MuzzleFire_Object_HE)
        .field("Explosion_Force", &G::Explosion_Force)
        .field("Explosion_Radius", &G::Explosion_Radius)
        .field("Explosion_Object", &G::Explosion_Object)
        .field("Offset", &G::Offset)
        .field("Debug_Flag", &G::Debug_Flag)
        .field("Bullet_Type", &G::Bullet_Type)
        .field("Barrel_Type", &G::Barrel_Type)
        .field("This_Transform", &G::This_Transform)
        .field("AI_Script", &G::AI_Script);
    tank::describeTankPattern(c);
    c.message<&G::Complete_Turret>(tank::msg::Complete_Turret)
        .message<&G::Set_Barrel_Type>(tank::msg::Set_Barrel_Type)
        .message<&G::Get_AI>(tank::msg::Get_AI)
        .message<&G::Fire_Linkage>(tank::msg::Fire_Linkage);
}
ENG_COMPONENT_CLASS(Bullet_Generator_CS);

void Bullet_Generator_CS::Complete_Turret() {
    This_Transform = &node();
    // The cannon base is expected two levels above the muzzle. With a shorter parent chain nothing
    // is sent, and the cannon then aims along the line of sight for lack of a generator.
    Node* cannonBase = node().parent() ? node().parent()->parent() : nullptr;
    if (cannonBase) cannonBase->send(tank::msg::Get_Bullet_Generator, &node());
}

void Bullet_Generator_CS::Receive_Current_ID(int c) {
    // A matching ID raises Flag only for a tank that is not AI driven; for an AI tank Flag keeps
    // its value.
    if (c != Tank_ID)
        Flag = false;
    else if (Input_Type != tank::kInputAI)
        Flag = true;
}

void Bullet_Generator_CS::Get_AI(Component* ai) {
    AI_Script = ai;
    // The type is copied once, so a later change in the AI's own field does not reach this
    // generator.
    if (auto* a = dynamic_cast<AI_Operations*>(ai)) Bullet_Type = a->Bullet_Type;
}

void Bullet_Generator_CS::onUpdate() {
    if (Flag && Input::getKeyDown("v")) Bullet_Type = Bullet_Type == 1 ? 0 : 1;
}

void Bullet_Generator_CS::Fire_Linkage(int selector) {
    // Barrel_Type 0 answers every selector. Otherwise the two must match: a generator with
    // Barrel_Type 2 stays silent on selector 1 and fires on the next shot, when Cannon_Fire_CS
    // sends 2.
    if (Barrel_Type != 0 && selector != Barrel_Type) return;
    if (Bullet_Type == 0)
        Create_Bullet(false);
    else if (Bullet_Type == 1)
        Create_Bullet(true);
}

Node* Bullet_Generator_CS::Create_Bullet(bool he) {
    Engine& engine = *node().engine();
    if (Node* fire = (he ? MuzzleFire_Object_HE : MuzzleFire_Object).get())
        engine.instantiate(*fire, node().position(), node().rotation(), &node());

    auto shell = Node::make(he ? "Bullet_HE" : "Bullet_AP");
    // World values can be written as local ones because the shell has no parent and enters the
    // scene as a root.
    shell->setLocalPosition(node().position() + node().forward() * Offset);
    shell->setLocalRotation(node().rotation());
    shell->setLocalScale(he ? Bullet_Scale_HE : Bullet_Scale);

    MeshPtr mesh = he ? Bullet_Mesh_HE : Bullet_Mesh;
    // Without a mesh there would be no bounds to size the collider from, and a shell without its collider
    // and control would never hit or go: a box of a small shell's size stands in.
    if (!mesh) mesh = Mesh::box({0.12f, 0.12f, 0.45f});
    shell->addComponent<MeshRenderer>(mesh, he ? Bullet_Material_HE : Bullet_Material);
    auto* body = shell->addComponent<RigidBody>();
    body->setMass(he ? Bullet_Mass_HE : Bullet_Mass);
    body->setDrag(he ? Bullet_Drag_HE : Bullet_Drag);
    auto* box = shell->addComponent<BoxCollider>();
    Vec3 meshSize = mesh->bounds().size;
    Vec3 size = Vec3::scale(meshSize, he ? BoxCollider_Scale_HE : BoxCollider_Scale);
    box->setSize(size);
    // Moves the box so that added length goes forward only. With a centred mesh 0.45 long and a z
    // scale of 2, the box is 0.9 long and centred at 0.225, so its rear face stays at -0.225.
    box->setCenter({0, 0, (size.z - meshSize.z) * 0.5f});
    if (!he) box->setMaterial(Bullet_PhysicMat);
    auto* control = shell->addComponent<Bullet_Control_CS>();
    control->Set_Type(Bullet_Type);
    if (he)
        control->Set_HE_Value(Delete_Time_HE, Explosion_Force, Explosion_Radius, Explosion_Object.get());
    else
        control->Set_AP_Value(Delete_Time, Impact_Object.get(), Ricochet_Object.get());
    control->Set_Debug_Mode(Debug_Flag);
    // AP shells pass through what they meet; their hits come from the ray cast ahead.
    if (!he && enabled()) box->setIsTrigger(true);

    Node* live = engine.addRoot(std::move(shell));
    // A velocity change ignores mass, so 250 means a muzzle speed of 250 whatever the shell
    // weighs. The body pointer is still good here, since the move above handed over ownership of
    // the node, not its contents.
    body->addRelativeForce({0, 0, he ? Bullet_Force_HE : Bullet_Force}, ForceMode::VelocityChange);
    return live;
}
