// AI_CS: the brain of a computer-controlled tank (input type 10). It sits on a node below "MainBody" that
// also carries a navigation agent, with a child "AI_Eye" as its eye point. Without a target it follows
// another tank, drives a circuit of way points, or holds one point; with a target from the game controller
// it looks for it once a second, attacks on sight (the turret and gun lock on), chases it along the
// navigation mesh, stops at its approach distance, and gives up after `Lost_Count` blind searches. Every
// frame it turns the next corner of its path into `Speed_Order` and `Turn_Order` for the drive.
#pragma once
#include "core/ai_operations.hpp"
#include "core/tank_names.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include <string>
#include <vector>

class Tank_ID_Control_CS;
namespace eng {
class NavMeshAgent;
}

class AI_CS : public eng::ComponentOf<AI_CS>, public AI_Operations {
public:
    // --- settings ---
    eng::Ref<eng::Node> WayPoint_Pack;
    float WayPoint_Radius = 2;
    int Patrol_Type = 0; // 0 in order (by Step), 1 random, others keep the current point
    eng::Ref<eng::Node> Follow_Target;
    float Min_Turn_Angle = 2;
    float Pivot_Turn_Angle = 60;
    float Slow_Turn_Angle = 10;
    float Slow_Turn_Rate = 0.5f;
    float Min_Turn_Rate = 0;
    float Max_Turn_Rate = 1;
    float Min_Speed_Rate = 0.25f;
    float Max_Speed_Rate = 1;
    float Stuck_Count = 3;
    float Approach_Distance = 50;
    bool Face_Enemy = false;
    float Face_Offest_Angle = 0;
    float Lost_Count = 20;
    eng::Ref<eng::Component> Message_GUIText; // a ScreenText

    // --- state ---
    int Action_Type = 0; // 0 patrol, 1 attack
    eng::Ref<eng::Node> Target_Transform;
    eng::Vec3 Target_Pos;
    float Target_Distance = 0;
    bool GoBack_Flag = false;
    bool Follow_Flag = false;
    bool Toward_Flag = false;
    std::vector<eng::Vec3> WayPoints;
    int Next_Num = -1;
    int Step = 1;
    eng::Vec3 Toward_Pos;
    float Lost_Time = 0;
    float Search_Count = 0;
    float SetDestination_Count = 0;
    eng::Vec3 Last_Pos;
    eng::Vec3 Stored_Pos;
    eng::Vec3 Initial_Position;
    std::string Tank_Name;
    eng::Color Default_Text_Color = eng::Color::white();
    int Ray_LayerMask = tank::kRayMask;
    eng::Ref<eng::Node> Follow_MainBody;
    eng::Ref<eng::Node> Eye_Transform;
    eng::Ref<Tank_ID_Control_CS> Tank_ID_Control_Script;
    eng::Ref<eng::NavMeshAgent> This_Agent;

    static void describe(eng::ClassBuilder<AI_CS>& c);
    void onStart() override;
    void onUpdate() override;

    // Operations of the game controller.
    bool RayCast_Check(eng::Node* targetBody, MainBody_Setting_CS* targetSettings) override;
    void Set_Target(eng::Node* targetBody, MainBody_Setting_CS* targetSettings) override;
    void Lost_Target() override;

    void Update_Next_WayPoint();
    void Search();
    void Auto_Drive();
    // The steering law (ai/steering_law.hpp) with this AI's rates: orders toward a point given in the node's
    // frame (x right, z forward), `distance` away. Reads Near_Flag, Face_Enemy, GoBack_Flag and
    // Target_Distance.
    void Steer(const eng::Vec3& localPoint, float distance);
    // Started by the contact sensor when the tank has been stuck for Stuck_Count seconds.
    void Start_Escape();
    void MainBody_Linkage();
    // The state text: the tank name, " = " and `text`.
    void Set_Text(const std::string& text, const eng::Color& color);

private:
    eng::Routine Escape_Stuck();
    eng::Routine Back_Out();
    void Build_WayPoints();
    void Patrol();
    void Attack();
    void Set_Destination(const eng::Vec3& p);
    void Chase(const eng::Vec3& p);
    void Wait_Facing(const eng::Vec3& p);
};
