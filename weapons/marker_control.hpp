// Marker_Control_CS: on each of the two marker nodes a turret makes for mouse, touch and AI tanks. Draws
// its screen texture over the turret's aim point (the main marker through the main view, the sub marker
// through a second view), or at the pointer in free aim.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include "platform/ui/screen_texture.hpp"

class Turret_Horizontal_CS;

class Marker_Control_CS : public eng::ComponentOf<Marker_Control_CS> {
public:
    eng::Ref<Turret_Horizontal_CS> Turret_Horizontal_Script;
    bool Main_Flag = false;
    eng::Color Normal_Color{1, 1, 1, 0.5f};
    eng::Color LockOn_Color{1, 0, 0, 0.5f};
    eng::Vec2 Texture_Size;  // pixels
    eng::Vec2 Center_Offset; // half the texture size
    eng::Ref<eng::ScreenTexture> This_GUITexture;

    static void describe(eng::ClassBuilder<Marker_Control_CS>& c);
    void onCreate() override;
    void onLateUpdate() override;

private:
    void Show(float x, float y);
    void Hide();
};
