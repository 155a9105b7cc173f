/*
 * Draws the menu's pictures and the tank skins pixel by pixel at run time. Icons are point tests
 * over a unit square (y down), which whiteShape samples into alpha; skins, ground, facades and
 * beacons are colour functions, which image samples once per pixel; button and card faces are
 * shaded directly in rounded. The public functions build a texture on first request and keep it in
 * a function-local static, so callers share one object per key and a change to it shows wherever
 * it is used. The static maps have no lock, so calls must not overlap between threads.
 */
#include "content/menu_art.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>

using namespace eng;

namespace content::menu_art {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kIconSize = 96; // drawn at about 60 units

// Clamping comes before the cast, so values outside 0..1 saturate instead of wrapping: 1.2 gives
// 255, and 0.5 gives 127.5, rounded to 128.
uint8_t byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// The slope is zero at both edges, which lets neighbouring noise cells join without a crease. The
// edges must differ, because their difference is the divisor.
float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Signed distance from a point to a rounded rectangle centred at the origin (negative inside).
float roundedBox(float px, float py, float halfW, float halfH, float r) {
    // qx and qy measure how far the point lies beyond the rectangle shrunk by r; growing that
    // rectangle by r again rounds the corners. With half sizes 10 and 5 and r = 2, the point (10,
    // 0) gives qx = 2, qy = -3 and distance 0, while the centre gives -3 - 2 = -5. r must not
    // exceed either half size.
    const float qx = std::fabs(px) - (halfW - r), qy = std::fabs(py) - (halfH - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A white image whose alpha is the covered part of each pixel (3 x 3 samples), for a shape given as a
// test of a point in 0..1 (y down).
TexturePtr whiteShape(int size, const std::string& name, const std::function<bool(float, float)>& inside) {
    // Red, green and blue stay at 255 even where alpha ends up 0, so filtering across an outline
    // does not pull in a dark fringe.
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    constexpr int kSub = 3;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            // Samples sit at 1/6, 1/2 and 5/6 of the pixel. A pixel with 5 of its 9 samples inside
            // gets alpha 5/9, stored as 142.
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    hits += inside((x + (sx + 0.5f) / kSub) / size, (y + (sy + 0.5f) / kSub) / size);
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] = byte(static_cast<float>(hits) / (kSub * kSub));
        }
    auto t = std::make_shared<Texture>(size, size, std::move(px), name);
    t->mipmaps = true;
    return t;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    // Clamping t to the segment makes points past an end measure to that end, so comparing the
    // result with a half width gives a bar with round caps. The two ends must differ, or this
    // divides by zero.
    const float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = wx - t * vx, dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

bool inCircle(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// r is the outer radius and the band lies inside it: r = 0.32 with width 0.08 covers 0.24 to 0.32.
bool inRing(float x, float y, float cx, float cy, float r, float width) {
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return d <= r && d >= r - width;
}

// Inside a convex polygon given clockwise or anticlockwise.
bool inPolygon(float x, float y, const std::vector<std::pair<float, float>>& p) {
    // The first non-zero cross product fixes which side counts as inside, so either winding works.
    // Points exactly on an edge's line are skipped for that edge and left to the others.
    bool sign = false, set = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto [ax, ay] = p[i];
        const auto [bx, by] = p[(i + 1) % p.size()];
        const float cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        if (cross == 0) continue;
        if (!set) sign = cross > 0, set = true;
        if ((cross > 0) != sign) return false;
    }
    return true;
}

// "Off": a slash across, with a clear margin either side so it reads over the shape.
std::function<bool(float, float)> slashed(std::function<bool(float, float)> shape) {
    // The order of the tests makes the margin: within 0.055 of the diagonal is the slash, from
    // there to 0.11 is cleared, and only beyond that is the shape asked. The shape is captured by
    // value, so the returned function can outlive the argument.
    return [shape](float x, float y) {
        const float d = segmentDistance(x, y, 0.16f, 0.16f, 0.84f, 0.84f);
        if (d < 0.055f) return true;
        if (d < 0.11f) return false;
        return shape(x, y);
    };
}

bool speaker(float x, float y) {
    if (x >= 0.16f && x <= 0.32f && y >= 0.38f && y <= 0.62f) return true;
    if (inPolygon(x, y, {{0.30f, 0.38f}, {0.50f, 0.2f}, {0.50f, 0.8f}, {0.30f, 0.62f}})) return true;
    // The sound waves are two rings about the centre, cut to a wedge opening to the right; at x =
    // 0.7 the wedge reaches 0.25 above and below the middle.
    const bool right = x > 0.55f;
    return right && (inRing(x, y, 0.5f, 0.5f, 0.22f, 0.06f) || inRing(x, y, 0.5f, 0.5f, 0.34f, 0.06f)) &&
           std::fabs(y - 0.5f) < (x - 0.5f) * 1.25f;
}

// The stems end flush with the right side of the heads (0.33 + 0.11 = 0.44 and 0.69 + 0.11 =
// 0.80), so moving a head means moving its stem and the beam too.
bool note(float x, float y) {
    if (inCircle(x, y, 0.33f, 0.72f, 0.11f) || inCircle(x, y, 0.69f, 0.64f, 0.11f)) return true;
    if (x >= 0.38f && x <= 0.44f && y >= 0.24f && y <= 0.72f) return true;
    if (x >= 0.74f && x <= 0.80f && y >= 0.16f && y <= 0.64f) return true;
    return inPolygon(x, y, {{0.38f, 0.24f}, {0.80f, 0.14f}, {0.80f, 0.26f}, {0.38f, 0.36f}});
}

bool burst(float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float a = std::atan2(dy, dx);
    // The cosine gives eight points, with the outline swinging between radius 0.14 and 0.36. The
    // disc of radius 0.2 below fills the valleys so the middle stays solid.
    const float edge = 0.25f + 0.11f * std::cos(8 * a);
    return r <= edge || r <= 0.2f;
}

bool star(float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.53f;
    const float r = std::sqrt(dx * dx + dy * dy);
    float a = std::atan2(dx, -dy); // 0 straight up
    // atan2 returns negative angles for the left half; without this turn fmod would give a
    // negative t there.
    if (a < 0) a += 2 * kPi;
    const float sector = 2 * kPi / 5;
    const float t = std::fmod(a, sector) / sector; // 0..1 across one point
    const float outer = 0.40f, inner = 0.17f;
    // The factor is 1 at a tip (t = 0 or 1) and 0 midway between tips. Squaring it hollows the
    // sides: at t = 0.25 the edge is 0.17 + 0.23 * 0.25 = 0.2275, where a linear fall would give
    // 0.285.
    const float edge = inner + (outer - inner) * std::fabs(1 - 2 * t) * std::fabs(1 - 2 * t);
    return r <= std::max(edge, inner);
}

bool power(float x, float y) {
    if (x >= 0.46f && x <= 0.54f && y >= 0.14f && y <= 0.5f) return true;
    // The gap opens the top of the ring around the bar. The bar is tested first, so the gap does
    // not erase it.
    const bool gap = y < 0.5f && std::fabs(x - 0.5f) < 0.14f;
    return !gap && inRing(x, y, 0.5f, 0.55f, 0.32f, 0.08f);
}

bool moreGames(float x, float y) {
    for (float cx : {0.32f, 0.68f})
        for (float cy : {0.32f, 0.68f})
            if (roundedBox(x - cx, y - cy, 0.13f, 0.13f, 0.04f) <= 0) return true;
    return false;
}

bool lock(float x, float y) {
    // A point in the body is decided here, keyhole included, so the shackle test cannot fill the
    // hole. The shackle runs down to y = 0.46, just past the body's top at 0.44, which leaves no
    // seam.
    if (roundedBox(x - 0.5f, y - 0.64f, 0.27f, 0.2f, 0.04f) <= 0) return !inCircle(x, y, 0.5f, 0.62f, 0.05f);
    return inRing(x, y, 0.5f, 0.44f, 0.18f, 0.07f) && y < 0.46f;
}

bool arrow(float x, float y, bool left) {
    // Mirroring the point rather than the shape lets one set of coordinates serve both directions.
    if (left) x = 1 - x;
    return inPolygon(x, y,
                     {{0.34f, 0.18f},
                      {0.72f, 0.5f},
                      {0.34f, 0.82f},
                      {0.34f, 0.66f},
                      {0.52f, 0.5f},
                      {0.34f, 0.34f}}) ||
           segmentDistance(x, y, 0.36f, 0.2f, 0.7f, 0.5f) < 0.07f ||
           segmentDistance(x, y, 0.36f, 0.8f, 0.7f, 0.5f) < 0.07f;
}

bool pauseBars(float x, float y) {
    return y >= 0.22f && y <= 0.78f && ((x >= 0.3f && x <= 0.43f) || (x >= 0.57f && x <= 0.7f));
}

// Smooth value noise on a wrapping grid, 0..1.
float valueNoise(float x, float y, int cells, uint32_t seed) {
    auto hash = [&](int i, int j) {
        // The double modulo wraps grid indices, negative ones included: with 5 cells, 5 becomes 0
        // and -1 becomes 4. Opposite edges therefore share their values and the noise tiles. The
        // unsigned products may overflow, which is well defined, and the same inputs give the same
        // picture on each run.
        uint32_t h = static_cast<uint32_t>((i % cells + cells) % cells) * 73856093u ^
                     static_cast<uint32_t>((j % cells + cells) % cells) * 19349663u ^ seed * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xffff) / 65535.0f;
    };
    const float fx = x * cells, fy = y * cells;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = smooth(0, 1, fx - ix), ty = smooth(0, 1, fy - iy);
    const float a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

TexturePtr image(int w, int h, const std::string& name, const std::function<Color(float, float)>& colour,
                 bool repeat) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Colours are taken at pixel centres, so the coordinates passed stay strictly between
            // 0 and 1.
            const Color c = colour((x + 0.5f) / w, (y + 0.5f) / h);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
        }
    auto t = std::make_shared<Texture>(w, h, std::move(px), name);
    if (repeat) t->wrap = TextureWrap::Repeat;
    t->mipmaps = true;
    return t;
}

