// The player's state on the heads-up display. MyImageProgressBar is the energy: the fill (0..1) of a bar
// image with its percentage text; police shots lower it through the one-shot preference "EnergyLoss",
// enemy cars touching the tank lower the fill directly, and an empty bar freezes the tank and fails the
// level. MyProgressBar is a time bar that fails the level when full; Player_Health a slider that loses
// health to shots tagged "bullet".
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_slider.hpp"
#include "platform/ui/ui_text.hpp"
#include <string>

namespace mission {
// The percentage text: whole percent and "%" (49.6 -> "50%").
std::string percentText(float percentage);
} // namespace mission

class MyImageProgressBar : public eng::ComponentOf<MyImageProgressBar> {
public:
    // --- scene ---
    eng::Ref<eng::UiImage> ProgressBarImage; // filled image: the energy, 1 = full
    eng::Ref<eng::UiText> ProgressText;      // the percentage
    eng::Ref<eng::UiText> WinText;           // cleared at start

    // --- run time ---
    eng::Ref<eng::Node> Player; // the player's tank, found by its tag on the first frame
    float Percentage = 0;       // the energy in percent, fill x 100

    static constexpr float kShotLoss = 0.02f; // of a full bar: 50 hits empty it
    // Fills this close to 0 count as empty, so that 50 hits of 0.02 empty a full bar despite rounding.
    static constexpr float kEmpty = 1e-5f;

    static void describe(eng::ClassBuilder<MyImageProgressBar>& c);
    void onStart() override;
    void onUpdate() override;

    void ShowActoin11(); // one police hit
    void ShowAction();   // the percentage from the fill, and its text

    float fill() const;

private:
    void Refresh_Text();
    void Energy_Used_Up();
};

class MyProgressBar : public eng::ComponentOf<MyProgressBar> {
public:
    // --- class-wide ---
    static int Progress; // 0..100 and beyond; starts from 0 whenever a time bar starts
    static eng::Ref<MyProgressBar> mpb;
    static void resetClassWideState();

    eng::Ref<eng::UiSlider> ProgressSlider; // (scene)

    static constexpr int kStep = 10;       // per second of game time
    static constexpr int kFull = 100;      // the level fails from here on
    static constexpr float kPeriod = 1.0f; // seconds

    static void describe(eng::ClassBuilder<MyProgressBar>& c);
    void onCreate() override;
    void onStart() override;
    void IncreaseProgress();
};

class Player_Health : public eng::ComponentOf<Player_Health> {
public:
    static constexpr const char* kShotTag = "bullet";
    static constexpr float kHitLoss = 10;

    eng::Ref<eng::Node> healthSystem; // a node carrying a slider (scene)
    eng::Ref<eng::UiSlider> health;   // that slider, looked up on the first frame

    static void describe(eng::ClassBuilder<Player_Health>& c);
    void onStart() override;
    void onContactEnter(const eng::Collision& collision) override;
};
