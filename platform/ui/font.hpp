// A font atlas baked with stb_truetype from DejaVu Sans (Latin-1 and a few symbols), used by every text.
// Metrics work without a window; a missing font file is reported once and texts keep fixed-width metrics.
#pragma once
#include "platform/math/vec.hpp"
#include "platform/render/texture.hpp"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Glyph {
    uint32_t codepoint = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // quad relative to the pen on the baseline, at bake size, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // atlas coordinates
    float advance = 0;                    // at bake size
};

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // The game's font and its bold face, each loaded on first use.
    static Font& standard();
    static Font& bold();

    explicit Font(const std::string& path, float bakeSize = 48);
    bool loaded() const { return loaded_; }

    // Metrics at a given pixel size.
    float ascent(float size) const;
    float lineHeight(float size) const;
    float lineWidth(std::string_view line, float size) const;
    // Width of the widest line and the height of all lines ('\n' separates lines).
    Vec2 measure(std::string_view text, float size) const;
    // The text with line breaks put in at spaces so that every line fits `width` (a word longer than the
    // width keeps a line of its own); its own line breaks stay.
    std::string wrap(std::string_view text, float size, float width) const;

    const Glyph* glyph(uint32_t codepoint) const; // null when the font lacks it (drawn as '?')
    const TexturePtr& atlas() const { return atlas_; }
    float bakeSize() const { return bakeSize_; }

private:
    bool loaded_ = false;
    float bakeSize_ = 48;
    float ascent_ = 0;
    float lineGap_ = 0;
    std::vector<Glyph> glyphs_; // sorted by codepoint
    TexturePtr atlas_;
};

// Code points of a UTF-8 text; broken sequences read as U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);

} // namespace eng