Color grey(float v) {
    return {v, v, v, 1};
}

// Skin k: a pattern in light greys (1 is the paint colour itself).
Color skinPixel(int k, float x, float y) {
    switch (k % 6) {
    case 0: // factory finish, faint wear
        return grey(0.92f + 0.08f * valueNoise(x, y, 16, 3));
    case 1: { // woodland blotches in three tones
        // The weights add up to 1, which keeps n in 0..1 for the thresholds; the coarse noise sets
        // the blotches and the finer one roughens their outlines.
        const float n = valueNoise(x, y, 5, 11) * 0.65f + valueNoise(x, y, 11, 12) * 0.35f;
        return grey(n < 0.42f ? 0.55f : n < 0.58f ? 0.78f : 1.0f);
    }
    case 2: { // desert: soft, wide bands
        const float n = valueNoise(x, y, 3, 21) * 0.7f + valueNoise(x, y, 9, 22) * 0.3f;
        return grey(n < 0.5f ? 0.8f : 1.0f);
    }
    case 3: { // urban: blocky squares
        const int cx = static_cast<int>(x * 16), cy = static_cast<int>(y * 16);
        // Halving the 16 steps gives 8 blocks a side, and dividing by 8 puts each block exactly on
        // a point of the 8-cell grid. The noise is then constant within a block, so edges stay
        // hard.
        const float n = valueNoise(static_cast<float>(cx / 2) / 8, static_cast<float>(cy / 2) / 8, 8, 31);
        return grey(n < 0.35f ? 0.5f : n < 0.6f ? 0.75f : 1.0f);
    }
    case 4: { // tiger stripes
        // The sine makes 6 whole periods across the tile, so the stripes meet at the seam; the
        // noise shifts them by up to 1.2 periods to bend them.
        const float s = std::sin((x * 3 + valueNoise(x, y, 6, 41) * 0.6f) * 2 * kPi * 2);
        return grey(s > 0.55f ? 0.45f : 1.0f);
    }
    default: { // night: dark with faint splinters
        const float n = valueNoise(x, y, 12, 51);
        return grey(n < 0.5f ? 0.5f : 0.68f);
    }
    }
}

} // namespace

