/*
 * Drives a computer tank by turning its target and route into speed and turn orders. onStart
 * gathers the route, follow target and state text and shares them with the tank's
 * Tank_ID_Control_CS. Each frame onUpdate runs Patrol or Attack according to Action_Type, and both
 * steer through Auto_Drive and Steer along a path the navigation agent only plans. About once a
 * second Search tests the line of sight to a set target and, with Lost_Target, moves the tank
 * between the two modes. Escape_Stuck runs beside this as a routine, with GoBack_Flag set while
 * the tank backs out.
 */
#include "ai/ai_cs.hpp"
#include "ai/steering_law.hpp"
#include "core/main_body_setting.hpp"
#include "core/tank_id_control.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/math/random.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/screen_text.hpp"
#include <cmath>

using namespace eng;

namespace {
constexpr float kChaseReplan = 5;         // seconds between re-plans of a chase or follow path
constexpr float kBreadcrumbSpacing = 50;  // the escape backs out to the breadcrumb before the last
constexpr float kHoldLookAhead = 100;     // hold mode faces a point this far along the start heading
constexpr Color kAttackColor{1, 0, 0, 1}; // red
constexpr Color kLostColor{1, 0, 1, 1};   // magenta
constexpr Color kDeadColor = Color::black();
} // namespace

void AI_CS::describe(ClassBuilder<AI_CS>& c) {
    c.field("WayPoint_Pack", &AI_CS::WayPoint_Pack)
        .field("WayPoint_Radius", &AI_CS::WayPoint_Radius)
        .field("Patrol_Type", &AI_CS::Patrol_Type)
        .field("Follow_Target", &AI_CS::Follow_Target)
        .field("Min_Turn_Angle", &AI_CS::Min_Turn_Angle)
        .field("Pivot_Turn_Angle", &AI_CS::Pivot_Turn_Angle)
        .field("Slow_Turn_Angle", &AI_CS::Slow_Turn_Angle)
        .field("Slow_Turn_Rate", &AI_CS::Slow_Turn_Rate)
        .field("Min_Turn_Rate", &AI_CS::Min_Turn_Rate)
        .field("Max_Turn_Rate", &AI_CS::Max_Turn_Rate)
        .field("Min_Speed_Rate", &AI_CS::Min_Speed_Rate)
        .field("Max_Speed_Rate", &AI_CS::Max_Speed_Rate)
        .field("Stuck_Count", &AI_CS::Stuck_Count)
        .field("Visibility_Radius", &AI_CS::Visibility_Radius)
        .field("Approach_Distance", &AI_CS::Approach_Distance)
        .field("Face_Enemy", &AI_CS::Face_Enemy)
        .field("Face_Offest_Angle", &AI_CS::Face_Offest_Angle)
        .field("Direct_Fire", &AI_CS::Direct_Fire)
        .field("Lost_Count", &AI_CS::Lost_Count)
        .field("Fire_Count", &AI_CS::Fire_Count)
        .field("Fire_Angle", &AI_CS::Fire_Angle)
        .field("Bullet_Type", &AI_CS::Bullet_Type)
        .field("Message_GUIText", &AI_CS::Message_GUIText)
        .field("Speed_Order", &AI_CS::Speed_Order)
        .field("Turn_Order", &AI_CS::Turn_Order)
        .field("Action_Type", &AI_CS::Action_Type)
        .field("Target_Transform", &AI_CS::Target_Transform)
        .field("Target_Root_Transform", &AI_CS::Target_Root_Transform)
        .field("Target_Pos", &AI_CS::Target_Pos)
        .field("AI_Upper_Offset", &AI_CS::AI_Upper_Offset)
        .field("AI_Lower_Offset", &AI_CS::AI_Lower_Offset)
        .field("Target_Distance", &AI_CS::Target_Distance)
        .field("Detect_Flag", &AI_CS::Detect_Flag)
        .field("Near_Flag", &AI_CS::Near_Flag)
        .field("Fire_Flag", &AI_CS::Fire_Flag)
        .field("Brake_Flag", &AI_CS::Brake_Flag)
        .field("GoBack_Flag", &AI_CS::GoBack_Flag)
        .field("Follow_Flag", &AI_CS::Follow_Flag)
        .field("Toward_Flag", &AI_CS::Toward_Flag)
        .field("WayPoints", &AI_CS::WayPoints)
        .field("Next_Num", &AI_CS::Next_Num)
        .field("Step", &AI_CS::Step)
        .field("Toward_Pos", &AI_CS::Toward_Pos)
        .field("Lost_Time", &AI_CS::Lost_Time)
        .field("Search_Count", &AI_CS::Search_Count)
        .field("SetDestination_Count", &AI_CS::SetDestination_Count)
        .field("Last_Pos", &AI_CS::Last_Pos)
        .field("Stored_Pos", &AI_CS::Stored_Pos)
        .field("Initial_Position", &AI_CS::Initial_Position)
        .field("Tank_Name", &AI_CS::Tank_Name)
        .field("Default_Text_Color", &AI_CS::Default_Text_Color)
        .field("Ray_LayerMask", &AI_CS::Ray_LayerMask)
        .field("Follow_MainBody", &AI_CS::Follow_MainBody)
        .field("Eye_Transform", &AI_CS::Eye_Transform)
        .field("Tank_ID_Control_Script", &AI_CS::Tank_ID_Control_Script)
        .field("This_Agent", &AI_CS::This_Agent)
        .message<&AI_CS::MainBody_Linkage>(tank::msg::MainBody_Linkage);
}
ENG_COMPONENT_CLASS(AI_CS);

