// The city of the gameplay scene, built from the map in city_layout: streets with markings and crossings,
// raised sidewalks, blocks of buildings with windows, shop fronts and roofs, squares with fountains, a park
// with a pond, street lamps, trees, walls round the edge, a skyline beyond them, and loose props that
// shells push or break.
//
// The scenery that never moves is painted from one palette and batched into ground chunks (one mesh and
// one draw per chunk). Its collision is plain static boxes on the city layer: the ground, the sidewalk
// slabs, the buildings, walls, fountains, tree trunks and lamp posts, so shells, tanks and a navigation
// bake all see the same solid city.
#pragma once
#include "core/tank_names.hpp"
#include "platform/core/engine.hpp"

namespace content {

inline constexpr int kCityLayer = tank::kLayerDefault; // the layer of every static collider of the city

struct CityNodes {
    eng::Node* root = nullptr;      // "City"
    eng::Node* scenery = nullptr;   // "City/Scenery": the batched meshes, one child per chunk
    eng::Node* colliders = nullptr; // "City/Colliders": static boxes only
    eng::Node* props = nullptr;     // "City/Props": loose dynamic props
    size_t triangles = 0;           // of the batched scenery
};

// Builds the whole city into the running scene, with its sunlight.
CityNodes buildCity(eng::Engine& engine);

} // namespace content
