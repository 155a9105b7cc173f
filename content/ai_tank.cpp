/*
 * Prepares a tank to be driven by the computer: navigation mesh settings for its size, an AI rig
 * under its body and a state text on screen. The rig and the text meet at the tank's
 * Tank_ID_Control_CS, where one switches the input to the AI and the other hands over the text.
 * Both skip that step if the tank has no such component.
 */
#include "content/ai_tank.hpp"
#include "ai/ai_cs.hpp"
#include "ai/ai_hand_cs.hpp"
#include "ai/ai_text_follow.hpp"
#include "core/input_types.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_names.hpp"
#include "platform/core/log.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation_system.hpp"
#include "platform/physics/collider.hpp"
#include "platform/ui/screen_text.hpp"

using namespace eng;

namespace content {

void useTankNavigation(Engine& engine) {
    auto* nav = engine.subsystem<NavigationSystem>();
    if (!nav) return;
    NavMeshSettings& s = nav->settings();
    s.agentRadius = 2.2f; // half the hull's width and some room to turn
    s.agentHeight = 2.5f;
    s.maxSlope = 30;
    s.stepHeight = 0.5f;
    s.cellSize = 0.4f;
    s.cellHeight = 0.2f;
    s.tileSize = 48;
}

AI_CS* addTankAI(Node& tankRoot, const TankAISettings& settings) {
    Node* body = tankRoot.find(tank::kMainBody);
    if (!body) {
        Log::error("The tank AI needs a 'MainBody' under '" + tankRoot.name() + "'.");
        return nullptr;
    }
    // The root stands on the ground, so the body's height over the root is its height over the ground.
    const float bodyHeight = body->localPosition().y;
    Node* core = body->createChild("AI_Core");
    // Cancels the body's height, which holds only while the body is a direct child of the root: a
    // body at 0.9 puts this node at -0.9, so the eye's 3.4 counts from the ground.
    core->setLocalPosition({0, -bodyHeight, 0});
    core->addComponent<NavMeshAgent>();
    Node* eye = core->createChild(std::string(tank::kAIEye));
    eye->setLocalPosition({0, settings.eyeHeight, 0});
    auto* ai = core->addComponent<AI_CS>();
    ai->Approach_Distance = settings.approachDistance;
    ai->Bullet_Type = settings.bulletType;
    ai->WayPoint_Radius = 4;

    Node* hand = body->createChild("AI_Hand");
    hand->setLocalPosition({0, 0.1f, settings.handAhead});
    // 1.6 deep around a centre 4.8 ahead, the box reaches from 4.0 to 5.6 before the body's
    // origin.
    hand->addComponent<BoxCollider>()->setSize({3.2f, 1.2f, 1.6f});
    hand->addComponent<AI_Hand_CS>();

    if (auto* id = tankRoot.getComponent<Tank_ID_Control_CS>()) id->Input_Type = tank::kInputAI;
    return ai;
}

Node* addStateText(Engine& engine, Node& tankRoot) {
    Node* n = engine.createNode(tankRoot.name() + "_State");
    auto* text = n->addComponent<ScreenText>();
    text->fontSize = 15;
    text->anchor = TextAnchor::LowerCenter;
    text->color = Color::white();
    n->addComponent<AI_Text_Follow_CS>()->Tank_Root = &tankRoot;
    if (auto* id = tankRoot.getComponent<Tank_ID_Control_CS>()) {
        // A second call for the same tank repoints this and leaves the earlier text node in the
        // scene.
        id->Message_GUIText = text;
        id->Default_Text_Color = text->color;
    }
    return n;
}

} // namespace content
