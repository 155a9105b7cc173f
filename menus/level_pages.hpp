// LevelPages: shows the level buttons of the main menu a page at a time. The buttons (and their locks)
// stay the children of their panels in level order; a page shows PerPage of them and hides the rest. The
// first page shown holds the highest unlocked level.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_text.hpp"

class LevelPages : public eng::ComponentOf<LevelPages> {
public:
    eng::Ref<eng::Node> levelsPanel, levelLockedPanel;  // as GuiManagers holds them (scene)
    eng::Ref<eng::UiText> PageText;                     // "LEVELS 16 - 30"
    eng::Ref<eng::UiButton> PreviousButton, NextButton; // not interactable at the first and last page
    int PerPage = 15;
    int Page = 0; // run time

    static void describe(eng::ClassBuilder<LevelPages>& c);
    void onStart() override;

    void NextPage();
    void PreviousPage();
    void ShowPage(int page);
    int pageCount() const;
    // The page that holds a level (1-based).
    int pageOf(int level) const;
};