// ---------- first frame ----------

void AI_CS::onStart() {
    Eye_Transform = node().find(tank::kAIEye);
    if (!Eye_Transform) Log::error("'AI_Eye' can not be found. (Varnhold");
    This_Agent = getComponent<NavMeshAgent>();
    if (NavMeshAgent* agent = This_Agent.get()) agent->stop(); // it only plans: the tank moves by physics
    // The place within the parent to which onUpdate returns the node every frame.
    Initial_Position = node().localPosition();
    Last_Pos = Stored_Pos = node().position();
    Tank_ID_Control_Script = node().getComponentInParent<Tank_ID_Control_CS>();
    Tank_ID_Control_CS* id = Tank_ID_Control_Script.get();
    // Needed before the first Set_Text, which puts the name in front of each state.
    Tank_Name = node().root()->name();

    // The state text lives on the tank root's identity card, so that the next life finds it again.
    if (id && id->Message_GUIText) {
        // A text already on the card wins, and its stored colour replaces whatever the last state
        // left. Otherwise this component's own text and colour are handed to the card.
        Message_GUIText = id->Message_GUIText;
        if (auto* t = dynamic_cast<ScreenText*>(Message_GUIText.get())) t->color = id->Default_Text_Color;
        Default_Text_Color = id->Default_Text_Color;
    } else if (auto* t = dynamic_cast<ScreenText*>(Message_GUIText.get())) {
        if (id) {
            id->Message_GUIText = Message_GUIText;
            id->Default_Text_Color = t->color;
        }
        Default_Text_Color = t->color;
    }
    Set_Text("Search", Default_Text_Color);

    Build_WayPoints();
    Update_Next_WayPoint();

    if (id) {
        // The card's follow target takes precedence; only when it has none is this component's own
        // written there.
        if (id->Follow_Target)
            Follow_Target = id->Follow_Target;
        else
            id->Follow_Target = Follow_Target;
    }
    Node* follow = Follow_Target.get();
    Follow_MainBody = follow ? follow->find(tank::kMainBody) : nullptr;
    Follow_Flag = static_cast<bool>(Follow_MainBody);

    // Sent last, so that receivers get the AI with its route, follow target and text ready.
    node().root()->broadcast(tank::msg::Get_AI, static_cast<Component*>(this));
}

// Takes the route from the identity card if one is stored, otherwise from the children of
// WayPoint_Pack, and stores a new route on the card. A pack with one child gives one point, and an
// absent or empty pack gives the tank's own position, so the list holds at least one entry. One
// point means hold mode, which also needs Toward_Pos as the heading to face.
void AI_CS::Build_WayPoints() {
    Tank_ID_Control_CS* id = Tank_ID_Control_Script.get();
    const Vec3 ahead = node().forward() * kHoldLookAhead;
    if (id && !id->WayPoints.empty()) {
        WayPoints = id->WayPoints;
        if (WayPoints.size() == 1) Toward_Pos = WayPoints[0] + ahead;
        return;
    }
    WayPoints.clear();
    Node* pack = WayPoint_Pack.get();
    const int n = pack ? pack->childCount() : 0;
    if (n > 1) {
        for (int i = 0; i < n; ++i)
            WayPoints.push_back(pack->child(i)->position());
    } else {
        WayPoints.push_back(n == 1 ? pack->child(0)->position() : node().position());
        Toward_Pos = WayPoints[0] + ahead;
    }
    if (id) id->WayPoints = WayPoints;
}

