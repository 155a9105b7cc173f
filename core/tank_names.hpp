// The fixed vocabulary of a tank: node names looked up by code, tags, reserved layers and ray masks.
#pragma once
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

// Layers the kit reserves, and the layers its code moves nodes to.
inline constexpr int kLayerIgnoreRays = 2;
inline constexpr int kLayerCrosshair = 8;
inline constexpr int kLayerReserved9 = 9;
inline constexpr int kLayerReserved10 = 10;
inline constexpr int kLayerReserved11 = 11;
inline constexpr int kLayerBrokenWheel = 0;

// Every layer except 2 (ignore rays) and 10.
inline constexpr int kRayMask = -1029;

// One change to the global layer collision table.
struct LayerRule {
    int a;
    int b;
    bool collide;
};

// The kit's collision rules, applied in order by every tank's main body on its first frame:
// layers 9 and 11 collide with layers 0..11; then 9 does not collide with 9 or 11; then 10 collides with
// none of 0..11.
constexpr std::array<LayerRule, 38> kitLayerRules() {
    std::array<LayerRule, 38> r{};
    int n = 0;
    for (int l = 0; l <= 11; ++l) {
        r[n++] = {9, l, true};
        r[n++] = {11, l, true};
    }
    r[n++] = {9, 9, false};
    r[n++] = {9, 11, false};
    for (int l = 0; l <= 11; ++l)
        r[n++] = {10, l, false};
    return r;
}

// Side of a running-gear child: positive local y is the left side (0), anything else the right (1).
constexpr int sideOf(float localY) {
    return localY > 0 ? 0 : 1;
}

} // namespace tank
