// The enemy-car hurdle hooks: 21 numbered slots. Each numbered enemy car (enemies/) registers itself in its
// slot with the call that wrecks it; a shell (weapons/) entering a trigger tagged "Hurdle"N makes that call
// for slot N. Empty or removed
// slots do nothing. Hurdle triggers belong on layer 2 (ignore rays), so a shell's ray ahead passes them.
#pragma once
#include "platform/core/component.hpp"
#include <string_view>

namespace enemy_slots {

inline constexpr int kCount = 21;
using Wreck = void (*)(eng::Component& car);

void set(int n, eng::Component* car, Wreck wreck);
eng::Component* get(int n);
// Calls slot n's wreck operation; false when the slot is empty, gone or out of range.
bool wreck(int n);
// The slot named by a "Hurdle1".."Hurdle21" tag, or 0 for any other tag.
int slotOfHurdleTag(std::string_view tag);
void resetClassWideState();

} // namespace enemy_slots
