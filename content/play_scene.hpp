// "PlayScene", the gameplay scene: the city, the player's medium tank at the start marker (tag "carPos")
// with the touch HUD and its orbit and gun cameras, and the 21 police cars in six groups
// ("Car_Group_0" .. "Car_Group_5", holding 1, 2, 3, 4, 5 and 6 cars: the groups a level switches on).
// All groups are active as built by buildPlaySceneNodes; the scene builder adds the mission, which starts
// them inactive and switches on the groups of GuiManagers' Level.
#pragma once
#include "content/city.hpp"
#include "content/police_car.hpp"
#include "platform/core/engine.hpp"
#include <array>
#include <vector>

namespace content {

inline constexpr const char* kPlaySceneName = "PlayScene";
// Under the player's "MainBody": the point on the ground the cars chase and face, and the trigger round the
// tank, tagged "Player", that police shots and bumpers meet.
inline constexpr const char* kCarTargetName = "Car_Target";
inline constexpr const char* kHitZoneName = "Police_Hit_Zone";

struct PlaySceneNodes {
    CityNodes city;
    eng::Node* startMarker = nullptr; // "Start_Marker", tag "carPos"
    eng::Node* player = nullptr;      // "Player_Tank"
    std::array<eng::Node*, 6> groups{};
    std::vector<PoliceCarNodes> cars;      // car N at index N - 1
    eng::Node* destructionSound = nullptr; // "wait4secFun"
};

void buildPlayScene(eng::Engine& engine);
// The city, the tank and the cars without the mission, handing back what it built.
PlaySceneNodes buildPlaySceneNodes(eng::Engine& engine);

// --- Where the enemy side's components go on (play_scene_enemies.cpp) ---
// Each car, right after it is placed in its group.
void equipPoliceCar(eng::Engine& engine, const PoliceCarNodes& car, eng::Node& player);
// Once, when every car stands: the scene-wide enemy pieces (the destruction sound's handler, the
// sirens by distance, contact damage on the tank, ...).
void equipPlayScene(eng::Engine& engine, const PlaySceneNodes& scene);

} // namespace content
