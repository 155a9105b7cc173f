// Class-wide (static) fields of game classes keep their values across scene loads. Each class that has
// such fields joins this registry with a function that restores its program-start values; tests run the
// registry between cases, and a fresh game session may run it too.
#pragma once

namespace eng::class_wide {

using ResetFn = void (*)();

// Adds a reset function (a function joins once, however often it is offered). Returns true, so that a
// class can join from the initialiser of a static in its source file.
bool join(ResetFn reset);
// Runs every joined reset function, in the order they joined.
void resetAll();

} // namespace eng::class_wide
