#include "mission/target_manager.hpp"
#include "platform/core/class_wide_state.hpp"

float TargetManager::NoOfTargetsKilled = 0;

void TargetManager::IncreamentTarget() {
    NoOfTargetsKilled += 1;
}

void TargetManager::resetClassWideState() {
    NoOfTargetsKilled = 0;
}

void TargetManager::onStart() {
    NoOfTargetsKilled = 0;
}

// Class-wide fields go back to their program-start values with every other class's.
namespace {
[[maybe_unused]] const bool kJoined0 = eng::class_wide::join(&::TargetManager::resetClassWideState);
} // namespace
