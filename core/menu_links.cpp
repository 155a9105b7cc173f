/*
 * Stores the chosen level and joins its reset to the class-wide registry.
 */
#include "core/menu_links.hpp"
#include "platform/core/class_wide_state.hpp"

int GuiManagers_Links::Level = 0;

void GuiManagers_Links::resetClassWideState() {
    Level = 0;
}

namespace {
const bool kJoined = eng::class_wide::join(&GuiManagers_Links::resetClassWideState);
}
