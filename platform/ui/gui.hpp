// Immediate-mode drawing for onGui hooks. Coordinates are pixels from the top-left corner of the screen.
// The matrix and colour start fresh every frame; a hook that changes them should restore them (GuiScope)
// so the hooks that run after it are not turned as well.
#pragma once
#include "platform/math/color.hpp"
#include "platform/math/rect.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/gui_matrix.hpp"
#include "platform/ui/text_anchor.hpp"
#include <string_view>

namespace eng {

struct Gui {
    static void drawTexture(const Rect& r, const TexturePtr& texture);
    static void drawTexture(const Rect& r, const TexturePtr& texture, const Color& tint);
    static void drawRect(const Rect& r, const Color& c); // a plain filled rectangle
    // Text in a box, by the current font size and anchor (default 16 px, upper left).
    static void label(const Rect& r, std::string_view text);
    static void label(const Rect& r, std::string_view text, float fontSize, TextAnchor anchor);

    static const GuiMatrix& matrix();
    static void setMatrix(const GuiMatrix& m);
    // Turns everything drawn afterwards by `degrees` (clockwise on screen) about a pivot.
    static void rotateAroundPivot(float degrees, Vec2 pivot);
    static void scaleAroundPivot(Vec2 scale, Vec2 pivot);

    static Color color(); // tint of everything drawn
    static void setColor(const Color& c);
    static float fontSize();
    static void setFontSize(float px);

    // What this frame's hooks drew (cleared when a new frame's first GUI call or render pass comes).
    static const DrawList& drawList();
    // Starts a new frame's recording (the render system does this before the hooks run).
    static void beginFrame();
};

// Restores the GUI matrix, colour and font size when it goes out of scope.
class GuiScope {
public:
    GuiScope();
    ~GuiScope();
    GuiScope(const GuiScope&) = delete;
    GuiScope& operator=(const GuiScope&) = delete;

private:
    GuiMatrix matrix_;
    Color color_;
    float fontSize_;
};

} // namespace eng
