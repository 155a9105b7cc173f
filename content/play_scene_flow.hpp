// What the game's flow adds to a scene built from the city (PlayScene and the single-level scenes): the
// persistent services, the play banner layout, the sound settings (gameplay music that follows "music",
// the gameplay sounds that "volume" silences, the crews' radio chatter) and the player's tank in the colour
// chosen in tank selection.
#pragma once
#include "content/play_scene.hpp"
#include "platform/core/engine.hpp"

namespace content {

struct PlaySceneSounds {
    eng::Node* siren = nullptr;        // the mission's siren
    eng::Node* carExplosion = nullptr; // the car destruction sound
    eng::Node* tankEngine = nullptr;   // the player's engine sound
    eng::Node* tankThud = nullptr;     // the player's hull impact sound
};

// The sound settings of a gameplay scene; missing nodes are left alone.
void addPlaySceneSounds(eng::Engine& engine, const PlaySceneSounds& sounds);
// The player's engine and hull impact sound nodes ("RoadWheels" and "MainBody" below the tank root).
PlaySceneSounds tankSounds(eng::Node& tankRoot);
// Paints the player's tank, and the template its respawns come from, in the chosen colour.
void paintPlayerTank(eng::Engine& engine, eng::Node& tankRoot);

// PlayScene's flow: the mission of GuiManagers' Level, and all of the above.
void addPlaySceneFlow(eng::Engine& engine, const PlaySceneNodes& scene);

} // namespace content
