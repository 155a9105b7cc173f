// TargetManager: the count of enemy cars destroyed in the running level. The count is class-wide, so it
// survives scene loads; each gameplay scene carries one TargetManager, which starts its level at 0.
#pragma once
#include "platform/core/class_builder.hpp"

class TargetManager : public eng::ComponentOf<TargetManager> {
public:
    // --- class-wide, kept across scene loads; whole numbers only ---
    static float NoOfTargetsKilled;
    // One more car destroyed.
    static void IncreamentTarget();
    static void resetClassWideState();

    static void describe(eng::ClassBuilder<TargetManager>&) {}
    void onStart() override;
};
