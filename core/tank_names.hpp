// The fixed vocabulary of the game: node names looked up by code, tags, the layers and the kit's ray mask.
#pragma once
#include "platform/physics/physics_world.hpp"
#include <array>
#include <string_view>

namespace tank {

// Node names.
inline constexpr std::string_view kMainBody = "MainBody";
inline constexpr std::string_view kTurretBase = "Turret_Base";
inline constexpr std::string_view kCannonBase = "Cannon_Base";
inline constexpr std::string_view kBarrelBase = "Barrel_Base";
inline constexpr std::string_view kAIEye = "AI_Eye";
inline constexpr std::string_view kGameController = "Game_Controller";
inline constexpr std::string_view kTrackBeltPrefix = "TrackBelt_";
inline constexpr std::string_view kRoadWheelPrefix = "RoadWheel";

// Tags.
inline constexpr std::string_view kTagPlayer = "Player";
inline constexpr std::string_view kTagUntagged = "Untagged";
inline constexpr std::string_view kTagFinish = "Finish";
inline constexpr std::string_view kTagGameController = "GameController";
inline constexpr std::string_view kTagMainCamera = "MainCamera";
// The gun sight carries this tag from its creation until its first switch; the scope finds it by it.
inline constexpr std::string_view kTagUnswitchedSight = "abc";

// The game's layers. Layer 2 is the engine's ignore-rays layer; the kit reserves 9, 10 and 11, whose
// collision rules it sets (kitLayerRules). Which tank nodes sit on 9, 10 and 11 is the assembled tank's
// business: wheels on 9 touch the track, the ground and the scenery but neither one another nor the hull on
// 11; arms, covers and show parts on 10 touch nothing and rays pass them; track pieces stay on 0.
enum Layer : int {
    kLayerDefault = 0,                                         // scenery, track pieces, wheels that came off
    kLayerIgnoreRays = eng::PhysicsWorld::kIgnoreRaycastLayer, // rays pass (hurdle triggers)
    kLayerHiddenFromSight = 5,                                 // the gun sight never draws it
    kLayerCrosshair = 8,                                       // only the gun sight draws it
    kLayerWheel = 9,
    kLayerCarried = 10,
    kLayerHull = 11,
};

// The highest layer the kit's collision rules speak of.
inline constexpr int kLastKitLayer = kLayerHull;

// The kit's ray mask: every layer but ignore-rays and the carried parts (-1029).
inline constexpr int kRayMask = ~((1 << kLayerIgnoreRays) | (1 << kLayerCarried));
static_assert(kRayMask == -1029);

// One change to the global layer collision table.
struct LayerRule {
    int a;
    int b;
    bool collide;
};

// The kit's collision rules, applied in order by every tank's main body on its first frame: wheels and hull
// collide with layers 0..11; then wheels collide neither with wheels nor with the hull; then the carried
// layer collides with none of 0..11.
constexpr std::array<LayerRule, 38> kitLayerRules() {
    std::array<LayerRule, 38> r{};
    int n = 0;
    for (int l = 0; l <= kLastKitLayer; ++l) {
        r[n++] = {kLayerWheel, l, true};
        r[n++] = {kLayerHull, l, true};
    }
    r[n++] = {kLayerWheel, kLayerWheel, false};
    r[n++] = {kLayerWheel, kLayerHull, false};
    for (int l = 0; l <= kLastKitLayer; ++l)
        r[n++] = {kLayerCarried, l, false};
    return r;
}

// Side of a running-gear child: positive local y is the left side (0), anything else the right (1).
constexpr int sideOf(float localY) {
    return localY > 0 ? 0 : 1;
}

} // namespace tank
