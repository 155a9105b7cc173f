/*
 * Reaches an engine's widget lists through its UiSystem, giving null without an engine or
 * subsystem, and takes over the lists of an older registry.
 */
#include "platform/ui/ui_registry.hpp"
#include "platform/ui/ui_system.hpp"

namespace eng {

UiRegistry* UiRegistry::kept(const Engine* engine) {
    UiSystem* ui = engine ? engine->subsystem<UiSystem>() : nullptr;
    return ui ? &ui->registry() : nullptr;
}

void UiRegistry::takeOver(UiRegistry& older) {
    prepend(screenTextures, older.screenTextures);
    prepend(screenTexts, older.screenTexts);
    prepend(canvases, older.canvases);
}

} // namespace eng
