/*
 * Gives a tank its ID and settings, tracks whether it is the operated one, and rebuilds it after
 * destruction. The root registers with the game controller first, and the resulting values are
 * then broadcast from the root. Receive_Current_ID sets Flag, which gates the reload and respawn
 * keys. Destruction arrives through MainBody_Linkage, which tags the root as finished and may
 * start a timer; ReSpawn then replaces the root's children with a fresh copy of the template and
 * sends the settings again.
 */
#include "core/tank_id_control.hpp"
#include "core/input_types.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/core/templates.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/rigid_body.hpp"

using namespace eng;

void Tank_ID_Control_CS::describe(ClassBuilder<Tank_ID_Control_CS>& c) {
    c.field("Tank_ID", &Tank_ID_Control_CS::Tank_ID)
        .field("Relationship", &Tank_ID_Control_CS::Relationship)
        .field("Input_Type", &Tank_ID_Control_CS::Input_Type)
        .field("Turn_Type", &Tank_ID_Control_CS::Turn_Type)
        .field("Auto_ReSpawn_Flag", &Tank_ID_Control_CS::Auto_ReSpawn_Flag)
        .field("ReSpawn_Time", &Tank_ID_Control_CS::ReSpawn_Time)
        .field("ReSpawn_Flag", &Tank_ID_Control_CS::ReSpawn_Flag)
        .field("Prefab_Path", &Tank_ID_Control_CS::Prefab_Path)
        .field("Message_GUIText", &Tank_ID_Control_CS::Message_GUIText)
        .field("Default_Text_Color", &Tank_ID_Control_CS::Default_Text_Color)
        .field("WayPoints", &Tank_ID_Control_CS::WayPoints)
        .field("Follow_Target", &Tank_ID_Control_CS::Follow_Target)
        .field("Flag", &Tank_ID_Control_CS::Flag)
        .field("Current_ID", &Tank_ID_Control_CS::Current_ID)
        .field("Game_Controller_Script", &Tank_ID_Control_CS::Game_Controller_Script)
        .message<&Tank_ID_Control_CS::MainBody_Linkage>(tank::msg::MainBody_Linkage)
        .message<&Tank_ID_Control_CS::Receive_Current_ID>(tank::msg::Receive_Current_ID);
}
ENG_COMPONENT_CLASS(Tank_ID_Control_CS);

void Tank_ID_Control_CS::onCreate() {
    Set_Tag();
}

// Runs at creation and again in ReSpawn, where it replaces the "Finish" tag so that the rebuilt
// tank no longer reads as destroyed.
void Tank_ID_Control_CS::Set_Tag() {
    node().root()->setTag(std::string(Relationship == 0 ? tank::kTagPlayer : tank::kTagUntagged));
}

void Tank_ID_Control_CS::onStart() {
    if (Node* n = node().engine()->findNode(tank::kGameController))
        if (auto* gc = n->getComponent<Game_Controller_CS>()) {
            Game_Controller_Script = gc;
            // The controller may return a different ID from the one passed in, so this has to come
            // before Send_Settings broadcasts Tank_ID.
            Tank_ID = gc->Receive_ID(Tank_ID, node().root());
        }
    Send_Settings();
}

// Needed after each rebuild as well as at the start, because freshly copied parts have not
// received these values. Without a controller the broadcasts still go out, and the culling and
// carving values stay as they are.
void Tank_ID_Control_CS::Send_Settings() {
    Node* root = node().root();
    root->broadcast(tank::msg::Set_Input_Type, Input_Type);
    if (tank::usesTurnType(Input_Type)) root->broadcast(tank::msg::Set_Turn_Type, Turn_Type);
    root->broadcast(tank::msg::Set_Tank_ID, Tank_ID);
    // Sent after Tank_ID, so a part that compares the two already has its own ID.
    root->broadcast(tank::msg::Receive_Current_ID, Current_ID);

    Game_Controller_CS* gc = Game_Controller_Script.get();
    if (!gc) return;
    if (auto* body = root->getComponentInChildren<MainBody_Setting_CS>()) {
        body->Easy_Culling_Flag = gc->Easy_Culling_Flag;
        body->Ray_Distance = gc->Ray_Distance;
        body->Ignore_Distance = gc->Ignore_Distance;
        // The damage and AI-hand components keep the carving choice; set through their class tables so
        // this stays independent of those subsystems.
        if (Component* damage = body->node().findComponent("Damage_Control_CS"))
            setFieldValue(*damage, "Carving_Flag", gc->Carving_Flag);
    }
    for (Component* hand : findComponentsInChildren(*root, "AI_Hand_CS")) {
        setFieldValue(*hand, "Carving_Flag", gc->Carving_Flag);
        break;
    }
}

