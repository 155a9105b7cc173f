#include "content/scenes.hpp"
#include "content/test_scenes.hpp"
#include "platform/core/scenes.hpp"

namespace content {

void registerScenes(eng::Engine& engine) {
    auto& list = engine.scenes();
    list.add("Tank_Core_Test", buildTankCoreTest);
}

} // namespace content
