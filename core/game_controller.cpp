/*
 * Registers the tanks of a scene, hands out their IDs, and periodically gives each side's AIs a
 * target from the other side. onCreate sizes the lists, so it has to run before a tank calls
 * Receive_ID. That call records the root and files the tank's main body, settings and AI under its
 * side, where the body, settings and AI of one tank share an index. The update then works from
 * these lists, and number keys broadcast a chosen ID to the operable tanks. A respawn refiles the
 * registered tanks without changing their IDs.
 */
#include "core/game_controller.hpp"
#include "core/ai_operations.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"

using namespace eng;

void Game_Controller_CS::describe(ClassBuilder<Game_Controller_CS>& c) {
    c.field("Max_Friendly_Num", &Game_Controller_CS::Max_Friendly_Num)
        .field("Max_Hostile_Num", &Game_Controller_CS::Max_Hostile_Num)
        .field("Assign_Frequency", &Game_Controller_CS::Assign_Frequency)
        .field("Easy_Culling_Flag", &Game_Controller_CS::Easy_Culling_Flag)
        .field("Ray_Distance", &Game_Controller_CS::Ray_Distance)
        .field("Ignore_Distance", &Game_Controller_CS::Ignore_Distance)
        .field("Carving_Flag", &Game_Controller_CS::Carving_Flag)
        .field("Time_Scale", &Game_Controller_CS::Time_Scale)
        .field("Gravity", &Game_Controller_CS::Gravity)
        .field("Fixed_TimeStep", &Game_Controller_CS::Fixed_TimeStep)
        .field("Operable_Tanks", &Game_Controller_CS::Operable_Tanks)
        .field("Not_Operable_Tanks", &Game_Controller_CS::Not_Operable_Tanks)
        .field("Friendly_Body_Transforms", &Game_Controller_CS::Friendly_Body_Transforms)
        .field("Hostile_Body_Transforms", &Game_Controller_CS::Hostile_Body_Transforms)
        .field("Friendly_Body_Scripts", &Game_Controller_CS::Friendly_Body_Scripts)
        .field("Hostile_Body_Scripts", &Game_Controller_CS::Hostile_Body_Scripts)
        .field("Friendly_AI_Scripts", &Game_Controller_CS::Friendly_AI_Scripts)
        .field("Hostile_AI_Scripts", &Game_Controller_CS::Hostile_AI_Scripts)
        .field("Assign_Count", &Game_Controller_CS::Assign_Count);
}
ENG_COMPONENT_CLASS(Game_Controller_CS);

namespace {
template <class T> bool isFree(const Ref<T>& slot) {
    return !slot;
}

template <class T> int firstFree(const std::vector<Ref<T>>& slots, size_t from) {
    for (size_t i = from; i < slots.size(); ++i)
        if (isFree(slots[i])) return static_cast<int>(i);
    return -1;
}

// The lists hold plain components because AI_Operations is not one itself; the cast crosses over
// to it and gives null for an empty slot.
AI_Operations* aiOf(const Ref<Component>& slot) {
    return dynamic_cast<AI_Operations*>(slot.get());
}
} // namespace

void Game_Controller_CS::applyGravity() {
    eng::Physics::setGravity({0, Gravity, 0});
}

void Game_Controller_CS::onCreate() {
    size_t f = static_cast<size_t>(std::max(0, Max_Friendly_Num));
    size_t h = static_cast<size_t>(std::max(0, Max_Hostile_Num));
    // Element 0 stays empty because ID 0 means a tank that cannot be operated: with 2 friendly and
    // 3 hostile tanks the list has 6 elements and IDs run from 1 to 5.
    Operable_Tanks.assign(f + h + 1, {});
    Not_Operable_Tanks.assign(f + h, {});
    Friendly_Body_Transforms.assign(f, {});
    Hostile_Body_Transforms.assign(h, {});
    Friendly_Body_Scripts.assign(f, {});
    Hostile_Body_Scripts.assign(h, {});
    Friendly_AI_Scripts.assign(f, {});
    Hostile_AI_Scripts.assign(h, {});

    node().setName(std::string(tank::kGameController));
    node().setTag(std::string(tank::kTagGameController));

    Time::setTimeScale(Time_Scale);
    applyGravity();
    Time::setFixedDeltaTime(Fixed_TimeStep);
}

