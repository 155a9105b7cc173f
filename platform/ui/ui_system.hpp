// The interface subsystem. At the start of each frame it hands touches and the mouse to the canvas
// widgets; at the render point it starts the frame's immediate-mode recording; and, as the render
// system's overlay pass, it paints the screen widgets and canvases over the scene and the immediate-mode
// drawing last. Add it after the render system, so pointers are routed on the frame's screen size.
// Scripted taps by name find their widget through it (ui_lookup.hpp).
#pragma once
#include "platform/core/engine.hpp"
#include "platform/render/overlay.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/pointer_router.hpp"
#include "platform/ui/ui_registry.hpp"

namespace eng {

class UiSystem final : public Subsystem, public OverlayPass {
public:
    // Installs the interface's tap resolver for scripted taps by name (InputSystem::tapNamed).
    UiSystem();
    void beginFrame() override;
    void render() override;
    void sceneUnloaded() override;

    const Overlay& overScene(const Engine& engine) override;
    const Overlay& beforePresent(const Engine& engine) override;

    // The screen widgets and canvases of this engine's scene (UiRegistry finds them).
    UiRegistry& registry() { return registry_; }

private:
    UiRegistry registry_;
    PointerRouter pointers_;
    DrawList widgets_; // kept between frames so its storage is reused
};

} // namespace eng