TexturePtr rounded(int width, int height, int radius, Face face) {
    static std::map<std::tuple<int, int, int, Face>, TexturePtr> made;
    // Sizes are limited before the lookup, so requests that reduce to the same shape share one
    // texture. A radius of 40 on a 60 x 30 face becomes 15, and the minimum size of 4 keeps the
    // upper bound for the radius above its lower one.
    width = std::max(width, 4), height = std::max(height, 4);
    radius = std::clamp(radius, 1, std::min(width, height) / 2);
    // The reference stays valid while the pixels are made, because a std::map does not move its
    // entries.
    TexturePtr& slot = made[{width, height, radius, face}];
    if (slot) return slot;
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    const float hw = width * 0.5f, hh = height * 0.5f;
    // The lip is 7.5% of the height but at least 4 pixels: a face 80 high gets 6, one 40 high gets
    // 4.
    const float lip = face == Face::Raised ? std::max(4.0f, height * 0.075f) : 0.0f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px_ = x + 0.5f - hw, py = y + 0.5f - hh;
            const float d = roundedBox(px_, py, hw, hh, static_cast<float>(radius));
            // Alpha ramps over one pixel centred on the outline: 1 at half a pixel inside, 0.5 on
            // it and 0 at half a pixel outside.
            const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            float v = 1;
            if (face == Face::Raised) {
                const float t = (y + 0.5f) / height;
                // The base shade falls from 1 at the top to 0.8 at the bottom, and the steps below
                // adjust it in turn; the lip's 0.62 brings the lowest rows to about 0.5.
                v = 1.0f - 0.2f * t;
                if (y + 0.5f > height - lip) v *= 0.62f;               // the lip
                if (y < height * 0.42f) v = std::min(1.0f, v + 0.05f); // sheen on the upper part
                if (d > -2.5f && y + 0.5f < height - lip) v = std::min(1.0f, v + 0.08f); // bright rim
            } else if (face == Face::Card) {
                // The outer 3 pixels stay white as a border round the slightly darker fill.
                v = d > -3 ? 1.0f : 0.82f;
            }
            uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = p[1] = p[2] = byte(v);
            p[3] = byte(alpha);
        }
    slot = std::make_shared<Texture>(width, height, std::move(px), "ui:rounded");
    return slot;
}

