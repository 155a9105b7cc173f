#include "mission/target_manager.hpp"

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
