// OnEscapePause: the pause screen of the gameplay scene. The back key and the pause button toggle it; a
// pause stops the game clock, hides the fire button, mutes the siren and, the first time after each
// resume, shows an interstitial. The app going to the background pauses it too (without the interstitial,
// which would greet the player on their return); coming back leaves it paused until the player resumes.
// QuitGameDialog: the quit confirmation of the menu scenes.
#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/core/reflection.hpp"
#include <string>

class OnEscapePause : public eng::ComponentOf<OnEscapePause> {
public:
    // --- scene ---
    eng::Ref<eng::Node> PauseCanvas;
    eng::Ref<eng::Node> FireButton;
    eng::Ref<eng::Node> SirenSound;
    std::string clickSound = "synth:Click"; // the click's clip by resource name

    // --- run time ---
    bool IsPause = false;
    bool check_ad = false;            // the next pause shows an interstitial
    eng::Ref<eng::AudioSource> audio; // its own sound source, looked up on the first frame
    float sirenVolume = 1;            // the siren's own volume, which a resume gives back

    static void describe(eng::ClassBuilder<OnEscapePause>& c);
    void onStart() override;
    void onUpdate() override;

    // Button handlers (also reachable as named messages of the same names).
    void OnPause();
    void OnResumePressed();
    void OnReplayPressed();
    void OnMenuPressed();
    // The engine's lifecycle message (eng::kAppSuspendedMessage): true when the app is sent away.
    void AppSuspended(bool suspended);

    eng::Routine pauseads();

private:
    void Pause(bool withAd = true);
    void Unpause();
    void Play_Click();
};

class QuitGameDialog : public eng::ComponentOf<QuitGameDialog> {
public:
    eng::Ref<eng::Node> menuCanvas;
    eng::Ref<eng::Node> quitCanvas;

    static void describe(eng::ClassBuilder<QuitGameDialog>& c);
    void onStart() override;
    void onUpdate() override;

    void Exit_btn();
    void OnNoPress();
    void OnYesPress();

private:
    void Show_Quit(bool quit);
};
