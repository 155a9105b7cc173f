// Surface settings of a renderer: colour, main texture, blending. Shared by pointer; a renderer copies its
// material the first time it asks for its own (MeshRenderer::material).
#pragma once
#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"
#include "platform/render/texture.hpp"
#include <memory>
#include <string>

namespace eng {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
public:
    Material() = default;
    explicit Material(const Color& c, TexturePtr texture = {}) : color(c), mainTexture(std::move(texture)) {}
    static MaterialPtr make(const Color& c, TexturePtr texture = {});

    std::string name;
    Color color = Color::white();
    TexturePtr mainTexture;  // the main texture slot; empty: plain colour
    Vec2 textureScale{1, 1}; // uv tiling
    Vec2 textureOffset{0, 0};
    BlendMode blend = BlendMode::Opaque; // Transparent uses colour alpha times texture alpha
    bool unlit = false;                  // colour as is, no lighting (lamps, flashes)
    Color emission = Color(0, 0, 0, 0);  // added after lighting
};

} // namespace eng
