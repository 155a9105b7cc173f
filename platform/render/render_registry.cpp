/*
 * Looks up the render lists an engine keeps and merges lists gathered before its render system
 * existed.
 */
#include "platform/render/render_registry.hpp"
#include "platform/render/render_system.hpp"

namespace eng {

RenderRegistry* RenderRegistry::kept(const Engine* engine) {
    RenderSystem* render = engine ? engine->subsystem<RenderSystem>() : nullptr;
    return render ? &render->registry() : nullptr;
}

const RenderRegistry& RenderRegistry::current() {
    return view(Engine::current());
}

// Each list goes ahead of the newer entries, keeping joining order, and leaves `older` empty.
void RenderRegistry::takeOver(RenderRegistry& older) {
    prepend(cameras, older.cameras);
    prepend(renderers, older.renderers);
    prepend(lights, older.lights);
    prepend(emitters, older.emitters);
}

} // namespace eng
