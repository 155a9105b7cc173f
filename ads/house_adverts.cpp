/*
 * Builds a fresh list of five adverts on each call, so the caller owns its copy and may change it
 * freely.
 */
#include "ads/house_adverts.hpp"

namespace house_adverts {

std::vector<eng::HouseAdvert> all() {
    using eng::Color;
    // The initialisers are positional: three strings, two colours and an empty last member, so
    // they must follow the member order of eng::HouseAdvert.
    return {
        {"Shooting Range",
         "Try every shell on the range targets.",
         "Aim now",
         Color{0.13f, 0.22f, 0.16f, 1},
         Color{0.62f, 0.86f, 0.3f, 1},
         {}},
        {"Proving Ground",
         "Drive the belt tank over ramps and rubble.",
         "Drive now",
         Color{0.26f, 0.2f, 0.13f, 1},
         Color{0.98f, 0.7f, 0.25f, 1},
         {}},
        {"AI Arena",
         "Watch computer tanks hunt each other.",
         "Watch",
         Color{0.12f, 0.14f, 0.28f, 1},
         Color{0.45f, 0.65f, 1, 1},
         {}},
        {"Classic missions",
         "Three levels, fixed goals, no mercy.",
         "Play",
         Color{0.27f, 0.1f, 0.12f, 1},
         Color{1, 0.42f, 0.35f, 1},
         {}},
        {"New tank colours",
         "Blue, white or red: choose your tank.",
         "Choose",
         Color{0.16f, 0.16f, 0.19f, 1},
         Color{0.85f, 0.85f, 0.9f, 1},
         {}},
    };
}

} // namespace house_adverts
