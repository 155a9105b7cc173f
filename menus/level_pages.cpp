/*
 * Shows the level buttons one page at a time by switching child nodes on and off by index.
 * onStart, NextPage and PreviousPage all go through ShowPage, which clamps the number, stores it
 * in Page and then rewrites the buttons, locks, caption and arrows from it. The page count is
 * worked out from the panel's children at each call.
 */
#include "menus/level_pages.hpp"
#include "menus/gui_managers.hpp"
#include "menus/menu_common.hpp"
#include "platform/core/class_builder.hpp"
#include <algorithm>

using namespace eng;

void LevelPages::describe(ClassBuilder<LevelPages>& c) {
    using L = LevelPages;
    c.field("levelsPanel", &L::levelsPanel)
        .field("levelLockedPanel", &L::levelLockedPanel)
        .field("PageText", &L::PageText)
        .field("PreviousButton", &L::PreviousButton)
        .field("NextButton", &L::NextButton)
        .field("PerPage", &L::PerPage)
        .field("Page", &L::Page);
    c.message<&L::NextPage>("NextPage")
        .message<&L::PreviousPage>("PreviousPage")
        .message<&L::ShowPage>("ShowPage");
}
ENG_COMPONENT_CLASS(LevelPages);

int LevelPages::pageCount() const {
    const Node* panel = levelsPanel.get();
    const int n = panel ? panel->childCount() : 0;
    // Rounds up: 31 buttons at 15 a page give 45 / 15 = 3. An empty or unset panel still counts as
    // one page, which keeps the upper bound of the clamps below from falling under 0.
    return std::max(1, (n + PerPage - 1) / std::max(1, PerPage));
}

int LevelPages::pageOf(int level) const {
    // With 15 a page, level 15 gives 14 / 15 = 0 and level 16 gives page 1; a level past the end
    // lands on the last page.
    return std::clamp((level - 1) / std::max(1, PerPage), 0, pageCount() - 1);
}

void LevelPages::onStart() {
    ShowPage(pageOf(GuiManagers::unlockedThrough()));
}

void LevelPages::NextPage() {
    ShowPage(Page + 1);
    menus::click();
}

void LevelPages::PreviousPage() {
    ShowPage(Page - 1);
    menus::click();
}

void LevelPages::ShowPage(int page) {
    Page = std::clamp(page, 0, pageCount() - 1);
    const int per = std::max(1, PerPage);
    // This switches on every lock of the page as well, so the lock pass below has to come after
    // it.
    for (const Ref<Node>& panel : {levelsPanel, levelLockedPanel})
        if (Node* p = panel.get())
            for (int i = 0; i < p->childCount(); ++i)
                p->child(i)->setActive(i / per == Page);
    // Of the shown page, a lock shows only over a button still locked.
    Node* buttons = levelsPanel.get();
    Node* locks = levelLockedPanel.get();
    if (buttons && locks)
        for (int i = Page * per; i < std::min({locks->childCount(), buttons->childCount(), (Page + 1) * per});
             ++i)
            if (auto* b = buttons->child(i)->getComponent<UiButton>())
                locks->child(i)->setActive(!b->interactable);
    if (Node* p = levelsPanel.get()) {
        const int first = Page * per + 1;
        const int last = std::min(p->childCount(), (Page + 1) * per);
        if (UiText* t = PageText.get())
            t->text = "LEVELS " + std::to_string(first) + " - " + std::to_string(last);
    }
    if (UiButton* b = PreviousButton.get()) b->interactable = Page > 0;
    if (UiButton* b = NextButton.get()) b->interactable = Page < pageCount() - 1;
}
