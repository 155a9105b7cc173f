// Scope: maps a scope slider to a scope camera's field of view, and shows the scope camera and its reticle
// from slider value 3 up (hides them below 2).
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/ui/ui_slider.hpp"

class Scope : public eng::ComponentOf<Scope> {
public:
    eng::Ref<eng::Node> ScopeCamera;     // node with the scope's camera (scene)
    eng::Ref<eng::Node> scopereticle;    // node of the reticle image (scene)
    eng::Ref<eng::UiSlider> ScopeSlider; // (scene)

    static void describe(eng::ClassBuilder<Scope>& c);
    // Listens to ScopeSlider from here on.
    void onStart() override;

    // Applies a slider value; called on every change of the slider's value.
    void OnValueChange(float value);

    // The scope's field of view for a whole slider value 3..30, or 0 for any other value.
    static float fieldOfViewFor(float value);
};
