// "AI_Arena": a walled square with blocks, two ramps and a divider with one narrow gap, where two teams of
// three computer-controlled medium tanks patrol their way-point circuits, hunt each other and the player's
// tank (touch controls as on the shooting range), and break each other apart.
#pragma once
#include "platform/core/engine.hpp"
#include <string>
#include <vector>

namespace content {

struct AI_Arena_Layout {
    static constexpr float kHalfSize = 60;       // the inner faces of the outer walls
    static constexpr float kGapHalfWidth = 4.5f; // the divider's gap at x = 0, z = 0
    static constexpr float kDividerEnd = 34;     // the divider runs out to |x| = 34
    static constexpr float kStartZ = 48;         // the teams start at z = -48 (friendly) and +48 (hostile)
};

inline constexpr const char* kAIMediumBeltPath = "Tanks/AI_Medium_Belt";
inline constexpr const char* kAIMediumStaticPath = "Tanks/AI_Medium_Static";

// The AI tank templates: the medium tank with its turret and the tank AI.
void registerAITanks(eng::Engine& engine);

// The names of the six AI tanks, friendly first.
std::vector<std::string> aiArenaTankNames();

void buildAIArena(eng::Engine& engine);

} // namespace content
