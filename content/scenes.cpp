#include "content/scenes.hpp"
#include "content/ai_arena.hpp"
#include "content/play_scene.hpp"
#include "content/proving_ground.hpp"
#include "content/shooting_range.hpp"
#include "content/test_scenes.hpp"
#include "platform/core/scenes.hpp"

namespace content {

void registerScenes(eng::Engine& engine) {
    auto& list = engine.scenes();
    list.add("Shooting_Range", buildShootingRange); // scene 0: what a plain run starts in
    list.add("Proving_Ground", buildProvingGround);
    list.add("Tank_Core_Test", buildTankCoreTest);
    list.add("AI_Arena", buildAIArena);
    list.add("Mission_Test", buildMissionTest);
    list.add(kPlaySceneName, buildPlayScene);
}

} // namespace content
