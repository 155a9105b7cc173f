// MyImageProgressBar: the player's energy, the fill (0..1) of a bar image on the heads-up display, with
// its percentage text. Contact with an enemy car lowers the fill directly.
#pragma once
#include "platform/core/class_builder.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

class MyImageProgressBar : public eng::ComponentOf<MyImageProgressBar> {
public:
    eng::Ref<eng::UiImage> ProgressBarImage; // filled image: the energy, 1 = full (scene)
    eng::Ref<eng::UiText> ProgressText;      // the percentage (scene)
    eng::Ref<eng::UiText> WinText;           // (scene)
    eng::Ref<eng::Node> Player;              // the player's tank root
    float Percentage = 0;                    // the energy in percent, fill x 100

    static void describe(eng::ClassBuilder<MyImageProgressBar>& c) {
        using B = MyImageProgressBar;
        c.field("ProgressBarImage", &B::ProgressBarImage)
            .field("ProgressText", &B::ProgressText)
            .field("WinText", &B::WinText)
            .field("Player", &B::Player)
            .field("Percentage", &B::Percentage);
    }
};
