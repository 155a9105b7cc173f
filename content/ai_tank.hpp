// The tank AI fitted to an assembled tank (live or a template): the AI node "AI_Core" under "MainBody" at
// ground level with its navigation agent and eye, the contact sensor "AI_Hand" ahead of the hull, and the
// state text, a screen text outside the tank that keeps over it on screen.
#pragma once
#include "platform/core/engine.hpp"

class AI_CS;

namespace content {

// The navigation mesh settings for medium tanks: the mesh keeps a tank's half width and a little more off
// walls, climbs what the tracks climb and takes the ramps.
void useTankNavigation(eng::Engine& engine);

struct TankAISettings {
    float eyeHeight = 3.4f; // above the ground, over the turret roof
    float handAhead = 4.8f; // the sensor's centre ahead of the hull's centre
    float approachDistance = 40;
    int bulletType = 0;
};

// Adds the AI rig below the tank's "MainBody"; returns its AI_CS (null, with a log line, without a body).
AI_CS* addTankAI(eng::Node& tankRoot, const TankAISettings& settings = {});

// A state text for a tank in the running scene: a root node `<tank name>_State` whose screen text the
// tank's AI writes and which follows the tank on screen.
eng::Node* addStateText(eng::Engine& engine, eng::Node& tankRoot);

} // namespace content
