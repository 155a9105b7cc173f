// Game_Controller_CS: the scene's tank registry, global simulation settings, AI target assignment and
// the number keys that switch the operated tank.
#pragma once
#include "core/main_body_setting.hpp"
#include "platform/core/reflection.hpp"
#include <vector>

class Game_Controller_CS : public eng::ComponentOf<Game_Controller_CS> {
public:
    int Max_Friendly_Num = 10;
    int Max_Hostile_Num = 10;
    float Assign_Frequency = 3;
    bool Easy_Culling_Flag = true;
    float Ray_Distance = 1000;
    float Ignore_Distance = 50;
    bool Carving_Flag = true;
    float Time_Scale = 1;
    float Gravity = -9.81f;
    float Fixed_TimeStep = 0.02f;

    std::vector<eng::Ref<eng::Node>> Operable_Tanks;
    std::vector<eng::Ref<eng::Node>> Not_Operable_Tanks;
    std::vector<eng::Ref<eng::Node>> Friendly_Body_Transforms;
    std::vector<eng::Ref<eng::Node>> Hostile_Body_Transforms;
    std::vector<eng::Ref<MainBody_Setting_CS>> Friendly_Body_Scripts;
    std::vector<eng::Ref<MainBody_Setting_CS>> Hostile_Body_Scripts;
    std::vector<eng::Ref<eng::Component>> Friendly_AI_Scripts; // each implements AI_Operations
    std::vector<eng::Ref<eng::Component>> Hostile_AI_Scripts;
    float Assign_Count = 0;

    static void describe(eng::ClassBuilder<Game_Controller_CS>& c);
    void onCreate() override;
    void onUpdate() override;

    // Registers a tank root and returns the ID it must use (0: not operable, or no free slot).
    int Receive_ID(int Temp_ID, eng::Node* Temp_Transform);
    // Files the bodies and AIs again after a tank has been rebuilt.
    void ReSpawn_ReSetting();
    void Assign_Target();
    void Key_Check();
    void Check_and_Cast_Current_ID(int ID);

private:
    void applyGravity();
    void Store_Components(eng::Node* root);
    void Assign_Side(std::vector<eng::Ref<eng::Node>>& ownBodies,
                     std::vector<eng::Ref<eng::Component>>& ownAIs, std::vector<eng::Ref<eng::Node>>& targets,
                     std::vector<eng::Ref<MainBody_Setting_CS>>& targetScripts);
};
