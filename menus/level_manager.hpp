// The older three-level menu (scene #2): LevelManager opens its second and third level by the stored
// "Level1" and "Level2", loads the three single-level scenes #3, #4 and #5 in the background with a
// progress bar, and goes back to scene #1. Unlock2 and Unlock3 open the second and third level by hand.
#pragma once
#include "platform/audio/audio_source.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include <memory>
#include <string>

class LevelManager : public eng::ComponentOf<LevelManager> {
public:
    eng::Ref<eng::UiButton> Button2, Button3;                 // (scene)
    eng::Ref<eng::Node> Button2LockObject, Button3LockObject; // their locks (scene)
    eng::Ref<eng::UiImage> ProgressImage;                     // a filled bar (scene)
    eng::Ref<eng::UiText> ProgressText;                       // "45%" (scene)
    eng::Ref<eng::AudioSource> clickSound;                    // plays its clip once per level button (scene)
    std::shared_ptr<eng::SceneLoad> asyncOpt;                 // the scene load under way, if any

    static void describe(eng::ClassBuilder<LevelManager>& c);
    void onStart() override;
    void onUpdate() override;

    void LoadLevel1();
    void LoadLevel2();
    void LoadLevel3();
    void LoadMainScreen();

    // The progress text of a fill 0..1: at least two digits, then "%" ("05%", "45%", "100%").
    static std::string percentText(float fill);

private:
    void Load(int sceneIndex);
};

class Unlock2 : public eng::ComponentOf<Unlock2> {
public:
    eng::Ref<eng::UiButton> Button2;
    static void describe(eng::ClassBuilder<Unlock2>& c);
    void UnclockScene2();
};

class Unlock3 : public eng::ComponentOf<Unlock3> {
public:
    eng::Ref<eng::UiButton> Button3;
    static void describe(eng::ClassBuilder<Unlock3>& c);
    void UnclockScene3();
};
