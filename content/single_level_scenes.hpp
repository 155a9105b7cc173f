// The single-level scenes of the three-level menu (scenes #3 to #6): the city with a fixed set of police
// car groups and a fixed goal. Mission 1 (#3) and mission 2 (#4) count to 3 with TargetManagerScene2 (a win
// opens mission 3 and leads to it, #5); mission 3 (#5) shows a goal of 5 with TargetManagerScene3, and the
// fifth wreck ends it through LevelCompletedScene3, leading on to the bonus mission (#6), which counts to 3
// again and leads back to mission 3. Every result screen's "menu" goes to the three-level menu (#2).
#pragma once
#include "platform/core/engine.hpp"

namespace content {

void buildSingleLevel1(eng::Engine& engine); // #3
void buildSingleLevel2(eng::Engine& engine); // #4
void buildSingleLevel3(eng::Engine& engine); // #5
void buildSingleLevel4(eng::Engine& engine); // #6

} // namespace content
