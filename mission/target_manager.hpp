// Targets and level completion. TargetManager counts the enemy cars destroyed in the running level (the
// count is class-wide, so it survives scene loads; each gameplay scene carries one TargetManager, which
// starts its level at 0). TargetManagerScene1 shows the level and its progress on the gameplay scene and
// hands over to the outcome controller once the count reaches the level's goal; TargetManagerScene2 and
// TargetManagerScene3 do the same for the single-level scenes with fixed goals.
#pragma once
#include "platform/core/class_builder.hpp"
#include "platform/ui/ui_text.hpp"
#include <string>

namespace mission {

inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 2010;

// The destroyed cars level L asks for: L up to level 10, then 11 to 20 by the level's last digit (11, 21,
// 31, ... need 11; 20, 30, ... need 20). 0 for a number outside 1..2010, which has no goal.
int levelGoal(int level);
// "Targets Destroyed: k/goal", the count written as a whole number.
std::string progressText(float destroyed, int goal);
// "LEVEL : L".
std::string levelText(int level);

} // namespace mission

class TargetManager : public eng::ComponentOf<TargetManager> {
public:
    // --- class-wide, kept across scene loads; whole numbers only ---
    static float NoOfTargetsKilled;
    // One more car destroyed; called by the destruction of an enemy car.
    static void IncreamentTarget();
    static void resetClassWideState();

    static void describe(eng::ClassBuilder<TargetManager>&) {}
    void onStart() override;
};

class TargetManagerScene1 : public eng::ComponentOf<TargetManagerScene1> {
public:
    // --- class-wide: completion has not been signalled yet; re-armed by every start ---
    static bool onetimebool;
    static void resetClassWideState();

    // --- scene ---
    eng::Ref<eng::UiText> TargetText;   // the progress text
    eng::Ref<eng::UiText> Targetlevels; // the level-number text
    eng::Ref<eng::Node> LevelCompleted; // hidden at start
    eng::Ref<eng::Node> SirenSound;     // its sound source plays the police siren

    // --- run time ---
    int aa = 1; // the scan counter for levels above 10: 1..200, one step per frame

    // Levels above 10 are looked at in one frame out of this many: the frame in which 10 aa + 1 <= L <=
    // 10 aa + 10, so levels up to 2010 each have their frame.
    static constexpr int kScanLength = 200;

    static void describe(eng::ClassBuilder<TargetManagerScene1>& c);
    void onStart() override;
    void onUpdate() override;

private:
    void Complete_Level();
};

class TargetManagerScene2 : public eng::ComponentOf<TargetManagerScene2> {
public:
    static constexpr int kGoal = 3;
    static constexpr int kUnlockValue = 2; // stored in "Level2": the old menu's third level opens
    eng::Ref<eng::UiText> TargetText;
    eng::Ref<eng::Node> SirenSound;
    bool Completed = false; // run time: the goal has been signalled

    static void describe(eng::ClassBuilder<TargetManagerScene2>& c);
    void onUpdate() override;
};

class TargetManagerScene3 : public eng::ComponentOf<TargetManagerScene3> {
public:
    static constexpr int kGoal = 5; // shown only: this scene never completes by itself
    eng::Ref<eng::UiText> TargetText;
    eng::Ref<eng::Node> SirenSound;

    static void describe(eng::ClassBuilder<TargetManagerScene3>& c);
    void onUpdate() override;
};
