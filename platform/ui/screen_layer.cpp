#include "platform/ui/screen_layer.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_registry.hpp"

namespace eng::screen_layer {

Vec2 screenSize(const Component& c) {
    const Engine* e = (c.nodePtr() && c.node().engine()) ? c.node().engine() : Engine::current();
    if (!e) return {1280, 720};
    return {static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())};
}

bool seenThroughCameras(const Node& n) {
    const Engine* e = n.engine() ? n.engine() : Engine::current();
    if (!e) return true;
    bool anyCamera = false;
    for (const Camera* c : RenderRegistry::view(e).cameras) {
        if (!c->isActiveAndEnabled() || c->going()) continue;
        anyCamera = true;
        if (c->drawsLayer(n.layer())) return true;
    }
    return !anyCamera;
}

} // namespace eng::screen_layer
