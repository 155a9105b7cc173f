// The scene list of the game.
#pragma once
#include "platform/core/engine.hpp"

namespace content {
void registerScenes(eng::Engine& engine);
}
