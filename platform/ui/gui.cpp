/*
 * Keeps one process-wide recording of drawing calls with the matrix, tint and font size that apply
 * to them. Calls reach it through live, which wipes it when the frame number or the engine differs
 * from the last call; beginFrame forces the same wipe. The settings are applied as a call is
 * recorded, so changing them later leaves earlier drawings as they are.
 */
#include "platform/ui/gui.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/font.hpp"

namespace eng {

namespace {

struct GuiState {
    DrawList list;
    GuiMatrix matrix;
    Color color = Color::white();
    float fontSize = 16;
    int64_t frame = -1;
    const Engine* engine = nullptr;
};

GuiState& state() {
    static GuiState s;
    return s;
}

// A new frame (or a new engine) starts a fresh recording with a fresh matrix and colour.
GuiState& live() {
    GuiState& s = state();
    Engine* e = Engine::current();
    const int64_t frame = e ? e->clock().frameCount : 0;
    // Both are compared because a new engine can arrive at the frame number the old one had.
    if (s.frame != frame || s.engine != e) {
        s.list.clear();
        s.matrix = {};
        s.color = Color::white();
        s.fontSize = 16;
        s.frame = frame;
        s.engine = e;
    }
    return s;
}

Color tinted(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

void Gui::beginFrame() {
    // -1 stands for no recording, so live() resets even if the frame number has not moved since
    // the last call.
    state().frame = -1;
    live();
}

void Gui::drawTexture(const Rect& r, const TexturePtr& texture) {
    drawTexture(r, texture, Color::white());
}

void Gui::drawTexture(const Rect& r, const TexturePtr& texture, const Color& tint) {
    if (!texture) return;
    GuiState& s = live();
    s.list.addRect(r, texture, tinted(s.color, tint), s.matrix);
}

void Gui::drawRect(const Rect& r, const Color& c) {
    GuiState& s = live();
    s.list.addRect(r, nullptr, tinted(s.color, c), s.matrix);
}

void Gui::label(const Rect& r, std::string_view text) {
    label(r, text, live().fontSize, TextAnchor::UpperLeft);
}

void Gui::label(const Rect& r, std::string_view text, float fontSize, TextAnchor anchor) {
    GuiState& s = live();
    s.list.addText(r, text, fontSize, s.color, anchor, Font::standard(), s.matrix);
}

const GuiMatrix& Gui::matrix() {
    return live().matrix;
}
void Gui::setMatrix(const GuiMatrix& m) {
    live().matrix = m;
}
void Gui::rotateAroundPivot(float degrees, Vec2 pivot) {
    GuiState& s = live();
    // On the left, the turn applies after the current matrix, so the pivot is a point in screen
    // pixels and not in coordinates already transformed. scaleAroundPivot works the same way.
    s.matrix = GuiMatrix::rotation(degrees, pivot) * s.matrix;
}
void Gui::scaleAroundPivot(Vec2 scale, Vec2 pivot) {
    GuiState& s = live();
    s.matrix = GuiMatrix::scaling(scale, pivot) * s.matrix;
}
Color Gui::color() {
    return live().color;
}
void Gui::setColor(const Color& c) {
    live().color = c;
}
float Gui::fontSize() {
    return live().fontSize;
}
void Gui::setFontSize(float px) {
    // Zero or a negative size brings back the default.
    live().fontSize = px > 0 ? px : 16;
}
const DrawList& Gui::drawList() {
    return live().list;
}

GuiScope::GuiScope() : matrix_(Gui::matrix()), color_(Gui::color()), fontSize_(Gui::fontSize()) {}

// Only the settings go back; what was drawn inside the scope stays recorded.
GuiScope::~GuiScope() {
    Gui::setMatrix(matrix_);
    Gui::setColor(color_);
    Gui::setFontSize(fontSize_);
}

} // namespace eng
