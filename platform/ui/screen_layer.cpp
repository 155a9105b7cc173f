#include "platform/ui/screen_layer.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_registry.hpp"
#include <cmath>

namespace eng::screen_layer {

namespace {

const Engine* engineOf(const Component& c) {
    return (c.nodePtr() && c.node().engine()) ? c.node().engine() : Engine::current();
}

// The shift that takes [lo, lo + size) out of the insets of a side of `length` whose inner part is
// [areaLo, areaHi); 0 where it does not fit between them. A side without an inset pushes nothing: what
// already reaches past the screen's edge there stays as it was laid out.
float shiftInto(float lo, float size, float areaLo, float areaHi, float length) {
    if (size > areaHi - areaLo) return 0;
    if (areaLo > 0 && lo < areaLo) return areaLo - lo;
    if (areaHi < length && lo + size > areaHi) return areaHi - (lo + size);
    return 0;
}

} // namespace

Vec2 screenSize(const Component& c) {
    const Engine* e = engineOf(c);
    if (!e) return {1280, 720};
    return {static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())};
}

Rect safeArea(const Component& c) {
    const Engine* e = engineOf(c);
    if (!e) return {0, 0, 1280, 720};
    return e->safeRect();
}

float pixelsPerPoint(const Component& c) {
    const Engine* e = engineOf(c);
    return e && e->screenDpi() > 0 ? e->screenDpi() / kPointsPerInch : 0;
}

Rect keptInside(const Rect& r, const Rect& area, Vec2 screen) {
    // A negative size (a screen texture's inset larger than its scaled part) covers the span below x.
    const float x = r.width < 0 ? r.x + r.width : r.x, w = std::fabs(r.width);
    const float y = r.height < 0 ? r.y + r.height : r.y, h = std::fabs(r.height);
    if (x >= screen.x || x + w <= 0 || y >= screen.y || y + h <= 0) return r;
    Rect out = r;
    out.x += shiftInto(x, w, area.x, area.xMax(), screen.x);
    out.y += shiftInto(y, h, area.y, area.yMax(), screen.y);
    return out;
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
