/*
 * Small components that each tie one engine callback or button message to a scene change, a panel
 * or a text. The scene changers go straight to Scenes, some at once, some delayed or in the
 * background. The text writers read the preferences or the chosen level afresh when they run and
 * keep no copy. SceneLink writes the shared level that LevelBriefing later reads.
 */
#include "menus/scene_flow.hpp"
#include "core/menu_links.hpp"
#include "core/pref_keys.hpp"
#include "core/scene_names.hpp"
#include "menus/gui_managers.hpp"
#include "menus/level_manager.hpp"
#include "menus/menu_common.hpp"
#include "mission/target_manager.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/prefs.hpp"
#include <algorithm>

using namespace eng;

void splash::onStart() {
    Scenes::load(scene_names::kAfterStartUpIndex);
}
ENG_COMPONENT_CLASS(splash);

void loading::describe(ClassBuilder<loading>& c) {
    c.message<&loading::MainMenu>("MainMenu");
}
ENG_COMPONENT_CLASS(loading);

void loading::MainMenu() {
    // The handle stays in the member while the load runs; a second message replaces it with a new
    // load.
    load = Scenes::loadAsync(scene_names::kMainMenu);
}

void GameFirstMenu::describe(ClassBuilder<GameFirstMenu>& c) {
    c.message<&GameFirstMenu::LoadLevelSelection>("LoadLevelSelection");
}
ENG_COMPONENT_CLASS(GameFirstMenu);

void GameFirstMenu::LoadLevelSelection() {
    Scenes::load(scene_names::kLevelselection);
}

void LoadMeinScreen::describe(ClassBuilder<LoadMeinScreen>& c) {
    c.message<&LoadMeinScreen::OnBackPress>("OnBackPress");
}
ENG_COMPONENT_CLASS(LoadMeinScreen);

void LoadMeinScreen::onUpdate() {
    if (menus::backKeyPressed()) OnBackPress();
}

void LoadMeinScreen::OnBackPress() {
    Scenes::load(scene_names::kStartUpIndex);
}

void nxtlvl::onStart() {
    invoke(
        "LoadMainMenu", [] { Scenes::load(scene_names::kMainMenuFinal); }, kDelay);
}
ENG_COMPONENT_CLASS(nxtlvl);

void Destruct::describe(ClassBuilder<Destruct>& c) {
    c.message<&Destruct::DestroyCurrentPanel>("DestroyCurrentPanel");
}
ENG_COMPONENT_CLASS(Destruct);

void Destruct::DestroyCurrentPanel() {
    // Removes the whole node this component sits on, not just the component.
    Destroy(&node());
}

void totalCash::describe(ClassBuilder<totalCash>& c) {
    c.field("cashtotal", &totalCash::cashtotal);
}
ENG_COMPONENT_CLASS(totalCash);

void totalCash::onUpdate() {
    // Read from the preferences at every update, so a change to the stored cash shows without any
    // notification.
    if (UiText* t = cashtotal.get())
        t->text = "CASH :" + std::to_string(Prefs::getInt(pref_keys::kTotalCash));
}

void ACHI::describe(ClassBuilder<ACHI>& c) {
    c.field("scoreText", &ACHI::scoreText);
}
ENG_COMPONENT_CLASS(ACHI);

void ACHI::onStart() {
    // Fills the text at the start already, so the scene's placeholder does not wait for the first
    // update.
    onUpdate();
}

void ACHI::onUpdate() {
    if (UiText* t = scoreText.get()) t->text = std::to_string(Prefs::getInt(pref_keys::kCompletedScore));
}

void SceneLink::describe(ClassBuilder<SceneLink>& c) {
    c.field("sceneName", &SceneLink::sceneName)
        .field("sceneIndex", &SceneLink::sceneIndex)
        .field("level", &SceneLink::level);
    c.message<&SceneLink::Open>("Open");
}
ENG_COMPONENT_CLASS(SceneLink);

void SceneLink::Open() {
    menus::click();
    // The level is set before the load so that the new scene finds it. A level of 0 passes both
    // tests and leaves the earlier choice alone.
    if (level > 0) GuiManagers_Links::Level = level;
    // Capped at the last level, so the choice stays in range even if the unlocked count runs past
    // it.
    if (level == kNextLevel)
        GuiManagers_Links::Level = std::min(GuiManagers::unlockedThrough(), mission::kLastLevel);
    // A name wins over an index when both are set.
    if (!sceneName.empty())
        Scenes::load(sceneName);
    else
        Scenes::load(sceneIndex);
}

void MenuLoadingBar::describe(ClassBuilder<MenuLoadingBar>& c) {
    c.field("Fill", &MenuLoadingBar::Fill)
        .field("Text", &MenuLoadingBar::Text)
        .field("Frames", &MenuLoadingBar::Frames)
        .field("frame", &MenuLoadingBar::frame);
}
ENG_COMPONENT_CLASS(MenuLoadingBar);

void MenuLoadingBar::onEnable() {
    frame = 0;
    // Only a bar this component drives is emptied; with Frames 0 the fill belongs to someone else.
    if (UiImage* f = Fill.get(); f && Frames > 0) f->setFillAmount(0);
}

void MenuLoadingBar::onUpdate() {
    UiImage* f = Fill.get();
    float fill = f ? f->fillAmount() : 0;
    if (Frames > 0) {
        // With 101 frames the first update gives 1 / 101 and the 101st gives 1; the min then holds
        // the bar full. The count also runs without a Fill image, so the text still advances.
        frame = std::min(frame + 1, Frames);
        fill = static_cast<float>(frame) / static_cast<float>(Frames);
        if (f) f->setFillAmount(fill);
    }
    if (UiText* t = Text.get()) t->text = "LOADING " + LevelManager::percentText(fill);
}

void LevelBriefing::describe(ClassBuilder<LevelBriefing>& c) {
    c.field("LevelText", &LevelBriefing::LevelText).field("GoalText", &LevelBriefing::GoalText);
}
ENG_COMPONENT_CLASS(LevelBriefing);

std::string LevelBriefing::goalText(int level) {
    const int goal = mission::levelGoal(level);
    // The empty result blanks the goal line instead of leaving an older one. A goal of 1 takes the
    // singular wording.
    if (goal <= 0) return "";
    return "DESTROY " + std::to_string(goal) + (goal == 1 ? " POLICE CAR" : " POLICE CARS");
}

void LevelBriefing::onEnable() {
    // A panel that is hidden and shown again has to pick up the level chosen meanwhile, so
    // enabling writes the texts too.
    onStart();
}

void LevelBriefing::onStart() {
    const int level = GuiManagers_Links::Level;
    if (UiText* t = LevelText.get()) t->text = "LEVEL " + std::to_string(level);
    if (UiText* t = GoalText.get()) t->text = goalText(level);
}