TexturePtr icon(Icon which) {
    static std::map<Icon, TexturePtr> made;
    TexturePtr& slot = made[which];
    if (slot) return slot;
    // The switch has no default, so a new Icon needs its own case: calling an empty std::function
    // throws std::bad_function_call.
    std::function<bool(float, float)> shape;
    switch (which) {
    case Icon::Speaker:
        shape = speaker;
        break;
    case Icon::SpeakerOff:
        shape = slashed(speaker);
        break;
    case Icon::Music:
        shape = note;
        break;
    case Icon::MusicOff:
        shape = slashed(note);
        break;
    case Icon::Effects:
        shape = burst;
        break;
    case Icon::EffectsOff:
        shape = slashed(burst);
        break;
    case Icon::Star:
        shape = star;
        break;
    case Icon::Power:
        shape = power;
        break;
    case Icon::MoreGames:
        shape = moreGames;
        break;
    case Icon::Lock:
        shape = lock;
        break;
    case Icon::ArrowLeft:
        shape = [](float x, float y) { return arrow(x, y, true); };
        break;
    case Icon::ArrowRight:
        shape = [](float x, float y) { return arrow(x, y, false); };
        break;
    case Icon::Pause:
        shape = pauseBars;
        break;
    }
    slot = whiteShape(kIconSize, "ui:icon", shape);
    return slot;
}

