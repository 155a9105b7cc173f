// Tank_ID_Control_CS: the tank's identity card on its root. Registers the tank, pushes its settings
// down the tree, marks it dead and rebuilds it from its template. A tank that falls out of the world
// counts as destroyed.
#pragma once
#include "core/game_controller.hpp"
#include "core/input_types.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include "platform/physics/world_bound.hpp"
#include <string>
#include <vector>

class Tank_ID_Control_CS : public eng::ComponentOf<Tank_ID_Control_CS>, public eng::FallOutOfWorldHandler {
public:
    int Tank_ID = 1;
    int Relationship = 0;
    int Input_Type = tank::kInputMouse;
    int Turn_Type = tank::kTurnEasy;
    bool Auto_ReSpawn_Flag = false;
    float ReSpawn_Time = 10;
    bool ReSpawn_Flag = false;
    std::string Prefab_Path;
    eng::Ref<eng::Component> Message_GUIText;
    eng::Color Default_Text_Color = eng::Color::white();
    std::vector<eng::Vec3> WayPoints;
    eng::Ref<eng::Node> Follow_Target;
    bool Flag = true;
    int Current_ID = 1;
    eng::Ref<Game_Controller_CS> Game_Controller_Script;

    static void describe(eng::ClassBuilder<Tank_ID_Control_CS>& c);
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void Set_Tag();
    void Send_Settings();
    void ReSpawn();
    void MainBody_Linkage();
    void Receive_Current_ID(int c);
    // A body of this tank sank below the world's bound: the tank is destroyed as if its main body had
    // broken (and respawns as its settings say), and its wreck is taken out of the scene at once.
    void onFellOutOfWorld(eng::RigidBody& body) override;

private:
    eng::Routine ReSpawn_Timer();
};
