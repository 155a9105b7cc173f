// Which moment of the game shows which advertisements. The main menu, the level choice, the gameplay
// scene, the pause screen and the result screens call these. Each acts on AdsManager::Instance() and does
// nothing when the program has no manager; none of them waits for an advert or blocks the game.
#pragma once
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

struct AdPlacements {
    static constexpr int kLevelChosenFrames = 26; // level chosen -> interstitial
    static constexpr int kResultFrames = 16;      // pause or result canvas -> interstitial

    // --- banner layouts ---
    // Layout A, the main menu's: top-left, top-right, medium rectangle and bottom-right shown; bottom-centre,
    // bottom-left and top-centre hidden.
    static void layoutA();
    // The menu opened on the level selection: top-left, top-right, bottom-right and bottom-left shown;
    // bottom-centre, top-centre and the medium rectangle hidden.
    static void levelSelectionLayout();
    // Play: only the top-left banner, clear of the fire button and the joystick.
    static void playLayout();

    // --- the moments ---
    // Main menu start: layout A, or the level-selection layout after "Next" or a rewarded skip.
    static void mainMenuStart(bool openedOnLevelSelection);
    static void mainMenuPlay(); // medium rectangle hidden, bottom-left shown
    static void mainMenuBack(); // medium rectangle shown, bottom-left hidden
    static void backFromLevel() { layoutA(); }
    // A level chosen: medium rectangle shown and bottom-left hidden now; the interstitial
    // kLevelChosenFrames later, as a routine of `caller` (it ends if the caller's scene goes first).
    static void levelChosen(eng::Component& caller);
    static void gameplayStart() { playLayout(); }
    static void resume() { playLayout(); }
    // The interstitial and layout A kResultFrames frames later, as a routine of `caller`; the frames pass
    // at time scale 0, so the advert comes over the pause or result screen. The caller keeps its own
    // once-only flags (the first pause after each resume, one failure advert per scene). Level completed
    // and failed: call when the result canvas appears.
    static void pause(eng::Component& caller) { caller.startRoutine(resultAds()); }
    static void levelCompleted(eng::Component& caller) { caller.startRoutine(resultAds()); }
    static void levelFailed(eng::Component& caller) { caller.startRoutine(resultAds()); }
    // The routine behind those three, for callers that run it under their own name.
    static eng::Routine resultAds();
    // "skip" on the completion screen: the rewarded video, whose reward passes the level.
    static void skipLevel();

private:
    static eng::Routine levelChosenAds();
};
