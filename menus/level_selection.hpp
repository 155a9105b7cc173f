// levelselection: the second level selection ("Levelselection"). Its buttons open as far as the stored
// "levels"; a choice shows the loading overlay and loads the gameplay scene 4 seconds of game time later,
// at whatever level GuiManagers holds (the button's number is not used).
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/ui/ui_button.hpp"
#include <vector>

class levelselection : public eng::ComponentOf<levelselection> {
public:
    std::vector<eng::Ref<eng::UiButton>> LevelsToUnlock; // (scene)
    eng::Ref<eng::Node> loadingbg;                       // the loading overlay (scene)
    int unlockedLevels = 0;                              // run time

    static constexpr float kLoadDelay = 4; // game seconds

    static void describe(eng::ClassBuilder<levelselection>& c);
    void onStart() override;

    void LevelSelection(int LevelNum);
    void backbtn();
};
