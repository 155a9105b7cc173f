/*
 * Creates a material under shared ownership, moving the texture pointer in.
 */
#include "platform/render/material.hpp"

namespace eng {

MaterialPtr Material::make(const Color& c, TexturePtr texture) {
    return std::make_shared<Material>(c, std::move(texture));
}

} // namespace eng
