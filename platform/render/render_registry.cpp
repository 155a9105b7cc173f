#include "platform/render/render_registry.hpp"
#include "platform/core/engine.hpp"
#include <memory>
#include <unordered_map>

namespace eng {

namespace {
std::unordered_map<const Engine*, std::unique_ptr<RenderRegistry>>& registries() {
    static std::unordered_map<const Engine*, std::unique_ptr<RenderRegistry>> r;
    return r;
}
} // namespace

RenderRegistry& RenderRegistry::of(const Engine* engine) {
    auto& slot = registries()[engine];
    if (!slot) slot = std::make_unique<RenderRegistry>();
    return *slot;
}

RenderRegistry& RenderRegistry::current() {
    return of(Engine::current());
}

void RenderRegistry::forEach(const std::function<void(RenderRegistry&)>& fn) {
    for (auto& [engine, registry] : registries())
        fn(*registry);
}

void RenderRegistry::forget(const Engine* engine) {
    registries().erase(engine);
}

} // namespace eng