void AI_CS::Update_Next_WayPoint() {
    const int n = static_cast<int>(WayPoints.size());
    if (n == 0) return;
    if (Patrol_Type == 0) {
        // With four points and Step 1, point 3 is followed by 4, which wraps to 0; with Step -1,
        // point 0 goes to -1, which wraps to 3.
        Next_Num += Step;
        if (Next_Num >= n)
            Next_Num = 0;
        else if (Next_Num < 0)
            Next_Num = n - 1;
    } else if (Patrol_Type == 1) {
        Next_Num = random::range(0, n);
    }
    // For any other Patrol_Type the index stays as it is; the clamp keeps it within the list.
    Set_Destination(WayPoints[static_cast<size_t>(std::clamp(Next_Num, 0, n - 1))]);
}

void AI_CS::Set_Destination(const Vec3& p) {
    if (NavMeshAgent* agent = This_Agent.get()) agent->setDestination(p);
}

// ---------- every frame ----------

void AI_CS::onUpdate() {
    // Pins the node to its place and heading in the parent, undoing whatever moved it in between,
    // so that steering measures from the tank itself.
    node().setLocalPosition(Initial_Position);
    node().setLocalRotation(Quat::identity());

    if (Node* target = Target_Transform.get()) {
        Target_Pos = target->position() + target->up() * AI_Upper_Offset;
        Search_Count -= Time::deltaTime();
        if (Search_Count < 0) {
            Search_Count = 1;
            Search();
        }
    }
    if (Action_Type == 0)
        Patrol();
    else if (Action_Type == 1)
        Attack();
    // The brake overrides the speed just ordered, except while backing out of a stuck place; the
    // turn order is kept.
    if (Brake_Flag && !GoBack_Flag) Speed_Order = 0;
}

void AI_CS::Chase(const Vec3& p) {
    // A count of 0 forces a new plan on the next call, which is how other methods make a change of
    // goal take effect at once.
    if (SetDestination_Count <= 0) {
        Set_Destination(p);
        SetDestination_Count = kChaseReplan;
    } else {
        SetDestination_Count -= Time::deltaTime();
    }
}

void AI_CS::Patrol() {
    if (Follow_Flag) {
        if (Node* body = Follow_MainBody.get()) {
            Chase(body->position());
            Auto_Drive();
        } else if (Node* follow = Follow_Target.get(); follow && follow->find(tank::kMainBody)) {
            // The old body is gone but the follow target has another: take it now and drive after
            // it from the next frame.
            Follow_MainBody = follow->find(tank::kMainBody);
        } else {
            Follow_Flag = false;
            Update_Next_WayPoint();
        }
        return;
    }
    if (WayPoints.empty()) return;
    const Vec3& point =
        WayPoints[static_cast<size_t>(std::clamp(Next_Num, 0, static_cast<int>(WayPoints.size()) - 1))];
    const bool there = Vec3::distance(node().position(), point) < WayPoint_Radius;
    if (WayPoints.size() > 1) {
        if (there) Update_Next_WayPoint();
        Auto_Drive();
        return;
    }
    if (there) {
        if (!Toward_Flag) {
            // Toward_Flag makes each change of destination happen once, on reaching the point and
            // on drifting away from it, rather than every frame.
            Toward_Flag = true;
            Set_Destination(Toward_Pos);
        }
        Auto_Drive();
        Speed_Order = 0; // at the point it only turns to face its heading
    } else {
        if (Toward_Flag) {
            Toward_Flag = false;
            Set_Destination(point);
        }
        Auto_Drive();
    }
}

void AI_CS::Attack() {
    Node* target = Target_Transform.get();
    if (!target) {
        Lost_Target();
        return;
    }
    if (!GoBack_Flag) {
        Chase(target->position());
        Node* root = Target_Root_Transform ? Target_Root_Transform.get() : target->root();
        // Target_Distance comes from the last search, not from this frame. The margin of 10 equals
        // the range over which Steer slows the approach, so slowing begins where nearness does.
        Near_Flag =
            Target_Distance <= Approach_Distance + 10 && (Fire_Flag || root->compareTag(tank::kTagFinish));
        Auto_Drive();
    } else if (Fire_Flag) {
        // Fire_Flag ends the retreat early, and the zero count makes Chase plan a route to the
        // target on the next frame.
        GoBack_Flag = false;
        SetDestination_Count = 0;
    } else {
        Near_Flag = false;
        Auto_Drive();
    }
}