// For a tank with ID 3, a current ID of 3 turns Flag on and any other value turns it off.
void Tank_ID_Control_CS::Receive_Current_ID(int c) {
    Current_ID = c;
    Flag = (c == Tank_ID);
}

void Tank_ID_Control_CS::onUpdate() {
    if (!Flag) return;
    if (Input::getKeyDown("backspace")) {
        Scenes::reload();
        // Leaves at once so that a respawn key pressed in the same frame does not also rebuild the
        // tank.
        return;
    }
    // The tag is not tested, so this rebuilds an intact tank as well as a wreck.
    if (Input::getKeyDown("return") && ReSpawn_Flag) ReSpawn();
}

void Tank_ID_Control_CS::MainBody_Linkage() {
    node().root()->setTag(std::string(tank::kTagFinish));
    if (Auto_ReSpawn_Flag && ReSpawn_Flag) startRoutine(ReSpawn_Timer());
}

void Tank_ID_Control_CS::onFellOutOfWorld(RigidBody&) {
    Node* root = node().root();
    if (root->tag() != tank::kTagFinish) {
        Log::debug("Tank '" + root->name() + "' fell out of the world; it counts as destroyed.");
        // The main body's damage part runs the whole cascade; a tank without one is marked dead here.
        if (Node* body = root->find(tank::kMainBody)) body->send(tank::msg::Penetration);
        // The Penetration message may already have led to MainBody_Linkage; the second look at the
        // tag keeps a second respawn timer from starting.
        if (root->tag() != tank::kTagFinish) MainBody_Linkage();
    }
    // The root stays, with this component and its respawn timer; what lies below it is the wreck.
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setActive(false);
}

Routine Tank_ID_Control_CS::ReSpawn_Timer() {
    co_await Wait::Seconds(ReSpawn_Time);
    co_await Wait::EndOfFrame();
    ReSpawn();
}

// Tries the template before touching the old tank: if it cannot be loaded, the old parts stay and
// ReSpawn_Flag goes off, which shuts out the respawn key and new timers.
void Tank_ID_Control_CS::ReSpawn() {
    Engine& engine = *node().engine();
    Node* prefab = Templates::load(Prefab_Path);
    if (!prefab) {
        ReSpawn_Flag = false;
        return;
    }
    Node* root = node().root();
    int n = root->childCount();
    // Each removal moves the next child to index 0. The count taken beforehand ends the loop even
    // if a child refuses to go.
    for (int i = 0; i < n && root->childCount() > 0; ++i)
        engine.removeNow(root->child(0));
    // Leftover children would end up mixed with the new parts, so the rebuild stops; ReSpawn_Flag
    // stays on and a later try remains possible.
    if (root->childCount() > 0) return;
    // Tearing the old tank down can take its template with it; the root then stays an empty wreck,
    // still tagged "Finish" if it was one.
    Node* again = Templates::load(Prefab_Path);
    if (!again) {
        Log::error("'Tank_ID_Control_CS(Script)' could not load '" + Prefab_Path +
                   "' again to rebuild the tank. (Varnhold)");
        ReSpawn_Flag = false;
        return;
    }
    Set_Tag();

    Node* copy = engine.instantiate(*again, root->position(), root->rotation());
    int m = copy->childCount();
    // Reparenting takes a child out of the copy, so index 0 is always the next one; the count is
    // fixed first because childCount() shrinks along the way.
    for (int i = 0; i < m; ++i)
        copy->child(0)->setParent(root, true);
    // Only the emptied top node goes; its former children now belong to the lasting root.
    engine.removeNow(copy);

    // Has to follow the reparenting, since Send_Settings looks for the main body and AI hand below
    // the root. The controller files the tank again last, once its parts are set.
    Send_Settings();
    if (Game_Controller_CS* gc = Game_Controller_Script.get()) gc->ReSpawn_ReSetting();
}
