/*
 * Holds RGBA images in memory and makes them from shape formulas, a checker pattern or image
 * files. Most procedural images pass through shape(), which asks a small function how much of each
 * pixel is covered and scales the colour's alpha by the answer. Pixel edits raise a version number
 * that tells the renderer the image changed.
 */
#include "platform/render/texture.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include <algorithm>
#include <cmath>
#include <stb_image.h>

namespace eng {

namespace {

// Clamps first, so out-of-range channels saturate instead of wrapping; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(mathf::clamp01(v) * 255.0f));
}

// Builds an image from a coverage function of the pixel centre in -1..1 (y up).
template <class Fn> TexturePtr shape(int size, const Color& c, const char* name, Fn coverage) {
    size = std::max(size, 2);
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at the pixel's centre: with size 4, the top-left pixel gives u = -0.75 and v
            // = 0.75. Row 0 is the top, so v is flipped to point up.
            const float u = (x + 0.5f) / size * 2 - 1;
            const float v = 1 - (y + 0.5f) / size * 2;
            // Clamping lets coverage functions return plain ramps that run below 0 or above 1.
            const float a = mathf::clamp01(coverage(u, v));
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = toByte(c.a * a);
        }
    return std::make_shared<Texture>(size, size, std::move(px), name);
}

} // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : name_(std::move(name)), width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(std::move(rgba)) {
    const size_t want = static_cast<size_t>(width_) * height_ * 4;
    // getPixel and setPixel check only the coordinates, so the buffer must match the dimensions
    // exactly.
    if (pixels_.size() != want) {
        Log::warning("Texture '" + name_ + "': " + std::to_string(pixels_.size()) + " bytes given for a " +
                     std::to_string(width_) + "x" + std::to_string(height_) +
                     " image; it is left transparent.");
        pixels_.assign(want, 0);
    }
}

// The GPU handle is left out because each texture releases its own on destruction; a shared one
// would be released twice. The copy's version starts again at 1.
Texture::Texture(const Texture& o)
    : filter(o.filter), wrap(o.wrap), mipmaps(o.mipmaps), name_(o.name_), width_(o.width_),
      height_(o.height_), pixels_(o.pixels_) {}

Texture::~Texture() {
    gpu::release(GpuKind::Texture, gpu_);
}

TexturePtr Texture::solid(const Color& c, int size) {
    return shape(size, c, "solid", [](float, float) { return 1.0f; });
}

TexturePtr Texture::circle(int size, const Color& c, float softness) {
    // The fade spans at least three quarters of a pixel (a pixel is 2 / size wide here), which
    // also keeps the divisor above zero.
    const float soft = std::max(softness, 1.5f / std::max(size, 2));
    return shape(size, c, "circle", [soft](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        // With softness 0.08, a pixel at r = 0.96 gets 0.04 / 0.08 = 0.5 coverage.
        return (1 - r) / soft;
    });
}

TexturePtr Texture::ring(int size, const Color& c, float thickness) {
    const float edge = 1.5f / std::max(size, 2);
    return shape(size, c, "ring", [thickness, edge](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float outer = (1 - r) / edge;
        const float inner = (r - (1 - thickness * 2)) / edge;
        // The smaller ramp wins, so a pixel must lie inside the outer edge and outside the inner
        // one.
        return std::min(outer, inner);
    });
}

TexturePtr Texture::crosshair(int size, const Color& c, float lineWidth) {
    // Half a pixel at least, so a thin arm does not slip between pixel centres.
    const float half = std::max(lineWidth, 1.0f / std::max(size, 2));
    return shape(size, c, "crosshair", [half](float u, float v) {
        const float au = std::fabs(u), av = std::fabs(v);
        const bool gap = au < 0.08f && av < 0.08f;
        const bool horizontal = av <= half && au <= 0.9f && !gap;
        const bool vertical = au <= half && av <= 0.9f && !gap;
        // Tested apart from the gap, so the dot still shows inside it.
        const bool dot = u * u + v * v <= (half * 1.5f) * (half * 1.5f);
        const bool tick =
            (std::fabs(au - 0.45f) <= half && av <= 0.06f) || (std::fabs(av - 0.45f) <= half && au <= 0.06f);
        return (horizontal || vertical || dot || tick) ? 1.0f : 0.0f;
    });
}

TexturePtr Texture::checker(int size, const Color& a, const Color& b, int cells) {
    size = std::max(size, 2);
    cells = std::max(cells, 1);
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division picks the cell: with size 8 and 2 cells, pixel (5, 1) is in column
            // 1, row 0, an odd sum, so it takes b.
            const bool odd = ((x * cells / size) + (y * cells / size)) % 2 == 1;
            const Color& c = odd ? b : a;
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b), p[3] = toByte(c.a);
        }
    auto t = std::make_shared<Texture>(size, size, std::move(px), "checker");
    // An even cell count continues the pattern across the seam; an odd one puts equal colours side
    // by side.
    t->wrap = TextureWrap::Repeat;
    return t;
}

TexturePtr Texture::glow(int size, const Color& c) {
    return shape(size, c, "glow", [](float u, float v) {
        // Without the clamp, corners beyond r = 1 would make f negative and the curve would rise
        // again there.
        const float r = mathf::clamp01(std::sqrt(u * u + v * v));
        const float f = 1 - r;
        // A smoothstep, level at both ends: r = 0.25 gives about 0.84, r = 0.5 gives 0.5.
        return f * f * (3 - 2 * f);
    });
}

TexturePtr Texture::load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count
    // and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::warning("Cannot read the image '" + path +
                     "': " + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
        return nullptr;
    }
    // Copied into the vector so stb's buffer can be freed right away.
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(px), path);
}

Color Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::setPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b), p[3] = toByte(c.a);
    // Raised per written pixel; ignored writes leave it unchanged.
    ++version_;
}

} // namespace eng
