#include "content/class_state.hpp"

namespace content {

// Each subsystem that owns class-wide fields adds its reset here.
void resetClassWideState() {}

} // namespace content
