// Game_Manager: the touch fire and aim buttons, the reload bar and the gun sight's zoom slider. Touches on
// two fixed screen rectangles become the fire order and the sight toggle; after each shot the reload bar
// refills before the button takes touches again. The cannon and the gun camera talk to it only through the
// class-wide flags (core/hud_links.hpp), which keep their values across scene loads.
#pragma once
#include "core/hud_links.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/rect.hpp"
#include "platform/ui/ui_slider.hpp"
#include <array>

// The class-wide fireLink, reloadTime and cameraLink come from Game_Manager_Links.
class Game_Manager : public eng::ComponentOf<Game_Manager>, public Game_Manager_Links {
public:
    eng::Rect MobiletouchPosition;      // the fire rectangle, pixels from the lower-left corner
    eng::Rect aimTouchPosition;         // the aim rectangle
    bool isMobiletouchPosition = false; // the fire button is armed
    bool reloadCannon = false;          // the reload bar is refilling
    eng::Ref<eng::UiSlider> vSlider;    // the reload bar: the slider of the scene node "Slider"
    eng::Ref<eng::Node> scroll;         // the zoom slider's node (scene)
    eng::Ref<eng::UiSlider> sldr;       // the zoom slider, looked up every frame of the sight view
    eng::Ref<eng::Node> dMeter;         // the meter display, shown with the sight (scene)
    eng::Ref<eng::Node> speedometerP;   // the node carrying the speedometer (scene)
    // Optional button images (scene): nodes with a screen texture, laid over the rectangles at set-up so
    // what the player sees is exactly where touches count.
    eng::Ref<eng::Node> fireButtonImage;
    eng::Ref<eng::Node> aimButtonImage;

    // The rectangles as fractions of the screen width W and height H: x, y, then the side, from W. The fire
    // button's side is cut so that it ends below the aim button.
    static constexpr float kFireX = 0.78f, kFireY = 0.05f, kFireSide = 0.15f;
    static constexpr float kAimX = 0.87f, kAimY = 0.3f, kAimSide = 0.11f;
    // The bar refills at this rate per second and counts as full from kBarFull on.
    static constexpr float kRefillRate = 0.57f;
    static constexpr float kBarFull = 0.9f;

    struct Zoom_Step {
        int step;
        float fieldOfView;
        float farClip;
    };
    static constexpr std::array<Zoom_Step, 4> kZoomSteps{
        {{1, 30, 350}, {2, 25, 400}, {3, 20, 500}, {4, 10, 800}}};

    static void describe(eng::ClassBuilder<Game_Manager>& c);
    void onStart() override;
    void onUpdate() override;

    // The two rectangles for a screen size; they never overlap.
    static eng::Rect fireRect(float screenWidth, float screenHeight);
    static eng::Rect aimRect(float screenWidth, float screenHeight);

    // The reload bar's value (the internal one when the scene has no bar).
    float barValue() const;

private:
    void setBar(float v);
    void Fire_Button();
    void Reload_Bar();
    void Aim_Button();
    void Sight_Display();
    void Disable_Speedometer();
    float barValue_ = 1; // stands in for the bar when the scene has none
};
