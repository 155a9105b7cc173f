/*
 * Turns slider changes into a zoom level. At start-up the component subscribes to its slider, and
 * from then on each change runs one handler that shows or hides the scope and sets the camera's
 * field of view.
 */
#include "controls/scope.hpp"
#include "core/tank_messages.hpp"
#include "core/tank_names.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include <cmath>

using namespace eng;

namespace {
// Compared strictly on both sides, so a value of exactly 2 neither shows nor hides anything.
constexpr float kShowAbove = 2;
constexpr float kWidest = 30;
} // namespace

void Scope::describe(ClassBuilder<Scope>& c) {
    c.field("ScopeCamera", &Scope::ScopeCamera)
        .field("scopereticle", &Scope::scopereticle)
        .field("ScopeSlider", &Scope::ScopeSlider);
    c.message<&Scope::OnValueChange>(tank::msg::OnValueChange);
}
ENG_COMPONENT_CLASS(Scope);

void Scope::onStart() {
    UiSlider* slider = ScopeSlider.get();
    if (!slider) {
        Log::warning("Scope on '" + node().name() + "' has no scope slider to follow.");
        return;
    }
    // The slider may outlive this component: the listener checks that the scope is still there.
    slider->onValueChanged.addListener([self = Ref<Scope>(this)](float v) {
        if (Scope* s = self.get()) s->OnValueChange(v);
    });
}

// From 5 up the view narrows by one degree per step: 5 gives 27 and 30 gives 2. The values 3 and 4
// stand outside that formula, with 30 and 29.
float Scope::fieldOfViewFor(float v) {
    if (v != std::round(v) || v < 3 || v > 30) return 0;
    if (v == 3) return 30;
    if (v == 4) return 29;
    return 32 - v;
}

void Scope::OnValueChange(float value) {
    Node* camNode = ScopeCamera.get();
    Camera* cam = camNode ? camNode->getComponent<Camera>() : nullptr;
    if (value > kShowAbove) {
        if (Node* r = scopereticle.get()) r->setActive(true);
        if (camNode) camNode->setActive(true);
        if (Node* gun = node().engine()->findWithTag(tank::kTagUnswitchedSight))
            if (Camera* gunCam = gun->getComponent<Camera>()) gunCam->setEnabled(true);
        // This comes before the lookup below so that a fractional value has a defined view: 3.5
        // stays at 30, while 10 is then narrowed to 22.
        if (cam) cam->fieldOfView = kWidest;
    }
    if (const float fov = fieldOfViewFor(value); fov > 0 && cam) cam->fieldOfView = fov;
    if (value < kShowAbove) {
        if (camNode) camNode->setActive(false);
        if (Node* r = scopereticle.get()) r->setActive(false);
    }
}