// A nonzero Temp_ID is a wish: it is granted when free, otherwise the first free ID is given. Zero
// files the tank as not operable. The result is 0 for such a tank and also when the registry
// concerned is full, in which case nothing is stored.
int Game_Controller_CS::Receive_ID(int Temp_ID, Node* Temp_Transform) {
    int id = 0;
    if (Temp_ID != 0) {
        bool inRange = Temp_ID > 0 && Temp_ID < static_cast<int>(Operable_Tanks.size());
        if (!inRange) {
            // Outside the registry: treated as an occupied slot, so the tank gets the first free ID.
            Log::warning("'Game_Controller' cannot give the ID " + std::to_string(Temp_ID) + " to '" +
                         (Temp_Transform ? Temp_Transform->name() : std::string("?")) +
                         "': IDs run from 1 to " + std::to_string(Operable_Tanks.size() - 1) +
                         ". The first free ID is used. (Varnhold)");
        }
        id = inRange && isFree(Operable_Tanks[static_cast<size_t>(Temp_ID)]) ? Temp_ID
                                                                             : firstFree(Operable_Tanks, 1);
        if (id < 0) return 0;
        Operable_Tanks[static_cast<size_t>(id)] = Temp_Transform;
    } else {
        int slot = firstFree(Not_Operable_Tanks, 0);
        if (slot < 0) return 0;
        Not_Operable_Tanks[static_cast<size_t>(slot)] = Temp_Transform;
    }
    Store_Components(Temp_Transform);
    return id;
}

void Game_Controller_CS::Store_Components(Node* root) {
    if (!root) return;
    Node* body = root->find(tank::kMainBody);
    if (!body) {
        Log::warning("'Game_Controller' cannot find the MainBody of '" + root->name() + "'. (Varnhold)");
        Log::warning("Make sure the name of MainBody.");
        return;
    }
    // The root's tag alone decides the side, and it is read at this moment, so it must be set
    // before registration. Any tag other than the player's counts as hostile.
    bool friendly = root->compareTag(tank::kTagPlayer);
    auto& bodies = friendly ? Friendly_Body_Transforms : Hostile_Body_Transforms;
    auto& scripts = friendly ? Friendly_Body_Scripts : Hostile_Body_Scripts;
    auto& ais = friendly ? Friendly_AI_Scripts : Hostile_AI_Scripts;
    int slot = firstFree(bodies, 0);
    // With its side full, the tank keeps its ID but is neither given targets nor offered as one.
    if (slot < 0) return;
    // The free place among the bodies fixes the index for all three lists; Assign_Side relies on
    // this to pair a body with its own AI and settings.
    size_t i = static_cast<size_t>(slot);
    bodies[i] = body;
    if (auto* settings = body->getComponent<MainBody_Setting_CS>()) scripts[i] = settings;
    if (auto* ai = body->getComponentInChildren<AI_Operations>()) ais[i] = dynamic_cast<Component*>(ai);
}

void Game_Controller_CS::onUpdate() {
    // The wait must be exceeded, not just reached: with a frequency of 3 and frames of 0.5 s, the
    // count stands at 3.5 after seven updates and the eighth assigns.
    if (Assign_Count > Assign_Frequency) {
        Assign_Count = 0;
        Assign_Target();
    } else {
        Assign_Count += Time::deltaTime();
    }
    if (Input::anyKeyDown()) Key_Check();
}

