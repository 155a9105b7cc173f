// Tank selection ("CarSelection"): CarSelectionManager keeps the chosen colour (blue, white or red, one
// model each under `pos`, the shown one is the choice) and stores it under "car"; changetexture puts a tank
// skin on its renderer; changetextureColor blinks between two textures. wearChosenColour paints the
// player's tank in the colour chosen here.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include "platform/render/material.hpp"
#include "platform/render/texture.hpp"
#include <optional>
#include <vector>

class CarSelectionManager : public eng::ComponentOf<CarSelectionManager> {
public:
    // --- class-wide: the chosen colour ---
    static bool bluecar, whitecar, redcar;
    static bool uptolevelselection;
    static void resetClassWideState();

    std::vector<eng::Ref<eng::Node>> pos; // 0 blue, 1 white, 2 red (scene)

    static void describe(eng::ClassBuilder<CarSelectionManager>& c);
    void onStart() override;

    void CarslectionBtn(); // stores the shown colour and loads "MainMenu"
    void SelectionBack();  // "MainMenu"
    void nextv();          // shows the next colour
    void previousv();      // shows the previous colour

private:
    void Step(int by);
    int index_ = 0;
};

class changetexture : public eng::ComponentOf<changetexture> {
public:
    std::vector<eng::TexturePtr> m_MainTexture; // skins 0 .. 19 (scene)

    static constexpr int kSharedSkins = 6;      // skins 0 .. 5 paint the shared material, the rest a copy
    static constexpr int kFirstRandomSkins = 5; // the first frame picks one of skins 0 .. 4

    static void describe(eng::ClassBuilder<changetexture>& c);
    void onStart() override;
    void onUpdate() override;
    // Puts skin `skin` on the main texture; skins outside 0 .. 19 (or missing) change nothing.
    void Put_Skin(int skin);
};

class changetextureColor : public eng::ComponentOf<changetextureColor> {
public:
    std::vector<eng::TexturePtr> m_MainTexture; // two textures (scene)

    static constexpr float kFirstDelay = 0.5f; // game seconds
    static constexpr float kInterval = 1.5f;

    static void describe(eng::ClassBuilder<changetextureColor>& c);
    void onStart() override;

private:
    void Show(int texture);
};

namespace menus {
// The colour stored under "car": 2 blue, 3 white, 4 red; nothing for anything else.
std::optional<eng::Color> chosenTankColour();
eng::Color tankColour(int car);
// Paints a tank tree: every renderer that shares the main body's material gets one copy of it in `colour`,
// which is returned (null when the tree has no painted main body).
eng::MaterialPtr paintTank(eng::Node& tankRoot, const eng::Color& colour);
// Paints a tank tree in the colour chosen in tank selection; nothing changes while none is chosen. Paint the
// player's template before it is copied, so that respawns wear the colour as well.
void wearChosenColour(eng::Node& tankRoot);
} // namespace menus
