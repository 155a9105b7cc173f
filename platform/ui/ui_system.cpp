/*
 * Ties the canvas widgets and the immediate-mode drawing to the engine's frame. Pointers are
 * routed first, recording restarts at the render point, and the two overlay calls then hand out
 * the finished lists.
 */
#include "platform/ui/ui_system.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/ui_lookup.hpp"
#include "platform/ui/ui_painter.hpp"

namespace eng {

UiSystem::UiSystem() {
    InputSystem::setTapResolver(&uiTapPoint);
}

void UiSystem::beginFrame() {
    if (Engine* e = Engine::current()) pointers_.update(*e);
}

void UiSystem::render() {
    Gui::beginFrame();
}

void UiSystem::sceneUnloaded() {
    pointers_.reset();
}

const Overlay& UiSystem::overScene(const Engine& engine) {
    // The list outlives the frame, so the previous frame's widgets must go first.
    widgets_.clear();
    paintScreenWidgets(widgets_, engine);
    paintCanvases(widgets_, engine);
    return widgets_.overlay();
}

const Overlay& UiSystem::beforePresent(const Engine&) {
    return Gui::drawList().overlay();
}

} // namespace eng
