#include "content/scenes.hpp"
#include "content/ai_arena.hpp"
#include "content/menu_screens.hpp"
#include "content/play_scene.hpp"
#include "content/play_scene_flow.hpp"
#include "content/proving_ground.hpp"
#include "content/shooting_range.hpp"
#include "content/single_level_scenes.hpp"
#include "content/test_scenes.hpp"
#include "core/scene_names.hpp"
#include "platform/core/scenes.hpp"

namespace content {

namespace {
void buildPlaySceneWithFlow(eng::Engine& engine) {
    addPlaySceneFlow(engine, buildPlaySceneNodes(engine));
}
} // namespace

// The game's scenes first, in the places the game loads them by index (#0 to #6), then the named ones;
// the test and showcase scenes last, reached with --scene.
void registerScenes(eng::Engine& engine) {
    auto& list = engine.scenes();
    list.add(menu_names::kStartUp, buildStartUp);              // #0: what a plain run opens
    list.add(scene_names::kMainMenuFinal, buildMainMenuFinal); // #1
    list.add(menu_names::kMissions, buildMissionsMenu);        // #2
    list.add("Mission_1", buildSingleLevel1);                  // #3
    list.add("Mission_2", buildSingleLevel2);                  // #4
    list.add("Mission_3", buildSingleLevel3);                  // #5
    list.add("Mission_Bonus", buildSingleLevel4);              // #6
    list.add(kPlaySceneName, buildPlaySceneWithFlow);
    list.add(scene_names::kMainMenu, buildMainMenu);
    list.add(scene_names::kMainmenu, buildMainmenu);
    list.add(scene_names::kLevelselection, buildLevelselection);
    list.add(scene_names::kCarSelection, buildCarSelection);
    list.add(scene_names::kLevels, buildLevelsOverview);
    list.add(scene_names::kStory, buildStory);

    list.add("Shooting_Range", buildShootingRange);
    list.add("Proving_Ground", buildProvingGround);
    list.add("Tank_Core_Test", buildTankCoreTest);
    list.add("AI_Arena", buildAIArena);
    list.add("Mission_Test", buildMissionTest);
}

} // namespace content
