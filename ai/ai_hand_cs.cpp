/*
 * The trigger callbacks record contact and onUpdate turns it into time. A counted contact sets
 * Touch_Flag, Work_Flag and the AI's Brake_Flag; Count then climbs while touched and falls
 * afterwards, and the brake is released once it drops below zero. Until Get_AI has delivered an
 * AI_CS, ai() yields null and no contact brakes.
 */
#include "ai/ai_hand_cs.hpp"
#include "ai/ai_cs.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh_renderer.hpp"

using namespace eng;

void AI_Hand_CS::describe(ClassBuilder<AI_Hand_CS>& c) {
    c.field("Carving_Flag", &AI_Hand_CS::Carving_Flag)
        .field("Count", &AI_Hand_CS::Count)
        .field("Work_Flag", &AI_Hand_CS::Work_Flag)
        .field("Touch_Flag", &AI_Hand_CS::Touch_Flag)
        .field("AI_Script", &AI_Hand_CS::AI_Script)
        .message<&AI_Hand_CS::Get_AI>(tank::msg::Get_AI);
}
ENG_COMPONENT_CLASS(AI_Hand_CS);

AI_CS* AI_Hand_CS::ai() const {
    return dynamic_cast<AI_CS*>(AI_Script.get());
}

void AI_Hand_CS::onStart() {
    node().setLayer(tank::kLayerIgnoreRays);
    if (auto* r = getComponent<MeshRenderer>()) r->setEnabled(false);
    if (auto* c = getComponent<Collider>()) c->setIsTrigger(true);
}

bool AI_Hand_CS::Counts(Collider& other) const {
    if (!other.attachedRigidbody()) return false; // walls and the ground never brake
    return !(Carving_Flag && other.node().root()->compareTag(tank::kTagFinish));
}

void AI_Hand_CS::onTriggerStay(Collider& other) {
    if (!Counts(other)) return;
    // Must come before the Touch_Flag return: otherwise lasting contact would leave stayed_ false,
    // and onFixedUpdate would drop the flag in the middle of it.
    stayed_ = true;
    if (Touch_Flag) return;
    AI_CS* a = ai();
    if (!a) return;
    Work_Flag = true;
    a->Brake_Flag = true;
    Touch_Flag = true;
}

void AI_Hand_CS::onFixedUpdate() {
    if (!stayed_) Touch_Flag = false;
    stayed_ = false;
}

void AI_Hand_CS::onTriggerExit(Collider&) {
    // If another counted body is still inside, its next stay callback sets the flag again.
    Touch_Flag = false;
}

void AI_Hand_CS::onUpdate() {
    if (!Work_Flag) return;
    AI_CS* a = ai();
    if (!a) return;
    if (Touch_Flag) {
        Count += Time::deltaTime();
        if (Count > a->Stuck_Count) {
            a->Start_Escape();
            // Restarting here also shortens the later braking: with Stuck_Count 3, four seconds of
            // contact leave Count near 1, so the brake holds about one second more.
            Count = 0;
        }
    } else {
        Count -= Time::deltaTime();
        if (Count < 0) {
            a->Brake_Flag = false;
            Work_Flag = false;
            Count = 0;
        }
    }
}
