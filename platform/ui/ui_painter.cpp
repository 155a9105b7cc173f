/*
 * Fills the draw list in painting order, where later entries lie over earlier ones. Screen
 * textures and texts come from the engine's registry and are sorted together by depth; canvas
 * widgets come already ordered from uiDrawOrder and draw themselves with a scale and tint prepared
 * here.
 */
#include "platform/ui/ui_painter.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/paint_util.hpp"
#include "platform/ui/pointer_router.hpp"
#include "platform/ui/screen_text.hpp"
#include "platform/ui/screen_texture.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_registry.hpp"
#include <algorithm>

namespace eng {

void paintScreenWidgets(DrawList& out, const Engine& engine) {
    const UiRegistry& reg = UiRegistry::view(&engine);
    struct Item {
        float depth;
        size_t order;
        const ScreenTexture* texture;
        const ScreenText* text;
    };
    std::vector<Item> items;
    // Textures are gathered before texts, and the stable sort keeps that order at equal depth: a
    // texture at 1, a text at 0 and a text at 1 are painted as text 0, texture 1, text 1.
    for (const ScreenTexture* t : reg.screenTextures)
        if (t->isShown()) items.push_back({t->node().position().z, items.size(), t, nullptr});
    for (const ScreenText* t : reg.screenTexts)
        if (t->isShown()) items.push_back({t->node().position().z, items.size(), nullptr, t});
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.depth < b.depth; });
    const float h = static_cast<float>(engine.screenHeight());
    for (const Item& it : items) {
        if (it.texture) {
            out.addRect(paint::toTopLeft(it.texture->screenRect(), h), it.texture->texture,
                        it.texture->color);
        } else {
            const ScreenText& t = *it.text;
            // Uses the same font and pixel size that screenRect() measured with, so the letters
            // match their rectangle.
            out.addText(paint::toTopLeft(t.screenRect(), h), t.text, t.drawnFontSize(), t.color, t.anchor,
                        Font::standard());
        }
    }
}

void paintCanvases(DrawList& out, const Engine& engine) {
    UiPaint paint;
    paint.screenHeight = static_cast<float>(engine.screenHeight());
    for (const UiWidget* w : uiDrawOrder(engine)) {
        const Canvas* c = w->canvas();
        // Set anew for every widget, because one UiPaint is reused for them all and neighbours may
        // belong to different canvases.
        paint.scale = c ? c->scaleFactor() : 1;
        const UiButton* b = w->node().getComponent<UiButton>();
        // Only a button on the widget's own node tints it, so images on child nodes keep their
        // colours. A disabled button component gives plain white.
        paint.tint = (b && b->enabled()) ? b->tint() : Color::white();
        w->draw(out, paint);
    }
}

} // namespace eng
