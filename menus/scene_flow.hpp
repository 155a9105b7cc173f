// Small scene-flow components: splash (scene #1 at once), loading (the menu in the background),
// GameFirstMenu (the second level selection), LoadMeinScreen (back to scene #0), nxtlvl (the main menu 3
// seconds later), Destruct (a panel that removes itself), and the two counters totalCash and ACHI. Two of
// the game's own: SceneLink, a button's way to any scene of the list, and MenuLoadingBar, the bar of a
// loading panel.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include <memory>
#include <string>

class splash : public eng::ComponentOf<splash> {
public:
    void onStart() override;
};

class loading : public eng::ComponentOf<loading> {
public:
    std::shared_ptr<eng::SceneLoad> load; // run time: the load under way
    static void describe(eng::ClassBuilder<loading>& c);
    void MainMenu();
};

class GameFirstMenu : public eng::ComponentOf<GameFirstMenu> {
public:
    static void describe(eng::ClassBuilder<GameFirstMenu>& c);
    void LoadLevelSelection();
};

class LoadMeinScreen : public eng::ComponentOf<LoadMeinScreen> {
public:
    static void describe(eng::ClassBuilder<LoadMeinScreen>& c);
    void onUpdate() override;
    void OnBackPress();
};

class nxtlvl : public eng::ComponentOf<nxtlvl> {
public:
    static constexpr float kDelay = 3; // game seconds
    void onStart() override;
};

class Destruct : public eng::ComponentOf<Destruct> {
public:
    static void describe(eng::ClassBuilder<Destruct>& c);
    void DestroyCurrentPanel();
};

class totalCash : public eng::ComponentOf<totalCash> {
public:
    eng::Ref<eng::UiText> cashtotal; // "CASH :" and the stored "totalCash"
    static void describe(eng::ClassBuilder<totalCash>& c);
    void onUpdate() override;
};

class ACHI : public eng::ComponentOf<ACHI> {
public:
    eng::Ref<eng::UiText> scoreText; // the stored "Completedscore"
    static void describe(eng::ClassBuilder<ACHI>& c);
    void onStart() override;
    void onUpdate() override;
};

// A button's way to a scene: "Open" clicks and loads `sceneName` (or `sceneIndex` when the name is
// empty). A `level` above 0 is chosen first, as the level selection would choose it; kNextLevel chooses the
// highest unlocked level.
class SceneLink : public eng::ComponentOf<SceneLink> {
public:
    static constexpr int kNextLevel = -1;
    std::string sceneName;
    int sceneIndex = -1;
    int level = 0; // 0: the level stays as it is
    static void describe(eng::ClassBuilder<SceneLink>& c);
    void Open();
};

// The bar of a loading panel: empty when shown, full `Frames` frames later (frames, so it moves at any
// time scale), with "LOADING" and the percentage in its text. With Frames 0 the bar is filled by someone
// else and only the text follows it.
class MenuLoadingBar : public eng::ComponentOf<MenuLoadingBar> {
public:
    eng::Ref<eng::UiImage> Fill;
    eng::Ref<eng::UiText> Text;
    int Frames = 101;
    int frame = 0; // run time
    static void describe(eng::ClassBuilder<MenuLoadingBar>& c);
    void onEnable() override;
    void onUpdate() override;
};

// The level about to be played, on a loading panel: "LEVEL 7" and its goal, written whenever it is shown.
class LevelBriefing : public eng::ComponentOf<LevelBriefing> {
public:
    eng::Ref<eng::UiText> LevelText; // "LEVEL 7"
    eng::Ref<eng::UiText> GoalText;  // "DESTROY 7 POLICE CARS"
    static void describe(eng::ClassBuilder<LevelBriefing>& c);
    void onEnable() override;
    void onStart() override;
    // The goal line of a level ("" for a level without a goal).
    static std::string goalText(int level);
};