// ---------- search ----------

void AI_CS::Search() {
    Node* target = Target_Transform.get();
    Node* root = Target_Root_Transform.get();
    if (target && root && !root->compareTag(tank::kTagFinish)) {
        Target_Distance = Vec3::distance(node().position(), target->position());
        if (Target_Distance < Visibility_Radius) {
            const Vec3 eye = Eye_Transform ? Eye_Transform->position() : node().position();
            RaycastHit hit;
            // The target counts as seen only if the node hit belongs to its root, so an obstacle
            // or another tank in the way gives a miss. The ray reaches no further than
            // Visibility_Radius.
            if (Physics::raycast(eye, Target_Pos - eye, hit, Visibility_Radius, Ray_LayerMask) && hit.node &&
                hit.node->root() == root) {
                Detect_Flag = true;
                if (Action_Type == 1) {
                    Lost_Time = 0;
                } else {
                    SetDestination_Count = 0;
                    Action_Type = 1;
                    if (Node* parent = node().parent()) parent->broadcast(tank::msg::Set_Lock_On, target);
                }
                Set_Text("Attack", kAttackColor);
                return;
            }
        }
    }
    Detect_Flag = false;
    if (Action_Type == 1) {
        // Search runs about once a second, so each miss adds that second. With Lost_Count 20 and
        // Lost_Time 3.02 the text shows 16.98 rounded up, 17.
        Lost_Time += 1 + Time::deltaTime();
        Set_Text("Lost : " + std::to_string(static_cast<int>(std::ceil(Lost_Count - Lost_Time))), kLostColor);
        if (Lost_Time > Lost_Count) Lost_Target();
    }
}

// Makes the same sight test as Search for a body that need not be the current target, and changes
// no state. Without settings it aims at the body's own position.
bool AI_CS::RayCast_Check(Node* targetBody, MainBody_Setting_CS* targetSettings) {
    if (!targetBody) return false;
    const Vec3 eye = Eye_Transform ? Eye_Transform->position() : node().position();
    const float offset = targetSettings ? targetSettings->AI_Upper_Offset : 0;
    const Vec3 aim = targetBody->position() + targetBody->up() * offset;
    RaycastHit hit;
    return Physics::raycast(eye, aim - eye, hit, Visibility_Radius, Ray_LayerMask) && hit.node &&
           hit.node->root() == targetBody->root();
}

void AI_CS::Set_Target(Node* targetBody, MainBody_Setting_CS* targetSettings) {
    // Setting the same target again must not disturb a running attack, which Lost_Target below
    // would end.
    if (targetBody == Target_Transform.get()) return;
    Lost_Target();
    Target_Transform = targetBody;
    Target_Root_Transform = targetBody ? targetBody->root() : nullptr;
    if (targetSettings) {
        AI_Upper_Offset = targetSettings->AI_Upper_Offset;
        AI_Lower_Offset = targetSettings->AI_Lower_Offset;
    }
}

// Ends the attack and sends the tank back to the waypoint it was heading for, not the next one.
// Target_Transform stays set, so a later search can find the same target again.
void AI_CS::Lost_Target() {
    if (Action_Type == 1) {
        if (Follow_Flag)
            SetDestination_Count = 0;
        else if (!WayPoints.empty())
            Set_Destination(WayPoints[static_cast<size_t>(
                std::clamp(Next_Num, 0, static_cast<int>(WayPoints.size()) - 1))]);
    }
    Action_Type = 0;
    Lost_Time = 0;
    Detect_Flag = false;
    Near_Flag = false;
    Toward_Flag = false;
    if (Node* parent = node().parent()) parent->broadcast(tank::msg::Reset_Lock_On);
    Set_Text("Search", Default_Text_Color);
}

// ---------- steering ----------

