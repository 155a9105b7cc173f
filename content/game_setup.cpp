#include "content/game_setup.hpp"
#include "content/scenes.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"

namespace content {

void installSubsystems(eng::Engine&, const SetupOptions&) {}

void registerContent(eng::Engine& engine) { registerScenes(engine); }

} // namespace content

namespace content {
bool saveScreenshot(eng::Engine&, const std::string&) {
    eng::Log::warning("Screenshots need a window; this run has none.");
    return false;
}
} // namespace content
