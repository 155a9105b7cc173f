#include "content/scenes.hpp"
#include "content/proving_ground.hpp"
#include "content/test_scenes.hpp"
#include "platform/core/scenes.hpp"

namespace content {

void registerScenes(eng::Engine& engine) {
    auto& list = engine.scenes();
    list.add("Proving_Ground", buildProvingGround);  // scene 0: what a plain run starts in
    list.add("Tank_Core_Test", buildTankCoreTest);
}

} // namespace content