void AI_CS::Auto_Drive() {
    NavMeshAgent* agent = This_Agent.get();
    Node* target = Target_Transform.get();
    Vec3 p;
    bool waiting = false;
    if (Near_Flag && Face_Enemy && target) {
        p = target->position();
    } else if (agent && agent->corners().size() >= 2 && agent->remainingDistance() > WayPoint_Radius) {
        p = agent->corners()[1];
    } else {
        // No way on: the path has been driven to its end (within WayPoint_Radius) without reaching the
        // destination, or there is none. Face what the tank is after and wait, rather than creep on.
        waiting = true;
        if (Action_Type == 1 && target)
            p = target->position();
        else if (agent && agent->hasPath())
            p = agent->requestedDestination();
        else
            p = node().position() + node().forward();
    }
    // Driving straight from 0, the crumbs are about 0 and 50 after the first 50 units, then 50 and
    // 100, so from there an escape leads 50 to 100 units back. None is dropped while backing out,
    // which keeps the retreat out of the trail.
    if (!GoBack_Flag && Vec3::distance(node().position(), Last_Pos) > kBreadcrumbSpacing) {
        Stored_Pos = Last_Pos;
        Last_Pos = node().position();
    }
    Steer(node().inverseTransformPoint(p), Vec3::distance(node().position(), p));
    // Only the speed is cleared, so a waiting tank can still turn to face the point.
    if (waiting) Speed_Order = 0;
}

void AI_CS::Steer(const Vec3& local, float d) {
    const ai::SteeringRates rates{Min_Turn_Angle, Pivot_Turn_Angle, Slow_Turn_Angle, Slow_Turn_Rate,
                                  Min_Turn_Rate,  Max_Turn_Rate,    Min_Speed_Rate,  Max_Speed_Rate};
    ai::SteeringCase situation;
    situation.nearTarget = Near_Flag;
    // Slows the approach over the last 10 units: with Approach_Distance 100 and Target_Distance
    // 105 the factor is 0.5, which gives half of Max_Speed_Rate.
    situation.approachSpeed = mathf::lerp(0, Max_Speed_Rate, (Target_Distance - Approach_Distance) / 10);
    situation.facing = Near_Flag && Face_Enemy;
    situation.faceOffset = Face_Offest_Angle;
    situation.goingBack = GoBack_Flag;
    const ai::DriveOrders orders = ai::steerToward(rates, local, d, situation);
    Speed_Order = orders.speed;
    Turn_Order = orders.turn;
}

// ---------- escape ----------

void AI_CS::Start_Escape() {
    startRoutine(Escape_Stuck());
}

// Shared by the attack and patrol escapes, which clear GoBack_Flag after it returns. A Stuck_Count
// of 3 gives a retreat of 6 seconds.
Routine AI_CS::Back_Out() {
    GoBack_Flag = true;
    Set_Destination(Stored_Pos);
    co_await Wait::Seconds(2 * Stuck_Count);
}

Routine AI_CS::Escape_Stuck() {
    if (Follow_Flag) co_return;
    if (Action_Type == 1) {
        // GoBack_Flag means a retreat is already running, and Fire_Flag would make Attack cancel a
        // new one at once.
        if (GoBack_Flag || Fire_Flag) co_return;
        co_await Back_Out();
        GoBack_Flag = false;
        // The mode is read again because the target may have been lost during the wait.
        if (Action_Type == 1)
            SetDestination_Count = 0;
        else if (!WayPoints.empty())
            Set_Destination(WayPoints[static_cast<size_t>(
                std::clamp(Next_Num, 0, static_cast<int>(WayPoints.size()) - 1))]);
        co_return;
    }
    if (GoBack_Flag) co_return;
    // On patrol, a draw of 0 backs out first; any other draw just changes the route. Reversing
    // Step sends a tank on its way from point 2 to point 3 back to point 2.
    if (random::range(0, 3) != 0) {
        if (Patrol_Type == 0) Step = -Step;
        Update_Next_WayPoint();
        co_return;
    }
    co_await Back_Out();
    GoBack_Flag = false;
    // The wait may have turned the patrol into an attack; the waypoint route is then left alone.
    if (Action_Type == 1) {
        SetDestination_Count = 0;
    } else {
        if (Patrol_Type == 0) Step = -Step;
        Update_Next_WayPoint();
    }
}

// ---------- text and death ----------

void AI_CS::Set_Text(const std::string& text, const Color& color) {
    if (auto* t = dynamic_cast<ScreenText*>(Message_GUIText.get())) {
        t->text = Tank_Name + " = " + text;
        t->color = color;
    }
}

// Removes the AI's node but leaves the text in place, showing the death until the next life's
// onStart resets its words and colour.
void AI_CS::MainBody_Linkage() {
    Set_Text("Dead.", kDeadColor);
    Destroy(&node());
}
