// GameManager: the outcome controller of a gameplay scene. When the level is decided it waits a moment
// (game time, so a pause extends it), shows the completion or failure canvas, silences the siren, plays the
// result sound, stops the game clock and shows an interstitial; a completed level's progress is stored at
// the moment of completion. A level is decided once: after one outcome has begun, the other is ignored.
#pragma once
#include "platform/core/reflection.hpp"

class GameManager : public eng::ComponentOf<GameManager> {
public:
    // --- class-wide: the scene's registered outcome controller ---
    static eng::Ref<GameManager> gm;
    static void resetClassWideState();

    // --- scene ---
    eng::Ref<eng::Node> MessionFailedCanvas1;
    eng::Ref<eng::Node> MessionCompletedCanvas1;
    eng::Ref<eng::Node> MessionCompletedCanvas2;
    eng::Ref<eng::Node> MessionCompletedCanvas3;
    eng::Ref<eng::Node> FailedSound;         // plays its sound when activated
    eng::Ref<eng::Node> LevelCompletedSound; // plays its sound when activated
    eng::Ref<eng::Node> PoliceSiren;         // its sound source plays the siren
    eng::Ref<eng::Node> ProgressText;        // the energy display, hidden at completion
    eng::Ref<eng::Node> ProgressImage;
    eng::Ref<eng::Node> PauseMenu; // carries the pause controller
    eng::Ref<eng::Node> disable1;  // heads-up display parts hidden on the result screen
    eng::Ref<eng::Node> disable2;

    // --- run time ---
    bool GameOver = false;          // set by the time bar: fails the level at the next frame
    bool check_ad = false;          // the failure advertisement is still to come
    bool completionBegun = false;   // the level is decided: won
    bool failureBegun = false;      // the level is decided: lost
    bool resultScreenShown = false; // the sequence has ended on its canvas

    static constexpr float kFailureDelay = 2;    // game seconds
    static constexpr float kCompletionDelay = 4; // game seconds
    static constexpr int kScorePerLevel = 5;

    static void describe(eng::ClassBuilder<GameManager>& c);
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void GameOverr();
    void LevelCompletedScene1();
    void LevelCompletedScene2();
    void LevelCompletedScene3();
    bool decided() const { return completionBegun || failureBegun; }

    eng::Routine completeads();
    eng::Routine failedads();

private:
    void Begin_Completion(const eng::Ref<eng::Node>& canvas);
    eng::Routine Failure_Sequence();
    eng::Routine Completion_Sequence(eng::Ref<eng::Node> canvas);
};

namespace mission {
// After 16 frames (at any time scale): the interstitial, then the result banner layout. The result screens
// and the pause screen show their advertisement this way.
eng::Routine interstitialAfterFrames();
inline constexpr int kAdDelayFrames = 16;
} // namespace mission
