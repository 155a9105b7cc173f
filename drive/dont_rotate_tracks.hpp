// DontRotateTracks: on the static track's parent. Once the game is over it switches the parent's
// Static_Track_CS off, so the belts stop running.
#pragma once
#include "platform/core/reflection.hpp"

class DontRotateTracks : public eng::ComponentOf<DontRotateTracks> {
public:
    bool gameOver = false;
    static eng::Ref<DontRotateTracks> drt; // the first instance created

    static void describe(eng::ClassBuilder<DontRotateTracks>& c);
    void onCreate() override;
    void onUpdate() override;

    static void resetClassWideState();
};
