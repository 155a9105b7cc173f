// Small scenes that exercise one subsystem each, for tests and scripted demos.
#pragma once
#include "platform/core/engine.hpp"

namespace content {

// Two tanks (a friendly "Tank_1" asking for ID 1 and a hostile "Tank_2" asking for ID 1 as well) and the
// game controller. No physics is needed.
void buildTankCoreTest(eng::Engine& engine);

// The mission alone on flat ground: a box standing in for the player's tank ("Player_Tank", tagged
// "Player", a dynamic "MainBody"), the start marker "carPos" and six groups "Car_Group_0".."Car_Group_5" of
// 1 to 6 box cars ("Car1".."Car21", tagged "Car"), with the mission's controllers and screens. The level is
// GuiManagers' Level. Enemy behaviour is not part of it: a car counts when something calls
// TargetManager::IncreamentTarget.
void buildMissionTest(eng::Engine& engine);

// A tank tree with the given root name: root with Tank_ID_Control_CS, "MainBody" with its settings.
std::shared_ptr<eng::Node> makeBareTank(const std::string& name, int requestedId, int relationship);

} // namespace content