void Game_Controller_CS::Assign_Side(std::vector<Ref<Node>>& ownBodies, std::vector<Ref<Component>>& ownAIs,
                                     std::vector<Ref<Node>>& targets,
                                     std::vector<Ref<MainBody_Setting_CS>>& targetScripts) {
    for (size_t i = 0; i < ownAIs.size(); ++i) {
        AI_Operations* ai = aiOf(ownAIs[i]);
        // An AI with a clear line of fire keeps its present target, even if another one is nearer.
        if (!ai || ai->Fire_Flag) continue;
        Node* own = i < ownBodies.size() ? ownBodies[i].get() : nullptr;
        if (!own) continue;
        float best = 10000;
        Node* bestBody = nullptr;
        MainBody_Setting_CS* bestScript = nullptr;
        for (size_t j = 0; j < targets.size(); ++j) {
            Node* body = targets[j].get();
            // Tanks whose root carries the finish tag are no longer offered as targets.
            if (!body || body->root()->compareTag(tank::kTagFinish)) continue;
            MainBody_Setting_CS* script = j < targetScripts.size() ? targetScripts[j].get() : nullptr;
            float d = Vec3::distance(own->position(), body->position());
            // The ray check comes last, so it is made only for a body nearer than the best so far
            // and within sight. With visible targets at 120, 80 and 200 units, rays go to the
            // first two and the one at 80 wins.
            if (d < best && d < ai->Visibility_Radius && ai->RayCast_Check(body, script)) {
                best = d;
                bestBody = body;
                bestScript = script;
            }
        }
        // When nothing is visible, the AI is not called and its earlier target is left alone.
        if (bestBody) ai->Set_Target(bestBody, bestScript);
    }
}

void Game_Controller_CS::Assign_Target() {
    Assign_Side(Friendly_Body_Transforms, Friendly_AI_Scripts, Hostile_Body_Transforms, Hostile_Body_Scripts);
    Assign_Side(Hostile_Body_Transforms, Hostile_AI_Scripts, Friendly_Body_Transforms, Friendly_Body_Scripts);
}

void Game_Controller_CS::Key_Check() {
    static const char* kMain[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    static const char* kPad[] = {"[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]", "[0]"};
    // Keys 1 to 9 give their own number and key 0 gives ID 10. The first match in this order ends
    // the search, so one update selects at most one tank.
    for (int k = 0; k < 10; ++k)
        if (Input::getKeyDown(kMain[k]) || Input::getKeyDown(kPad[k])) {
            Check_and_Cast_Current_ID(k + 1);
            return;
        }
}

void Game_Controller_CS::Check_and_Cast_Current_ID(int ID) {
    // An ID without a tank is dropped here, so pressing an unused number sends no message. ID 0
    // passes the range test but finds element 0 empty.
    if (ID < 0 || ID >= static_cast<int>(Operable_Tanks.size()) || !Operable_Tanks[static_cast<size_t>(ID)])
        return;
    // Copy first: a receiver may rebuild its tank and change the registry.
    std::vector<Ref<Node>> tanks = Operable_Tanks;
    // The message goes to all operable tanks, not just the one with this ID.
    for (auto& t : tanks)
        if (Node* root = t.get()) root->broadcast(tank::msg::Receive_Current_ID, ID);
}

void Game_Controller_CS::ReSpawn_ReSetting() {
    Assign_Count = 0;
    // The bodies have to be emptied before the tanks are stored again, or Store_Components would
    // find the old places taken and file the same tanks a second time. The sizes stay as onCreate
    // set them.
    Friendly_Body_Transforms.assign(Friendly_Body_Transforms.size(), {});
    Hostile_Body_Transforms.assign(Hostile_Body_Transforms.size(), {});
    Friendly_AI_Scripts.assign(Friendly_AI_Scripts.size(), {});
    Hostile_AI_Scripts.assign(Hostile_AI_Scripts.size(), {});
    for (auto& t : Operable_Tanks)
        if (Node* root = t.get()) Store_Components(root);
    for (auto& t : Not_Operable_Tanks)
        if (Node* root = t.get()) Store_Components(root);
    // Runs after both registries are refiled, so the call reaches the AIs found on the present
    // bodies. They then wait for the next assignment, a full interval away since the count was set
    // to 0.
    for (auto& a : Friendly_AI_Scripts)
        if (AI_Operations* ai = aiOf(a)) ai->Lost_Target();
    for (auto& a : Hostile_AI_Scripts)
        if (AI_Operations* ai = aiOf(a)) ai->Lost_Target();
}
