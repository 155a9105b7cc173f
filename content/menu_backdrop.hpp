// The 3D view behind the menus: a tank on a turntable in a plaza at dusk, a skyline of lit blocks round
// it, and a camera that circles slowly. Showpiece tanks are drawing-only copies of the game's medium tank
// (no bodies, no controls), painted in a colour and wearing a skin.
#pragma once
#include "platform/core/engine.hpp"
#include "platform/math/color.hpp"
#include "platform/render/material.hpp"

namespace content {

struct BackdropView {
    float distance = 12.5f;   // from the tank's centre
    float height = 3.6f;      // of the camera above the ground
    float startAngle = 75;    // degrees round the tank (0 on +z); the tank faces 30
    float orbitSpeed = 0.05f; // degrees per 1/60 s
    float lookHeight = 1.4f;
    float lookAside = 0; // units to the right of the tank the camera looks at: the tank stands left of centre
};

struct Backdrop {
    eng::Node* camera = nullptr;
    eng::Node* stage = nullptr; // the turntable the tank stands on; put showpieces at its top
};

// The plaza, the skyline, the light and the circling camera. `withStage`: the turntable in the middle.
Backdrop addMenuBackdrop(eng::Engine& engine, const BackdropView& view = {}, bool withStage = true);
inline constexpr float kStageTop = 0.3f;

struct Showpiece {
    eng::Node* root = nullptr;
    eng::Node* hull = nullptr; // "MainBody": its renderer's shared material is the paint
    eng::MaterialPtr paint;    // shared by the hull, turret and gun
};
// A drawing-only medium tank standing at `position`, in `colour`, wearing `skin` (an index into
// menu_art::tankSkins()).
Showpiece addTankShowpiece(eng::Engine& engine, const std::string& name, const eng::Vec3& position,
                           float headingDeg, const eng::Color& colour, int skin);

} // namespace content
