/*
 * Compares the shared count of destroyed targets with a goal and completes the level when it is
 * reached. TargetManager holds the count; the scene classes read it every frame, write the text
 * and, in scenes 1 and 2, silence the siren and tell GameManager. A latch, onetimebool or
 * Completed, makes that happen once. TargetManagerScene3 only shows the count.
 */
#include "mission/target_manager.hpp"
#include "core/game_links.hpp"
#include "core/pref_keys.hpp"
#include "mission/level_outcome.hpp"
#include "mission/scene_sound.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/class_wide_state.hpp"
#include "platform/core/prefs.hpp"
#include <cmath>

using namespace eng;

namespace mission {

int levelGoal(int level) {
    // A goal of 0 means that there is no such level; onUpdate then neither writes the target text
    // nor completes anything.
    if (level < kFirstLevel || level > kLastLevel) return 0;
    if (level <= 10) return level;
    // Goals run from 11 to 20 and repeat every ten levels: level 20 gives 11 + 9 = 20, level 21
    // starts again at 11, and level 25 gives 15.
    return 11 + (level - 1) % 10;
}

// The count is a float, so it is rounded to a whole number to read "3/7" without decimals.
std::string progressText(float destroyed, int goal) {
    return "Targets Destroyed: " + std::to_string(std::lround(destroyed)) + "/" + std::to_string(goal);
}

std::string levelText(int level) {
    return "LEVEL : " + std::to_string(level);
}

} // namespace mission

namespace {
// One registered function covers both classes, so the count and the latch are reset together.
void resetTargets() {
    TargetManager::resetClassWideState();
    TargetManagerScene1::resetClassWideState();
}
[[maybe_unused]] const bool kJoined = class_wide::join(&resetTargets);

void setText(const Ref<UiText>& text, const std::string& value) {
    if (UiText* t = text.get()) t->text = value;
}
} // namespace

// ---------- TargetManager ----------

float TargetManager::NoOfTargetsKilled = 0;

void TargetManager::IncreamentTarget() {
    NoOfTargetsKilled += 1;
}

void TargetManager::resetClassWideState() {
    NoOfTargetsKilled = 0;
}

// The count is static and would otherwise carry over from the scene before, bringing the new level
// closer to its goal from the start.
void TargetManager::onStart() {
    NoOfTargetsKilled = 0;
}

// ---------- TargetManagerScene1 ----------

bool TargetManagerScene1::onetimebool = true;

void TargetManagerScene1::resetClassWideState() {
    onetimebool = true;
}

void TargetManagerScene1::describe(ClassBuilder<TargetManagerScene1>& c) {
    using T = TargetManagerScene1;
    c.field("TargetText", &T::TargetText)
        .field("Targetlevels", &T::Targetlevels)
        .field("LevelCompleted", &T::LevelCompleted)
        .field("SirenSound", &T::SirenSound)
        .field("aa", &T::aa);
}
ENG_COMPONENT_CLASS(TargetManagerScene1);

void TargetManagerScene1::onStart() {
    aa = 1;
    if (Node* n = LevelCompleted.get()) n->setActive(false);
    // Arms the latch again, since the static value is still false after a completed level.
    onetimebool = true;
}

void TargetManagerScene1::onUpdate() {
    const int level = GuiManagers_Links::Level;
    const float killed = TargetManager::NoOfTargetsKilled;
    // Each value of aa covers ten levels: 1 covers 11 to 20, 2 covers 21 to 30. Level 25 is
    // therefore checked only in frames where aa is 2, and past kScanLength the scan starts over.
    if (aa > kScanLength) aa = 1;
    setText(Targetlevels, mission::levelText(level));

    // Levels above 10 are looked at only in their scan frame. The goal counts as reached once the count
    // stands at it or beyond: two cars in one frame, or between two scan frames, must not lose the level.
    const bool inScan = level <= 10 || (10 * aa + 1 <= level && level <= 10 * aa + 10);
    const int goal = mission::levelGoal(level);
    if (goal > 0 && inScan) {
        setText(TargetText, mission::progressText(killed, goal));
        // Without the latch the count, which stays at or above the goal, would complete the level
        // again in later frames.
        if (killed >= static_cast<float>(goal) && onetimebool) Complete_Level();
    }
    if (level >= 11) ++aa;
}

void TargetManagerScene1::Complete_Level() {
    mission::disableSound(SirenSound);
    if (GameManager* g = GameManager::gm.get()) g->LevelCompletedScene1();
    onetimebool = false;
}

// ---------- the single-level scenes ----------

void TargetManagerScene2::describe(ClassBuilder<TargetManagerScene2>& c) {
    c.field("TargetText", &TargetManagerScene2::TargetText)
        .field("SirenSound", &TargetManagerScene2::SirenSound)
        .field("Completed", &TargetManagerScene2::Completed);
}
ENG_COMPONENT_CLASS(TargetManagerScene2);

void TargetManagerScene2::onUpdate() {
    const float killed = TargetManager::NoOfTargetsKilled;
    setText(TargetText, mission::progressText(killed, kGoal));
    // The text above is still refreshed after completion; only the steps below are held to one
    // run.
    if (Completed || killed < static_cast<float>(kGoal)) return;
    Completed = true;
    mission::disableSound(SirenSound);
    // The unlock is stored before GameManager is asked for, so it is kept even when there is none.
    Prefs::setInt(pref_keys::kLevel2, kUnlockValue);
    if (GameManager* g = GameManager::gm.get()) g->LevelCompletedScene2();
}

void TargetManagerScene3::describe(ClassBuilder<TargetManagerScene3>& c) {
    c.field("TargetText", &TargetManagerScene3::TargetText)
        .field("SirenSound", &TargetManagerScene3::SirenSound);
}
ENG_COMPONENT_CLASS(TargetManagerScene3);

void TargetManagerScene3::onUpdate() {
    setText(TargetText, mission::progressText(TargetManager::NoOfTargetsKilled, kGoal));
}
