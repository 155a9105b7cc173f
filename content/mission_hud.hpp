// The mission on the gameplay scene: its controllers (targets and goal, car groups, outcome, energy, pause)
// and its screens, made for a phone held sideways. The heads-up display shows "LEVEL : N", "Targets
// Destroyed: k/G", the energy bar with its percentage and a pause button along the top right, leaving the
// top-left corner to the play banner and the bottom to the drive and fire controls; the pause, completion
// and failure screens are centred cards over a dimmed view, with thumb-sized buttons.
#pragma once
#include "platform/core/engine.hpp"
#include <array>

class GameManager;
class MyImageProgressBar;
class OnEscapePause;
class TargetManagerScene1;
class levelsTargeting;

namespace eng {
class UiButton;
class UiImage;
class UiText;
} // namespace eng

namespace content {

// What the gameplay scene hands to the mission. Every part may be missing; the mission then does without.
struct MissionSceneParts {
    // The player's tank root, tagged "Player": moved to the scene's "carPos" marker at start, frozen when
    // its energy runs out.
    eng::Node* playerTank = nullptr;
    // The six groups of enemy cars, inactive; the level activates those it uses.
    std::array<eng::Node*, 6> carGroups{};
    eng::Node* fireButton = nullptr; // hidden while paused
    eng::Node* controls = nullptr;   // the touch controls, hidden on the result screens
    eng::Node* siren = nullptr;      // its sound source plays the siren; null: the mission adds one
};

struct MissionHud {
    eng::Node* mission =
        nullptr; // "Mission": TargetManager, TargetManagerScene1, levelsTargeting, GameManager
    eng::Node* pauseMenu = nullptr; // "PauseMenu": OnEscapePause and its click source
    eng::Node* hudCanvas = nullptr; // "Mission_HUD"
    eng::Node* info = nullptr;      // the HUD's texts, bar and pause button, hidden on the result screens
    eng::UiText* levelText = nullptr;
    eng::UiText* targetText = nullptr;
    eng::UiText* energyText = nullptr;
    eng::UiImage* energyFill = nullptr;
    eng::UiButton* pauseButton = nullptr;
    eng::Node* pauseCanvas = nullptr;
    eng::Node* completedCanvas = nullptr;
    eng::Node* failedCanvas = nullptr;
    eng::Node* completedSound = nullptr;
    eng::Node* failedSound = nullptr;
    eng::Node* siren = nullptr;
    GameManager* gameManager = nullptr;
    TargetManagerScene1* level = nullptr;
    levelsTargeting* groups = nullptr;
    MyImageProgressBar* energy = nullptr;
    OnEscapePause* pause = nullptr;
};

// Builds the mission into the running scene (call it from the scene builder, after the tank, the cars and
// the touch controls). The level is GuiManagers' Level as the scene loads.
MissionHud addMissionToPlayScene(eng::Engine& engine, const MissionSceneParts& parts);

// The screens on their own, each a root canvas (the result and pause screens start hidden). Buttons send
// their handler's name to `handlers`.
struct HudWidgets {
    eng::Node* canvas = nullptr;
    eng::Node* info = nullptr;
    eng::UiText* levelText = nullptr;
    eng::UiText* targetText = nullptr;
    eng::UiText* winText = nullptr;
    eng::Node* energyBar = nullptr;
    eng::UiImage* energyFill = nullptr;
    eng::UiText* energyText = nullptr;
    eng::UiButton* pauseButton = nullptr;
};
HudWidgets buildMissionHud(eng::Engine& engine, int level, eng::Node* pauseHandler);
eng::Node* buildPauseCanvas(eng::Engine& engine, eng::Node* pauseHandler);
eng::Node* buildCompletedCanvas(eng::Engine& engine);
eng::Node* buildFailedCanvas(eng::Engine& engine);

} // namespace content
