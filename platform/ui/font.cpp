/*
 * Bakes a TrueType file into one atlas texture and answers text measurements by scaling metrics
 * taken at the bake size. The constructor does all the loading; the other methods of a font only
 * read what it left. measure and wrap both rest on lineWidth, which falls back to '?' just as the
 * drawing code does, so measured and drawn widths agree. If loading fails, loaded_ stays false and
 * the metrics become fixed fractions of the size, so layouts still work.
 */
#include "platform/ui/font.hpp"
#include "platform/core/log.hpp"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

namespace {
constexpr int kAtlasSize = 1024;
constexpr float kFallbackAdvance = 0.55f; // of the size, when there is no font

// A run of `count` consecutive code points: {0x2018, 4} covers U+2018 to U+201B.
struct Range {
    uint32_t first;
    int count;
};
// Printable ASCII, Latin-1 and a few signs the game's texts use.
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 4},
                             {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}, {0xFFFD, 1}};
} // namespace

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length of the sequence: 0xE2 >> 4 is 14, so it
        // has three bytes. 0 marks a stray continuation byte or an invalid first byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the text counts as broken too, which keeps the loop
        // below from reading past the end.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte, not `len`, so a valid character right after a broken start is still
            // decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

Font& Font::standard() {
    // A local static reads the file on the first call only; a failed load is not tried again.
    static Font font(kDefaultPath);
    return font;
}

Font& Font::bold() {
    static Font font(kBoldPath);
    return font;
}

Font::Font(const std::string& path, float bakeSize) : bakeSize_(bakeSize) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The empty check comes first because the stb_truetype calls read from the buffer.
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::warning("Cannot read the font '" + path + "' (package fonts-dejavu-core); texts are not drawn.");
        return;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize_);
    ascent_ = asc * scale;
    // stb_truetype gives the descent as a negative number below the baseline, so subtracting it
    // adds its depth to the line height.
    lineGap_ = (asc - desc + gap) * scale;

    std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
        Log::warning("Cannot bake the font '" + path + "'.");
        return;
    }
    // Glyphs are rasterised at twice the resolution each way for smoother scaling. The packed
    // offsets and advances stay in bake-size units, so the quads need no correction.
    stbtt_PackSetOversampling(&pc, 2, 2);
    for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> chars(static_cast<size_t>(r.count));
        stbtt_PackFontRange(&pc, data.data(), 0, bakeSize_, static_cast<int>(r.first), r.count, chars.data());
        for (int i = 0; i < r.count; ++i) {
            const stbtt_packedchar& pch = chars[static_cast<size_t>(i)];
            Glyph g;
            g.codepoint = r.first + static_cast<uint32_t>(i);
            g.x0 = pch.xoff, g.y0 = pch.yoff, g.x1 = pch.xoff2, g.y1 = pch.yoff2;
            g.u0 = pch.x0 / float(kAtlasSize), g.v0 = pch.y0 / float(kAtlasSize);
            g.u1 = pch.x1 / float(kAtlasSize), g.v1 = pch.y1 / float(kAtlasSize);
            g.advance = pch.xadvance;
            glyphs_.push_back(g);
        }
    }
    stbtt_PackEnd(&pc);
    // The binary search in glyph() needs ascending code points; sorting here frees kRanges from
    // having to be in order.
    std::sort(glyphs_.begin(), glyphs_.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });

    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        // White texels with the coverage in alpha leave the text's colour to the vertices, so one
        // atlas serves all colours.
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    atlas_ = std::make_shared<Texture>(kAtlasSize, kAtlasSize, std::move(rgba), "font atlas");
    loaded_ = true;
}

const Glyph* Font::glyph(uint32_t cp) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                               [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
    return (it != glyphs_.end() && it->codepoint == cp) ? &*it : nullptr;
}

float Font::ascent(float size) const {
    return loaded_ ? ascent_ * size / bakeSize_ : size * 0.8f;
}

float Font::lineHeight(float size) const {
    return loaded_ ? lineGap_ * size / bakeSize_ : size * 1.2f;
}

float Font::lineWidth(std::string_view line, float size) const {
    float w = 0;
    for (uint32_t cp : decodeUtf8(line)) {
        if (!loaded_) {
            w += kFallbackAdvance * size;
            continue;
        }
        const Glyph* g = glyph(cp);
        if (!g) g = glyph('?');
        if (g) w += g->advance * size / bakeSize_;
    }
    return w;
}

std::string Font::wrap(std::string_view text, float size, float width) const {
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        const std::string_view line = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        std::string current;
        size_t from = 0;
        // Fills lines greedily: a word joins the current line unless the joined width exceeds
        // `width`. With room for five equally wide characters, "aa bb cc" becomes "aa bb" and
        // "cc".
        for (bool first = true;; first = false) {
            const size_t space = line.find(' ', from);
            const std::string_view word =
                line.substr(from, space == std::string_view::npos ? space : space - from);
            if (first) {
                current = word;
            } else if (!current.empty() && lineWidth(current + " " + std::string(word), size) > width) {
                out += current + "\n";
                current = word;
            } else {
                // Two spaces in a row give an empty word, which adds just its space here, so runs
                // of spaces survive inside a line.
                current += ' ';
                current += word;
            }
            if (space == std::string_view::npos) break;
            from = space + 1;
        }
        out += current;
        if (nl == std::string_view::npos) break;
        out += '\n';
        start = nl + 1;
    }
    return out;
}

Vec2 Font::measure(std::string_view text, float size) const {
    float width = 0;
    int lines = 1;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            width = std::max(width, lineWidth(text.substr(start, i - start), size));
            // A final '\n' opens one more, empty line: "a\n" measures two line heights, and an
            // empty text measures one.
            if (i < text.size()) ++lines;
            start = i + 1;
        }
    return {width, lineHeight(size) * lines};
}

} // namespace eng