TexturePtr tankSkin(int skin) {
    static std::map<int, TexturePtr> made;
    // Rejecting the index before the lookup keeps empty entries out of the map; callers must
    // expect a null texture for an index out of range.
    if (skin < 0 || skin >= kSkinCount) return nullptr;
    TexturePtr& slot = made[skin];
    if (!slot)
        slot = image(
            128, 128, "skin:" + std::to_string(skin),
            [skin](float x, float y) {
                // Skins past the first six repeat the patterns at a finer scale.
                const float s = 1.0f + static_cast<float>(skin / 6);
                // s is a whole number, so the repeated pattern still meets itself at the tile's
                // edges: skin 7 has s = 2 and shows pattern 1 twice in each direction.
                return skinPixel(skin, std::fmod(x * s, 1.0f), std::fmod(y * s, 1.0f));
            },
            true);
    return slot;
}

const std::vector<TexturePtr>& tankSkins() {
    // The position in the list is the skin index, and the entries are the same shared textures
    // that tankSkin returns.
    static const std::vector<TexturePtr> skins = [] {
        std::vector<TexturePtr> out;
        for (int k = 0; k < kSkinCount; ++k)
            out.push_back(tankSkin(k));
        return out;
    }();
    return skins;
}

const char* skinName(int skin) {
    // The names follow the order of the patterns in skinPixel. If kOfferedSkins grows, names must
    // be added as well, since unfilled places would be null pointers.
    static constexpr std::array<const char*, kOfferedSkins> kNames = {"FACTORY", "WOODLAND", "DESERT",
                                                                      "URBAN",   "TIGER",    "NIGHT"};
    return skin >= 0 && skin < kOfferedSkins ? kNames[static_cast<size_t>(skin)] : "CUSTOM";
}

TexturePtr asphalt() {
    static const TexturePtr t = image(
        256, 256, "menu:asphalt",
        [](float x, float y) {
            const float n = valueNoise(x, y, 64, 7) * 0.5f + valueNoise(x, y, 16, 8) * 0.5f;
            const float v = 0.22f + 0.07f * n;
            // A painted line along one edge of each tile, so the ground reads as a road.
            const bool line = std::fabs(x - 0.5f) < 0.012f && std::fmod(y * 4, 1.0f) < 0.55f;
            // The line is centred on x = 0.5 and about 6 of the 256 pixels wide, with four dashes
            // per tile, each painted for 55% of its length.
            return line ? Color{0.85f, 0.78f, 0.4f, 1} : grey(v);
        },
        true);
    return t;
}

TexturePtr facade(int seed) {
    static std::map<int, TexturePtr> made;
    TexturePtr& slot = made[seed];
    if (slot) return slot;
    const uint32_t s = static_cast<uint32_t>(seed) + 100;
    slot = image(
        128, 128, "menu:facade",
        [s](float x, float y) {
            const float wall = 0.7f + 0.1f * valueNoise(x, y, 8, s);
            const float fx = std::fmod(x * 4, 1.0f), fy = std::fmod(y * 6, 1.0f);
            // The wall is divided into 4 columns and 6 rows; the window fills the middle of each
            // division and the rest stays wall.
            if (fx > 0.2f && fx < 0.8f && fy > 0.25f && fy < 0.8f) {
                // Rounding down to the window's corner gives all its pixels the same noise value,
                // so a window is wholly lit or wholly dark. The seed differs from the wall's, so
                // the two patterns are separate.
                const float lit = valueNoise(std::floor(x * 4) / 4, std::floor(y * 6) / 6, 24, s + 1);
                return lit > 0.72f ? Color{1.0f, 0.86f, 0.55f, 1} : Color{0.25f, 0.3f, 0.38f, 1};
            }
            return grey(wall);
        },
        true);
    return slot;
}

TexturePtr beacon(bool lit) {
    // Both states are built on the first call, whichever is asked for, so later blinking only
    // switches between two ready textures.
    static const TexturePtr on = image(
        16, 16, "menu:beacon-on",
        [](float, float) {
            return Color{1.0f, 0.3f, 0.15f, 1};
        },
        false);
    static const TexturePtr off = image(
        16, 16, "menu:beacon-off",
        [](float, float) {
            return Color{0.3f, 0.1f, 0.08f, 1};
        },
        false);
    return lit ? on : off;
}

} // namespace content::menu_art
